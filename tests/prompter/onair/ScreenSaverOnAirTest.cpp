// While a show is up the screen stays awake: on the tests' own X server,
// its saver set to three seconds, a show nobody touches keeps the
// MIT-SCREEN-SAVER state off, running and paused, on each path, and with
// the desktop's service on the tests' own session bus it holds one idle
// inhibit ("Prompting") from its start to its end; after the end the saver
// comes on again. Two shows at once hold one inhibit, given back when the
// last ends, also when the window manager closes them. Where no service
// answers, the show goes on as before and the X server's saver is still
// kept off.

#include "OnAirFixture.h"
#include "ScreenSaverStandIn.h"
#include "common/WindowManagerClose.h"

#include "platform/system/ScreenSaverInhibit.h"

#include <QElapsedTimer>

#include <X11/extensions/scrnsaver.h>

namespace {

class ScreenSaverOnAirTest : public OnAirFixture {
protected:
    ScreenSaverOnAirTest()
    {
        if (display)
            XGetScreenSaver(display, &m_timeout, &m_interval, &m_blanking, &m_exposures);
        m_info = XScreenSaverAllocInfo();
    }
    ~ScreenSaverOnAirTest() override
    {
        // The server's settings as they were, its saver off.
        if (display) {
            XSetScreenSaver(display, m_timeout, m_interval, m_blanking, m_exposures);
            XForceScreenSaver(display, ScreenSaverReset);
            XSync(display, False);
        }
        if (m_info)
            XFree(m_info);
    }

    // The server's saver comes on after that many seconds without input.
    void setSaverTimeout(int seconds)
    {
        ASSERT_NE(display, nullptr);
        int event = 0;
        int error = 0;
        ASSERT_TRUE(XScreenSaverQueryExtension(display, &event, &error)) << "the server has no MIT-SCREEN-SAVER";
        XSetScreenSaver(display, seconds, seconds, PreferBlanking, AllowExposures);
        XSync(display, False);
        saverTimeout = seconds;
    }

    // The state MIT-SCREEN-SAVER gives (ScreenSaverOff, On or Disabled) and
    // the server's idle time in ms.
    std::pair<int, unsigned long> saver()
    {
        XScreenSaverQueryInfo(display, DefaultRootWindow(display), m_info);
        return {m_info->state, m_info->idle};
    }

    bool saverComesOn()
    {
        return QTest::qWaitFor([&] { return saver().first == ScreenSaverOn; }, saverTimeout * 1000 + 20000);
    }
    bool saverGoesOff()
    {
        return QTest::qWaitFor([&] { return saver().first == ScreenSaverOff; }, 20000);
    }

    // The saver stays off until the server's idle time has been reset that
    // many times (each reset brings the idle time back), the saver's
    // timeout passing several times over; false at the first moment it is on.
    ::testing::AssertionResult keptOffThrough(int resets)
    {
        QElapsedTimer clock;
        clock.start();
        unsigned long last = saver().second;
        int seen = 0;
        while (seen < resets) {
            const auto [state, idle] = saver();
            if (state == ScreenSaverOn)
                return ::testing::AssertionFailure()
                       << "the saver came on after " << clock.elapsed() << " ms, " << seen << " resets seen";
            if (idle + 200 < last)
                ++seen;
            last = idle;
            if (clock.elapsed() > 120000)
                return ::testing::AssertionFailure() << "only " << seen << " resets in two minutes";
            QTest::qWait(50);
        }
        return ::testing::AssertionSuccess() << seen << " resets in " << clock.elapsed() << " ms";
    }

    ScreenSaverStandIn standIn;
    int saverTimeout = 0;

private:
    int m_timeout = 0;
    int m_interval = 0;
    int m_blanking = 0;
    int m_exposures = 0;
    XScreenSaverInfo* m_info = nullptr;
};

TEST_F(ScreenSaverOnAirTest, AShowKeepsTheScreenAwakeRunningAndPausedAndLetsTheSaverComeAtItsEnd)
{
    struct Case {
        ShowKind kind;
        bool service;
    };
    const Case cases[] = {
        {ShowKind::OpenGLFullScreen, true},
        {ShowKind::DirectFullScreen, true},
        {ShowKind::OpenGLWindow, false},
        {ShowKind::DirectWindow, true},
    };
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    setSaverTimeout(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.kind)) + (c.service ? ", the desktop's service answers" : ", no service"));
        const QString name = QString::fromLatin1(nameOf(c.kind)).replace(QLatin1Char(' '), QLatin1Char('-'));
        if (c.service)
            ASSERT_TRUE(standIn.start());
        else
            standIn.stop();
        standIn.clear();
        // No show: the saver comes as the server says.
        ASSERT_TRUE(saverComesOn()) << "the saver never came on without a show";

        Script& s = newScript();
        const Show show = open(c.kind, s);
        ASSERT_TRUE(saverGoesOff()) << "the show's start left the saver on";
        EXPECT_EQ(ScreenSaverInhibit::holds(), 1);
        uint32_t cookie = 0;
        if (c.service) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return standIn.count(QStringLiteral("Inhibit")) == 1; }, 20000));
            const ScreenSaverStandIn::Call inhibit = standIn.calls().front();
            EXPECT_EQ(inhibit.application, QCoreApplication::applicationName());
            EXPECT_EQ(inhibit.reason, QStringLiteral("Prompting"));
            cookie = inhibit.cookie;
            EXPECT_TRUE(QTest::qWaitFor([&] { return ScreenSaverInhibit::cookie() == cookie; }, 20000));
        }

        QTest::keyClick(keyTarget(show), Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return show.container->oPrompter().IsRunning(); }, 20000));
        EXPECT_TRUE(keptOffThrough(9)) << "running";
        EXPECT_TRUE(scrolls(show, QStringLiteral("awake-") + name + QStringLiteral("-running")));
        EXPECT_GT(lit(pixels(show)), 200) << "the text is shown";

        QTest::keyClick(keyTarget(show), Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !show.container->oPrompter().IsRunning(); }, 20000));
        EXPECT_TRUE(keptOffThrough(9)) << "paused";
        EXPECT_TRUE(stands(show, QStringLiteral("awake-") + name + QStringLiteral("-paused")));

        ASSERT_TRUE(endByEscape(show, s));
        EXPECT_EQ(ScreenSaverInhibit::holds(), 0);
        if (c.service) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return standIn.count(QStringLiteral("UnInhibit")) == 1; }, 20000));
            ASSERT_TRUE(standIn.markThroughProgramsBus());
            const std::vector<ScreenSaverStandIn::Call> calls = standIn.calls();
            ASSERT_EQ(calls.size(), 3u);
            EXPECT_EQ(calls[0].member, QStringLiteral("Inhibit"));
            EXPECT_EQ(calls[1].member, QStringLiteral("UnInhibit"));
            EXPECT_EQ(calls[1].cookie, cookie);
            EXPECT_EQ(calls[2].member, QStringLiteral("Mark"));
        } else {
            EXPECT_EQ(ScreenSaverInhibit::cookie(), 0u);
        }
        EXPECT_TRUE(saverComesOn()) << "the saver stayed off after the show";
    }
}

TEST_F(ScreenSaverOnAirTest, TwoShowsAtOnceHoldOneInhibitUntilTheLastEndsByTheWindowManagersClose)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    setSaverTimeout(3);
    ASSERT_TRUE(standIn.start());
    standIn.clear();

    Script& first = newScript();
    const Show fullScreen = open(ShowKind::OpenGLFullScreen, first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return standIn.count(QStringLiteral("Inhibit")) == 1; }, 20000));
    const uint32_t cookie = standIn.calls().front().cookie;
    Script& second = newScript();
    const Show windowed = open(ShowKind::DirectWindow, second);
    EXPECT_EQ(ScreenSaverInhibit::holds(), 2);
    ASSERT_TRUE(standIn.markThroughProgramsBus());
    EXPECT_EQ(standIn.count(QStringLiteral("Inhibit")), 1) << "a second show holds no second inhibit";

    // The full-screen show ends by the window manager's close of its output
    // window; the windowed one is still up and keeps the screen awake.
    sendWindowManagerClose(fullScreen.keyWindow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.script->Prompter() == nullptr; }, 20000));
    EXPECT_EQ(ScreenSaverInhibit::holds(), 1);
    ASSERT_TRUE(standIn.markThroughProgramsBus());
    EXPECT_EQ(standIn.count(QStringLiteral("UnInhibit")), 0) << "the inhibit went with the first show";
    EXPECT_TRUE(keptOffThrough(6));

    sendWindowManagerClose(windowed.window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.script->Prompter() == nullptr; }, 20000));
    EXPECT_EQ(ScreenSaverInhibit::holds(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return standIn.count(QStringLiteral("UnInhibit")) == 1; }, 20000));
    ASSERT_TRUE(standIn.markThroughProgramsBus());
    const std::vector<ScreenSaverStandIn::Call> calls = standIn.calls();
    int inhibits = 0;
    int uninhibits = 0;
    for (const ScreenSaverStandIn::Call& call : calls) {
        inhibits += call.member == QStringLiteral("Inhibit");
        if (call.member == QStringLiteral("UnInhibit")) {
            ++uninhibits;
            EXPECT_EQ(call.cookie, cookie);
        }
    }
    EXPECT_EQ(inhibits, 1);
    EXPECT_EQ(uninhibits, 1);
    EXPECT_TRUE(saverComesOn());
}

} // namespace
