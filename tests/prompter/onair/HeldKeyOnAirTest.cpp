// A held key is one press for what switches: on the tests' own X server with
// its autorepeat on (660 ms, 25 a second), the pause key held down through
// XTEST (as a keyboard or a presenter's clicker holds it) until several of
// the server's repeats have come, then let go, starts a paused show, and held
// again pauses it, on both paths, the talent screen's pixels moving or
// standing after the release; the speed key held steps at each repeat. The
// pause key is held a second way too, as a busy moment gives a held key:
// each repeat's release and press, at one time, read apart (the press comes
// only once the release went through the window's events), so that Qt marks
// no repeat and only the program's own rule tells them from new presses.

#include "OnAirFixture.h"
#include "common/WindowManagerClose.h"

#include <QElapsedTimer>
#include <QKeyEvent>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// Xlib's names for Qt's event types.
#undef KeyPress
#undef KeyRelease

namespace {

// Counts a key's presses as the program's windows get them, first presses
// and repeats, and, as each repeat arrives, reads what the press or repeat
// before it left (the probe). A repeat is what the X server makes
// one: Qt's mark, or a press at the timestamp of the key's last release
// (Qt gives a repeat whose press came in a later read as a release and a
// press).
class KeyWatch : public QObject {
public:
    KeyWatch(int key, std::function<double()> probe) : m_key(key), m_probe(std::move(probe))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~KeyWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    int presses = 0;
    int repeats = 0;
    int releases = 0;
    uint64_t firstPress = 0;
    std::vector<double> readings;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWindowType() || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != m_key)
            return false;
        if (event->type() == QEvent::KeyRelease) {
            m_released = key->timestamp();
            ++releases;
        } else if (key->isAutoRepeat() || (key->timestamp() != 0 && key->timestamp() == m_released)) {
            readings.push_back(m_probe());
            ++repeats;
        } else {
            if (presses++ == 0)
                firstPress = key->timestamp();
        }
        return false;
    }

private:
    int m_key;
    std::function<double()> m_probe;
    uint64_t m_released = 0;
};

class HeldKeyOnAirTest : public OnAirFixture {
protected:
    HeldKeyOnAirTest()
    {
        if (!display)
            return;
        // Autorepeat as a keyboard's: the first repeat after 660 ms, then 25 a second.
        XAutoRepeatOn(display);
        XkbSetAutoRepeatRate(display, XkbUseCoreKbd, 660, 40);
        XSync(display, False);
    }

    // Holds the key down through the X server until the program has had
    // that many repeats of it, then lets it go and waits until the release
    // has come through the window's events; what the probe read after the
    // press and after each repeat but the last.
    std::vector<double> hold(QWidget* window, KeySym keysym, int key, int repeats, const std::function<double()>& probe)
    {
        std::vector<double> none;
        EXPECT_NE(display, nullptr);
        if (!display)
            return none;
        const KeyCode code = XKeysymToKeycode(display, keysym);
        KeyWatch watch(key, probe);
        XEventsThrough through;
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XFlush(display);
        const bool repeated = QTest::qWaitFor([&] { return watch.repeats >= repeats; }, 20000);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XSync(display, False);
        through.send(window);
        const bool released = QTest::qWaitFor([&] { return through.through(); }, 20000);
        EXPECT_TRUE(repeated && released && watch.presses == 1)
            << watch.presses << " presses, " << watch.repeats << " repeats, released: " << released;
        return watch.readings;
    }

    // The same hold with the repeats made by the test, read apart: the
    // server's own repeats off, the key pressed through the X server, each
    // repeat a release and a press sent to the window at one time (the
    // server's time as it goes on from the press, each later than the
    // last), the press sent once the release has come through; then the key
    // let go through the X server.
    std::vector<double> holdReadApart(QWidget* window, KeySym keysym, int key, int repeats,
                                      const std::function<double()>& probe)
    {
        std::vector<double> none;
        EXPECT_NE(display, nullptr);
        if (!display)
            return none;
        const KeyCode code = XKeysymToKeycode(display, keysym);
        const Window target = Window(window->window()->winId());
        const auto sendKey = [&](int type, uint64_t time) {
            XKeyEvent event{};
            event.type = type;
            event.display = display;
            event.window = target;
            event.root = DefaultRootWindow(display);
            event.subwindow = 0;
            event.time = Time(time);
            event.x = event.y = event.x_root = event.y_root = 1;
            event.same_screen = True;
            event.keycode = code;
            XSendEvent(display, target, True, type == kXKeyPress ? KeyPressMask : KeyReleaseMask,
                       reinterpret_cast<XEvent*>(&event));
            XFlush(display);
        };
        XAutoRepeatOff(display);
        XSync(display, False);
        // A key let go is pressed again a moment later, never in the
        // millisecond of its release, which only a repeat's press shares.
        QTest::qWait(20);
        KeyWatch watch(key, probe);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XFlush(display);
        QElapsedTimer clock;
        clock.start();
        bool made = QTest::qWaitFor([&] { return watch.presses == 1; }, 20000) && watch.firstPress != 0;
        uint64_t time = watch.firstPress;
        for (int i = 0; made && i < repeats; ++i) {
            time = std::max<uint64_t>(time + 1, watch.firstPress + uint64_t(clock.elapsed()));
            const int released = watch.releases;
            sendKey(kXKeyRelease, time);
            made = QTest::qWaitFor([&] { return watch.releases > released; }, 20000);
            const int pressed = watch.presses + watch.repeats;
            sendKey(kXKeyPress, time);
            made = made && QTest::qWaitFor([&] { return watch.presses + watch.repeats > pressed; }, 20000);
        }
        const int released = watch.releases;
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XSync(display, False);
        made = QTest::qWaitFor([&] { return watch.releases > released; }, 20000) && made;
        XAutoRepeatOn(display);
        XSync(display, False);
        EXPECT_TRUE(made && watch.presses == 1 && watch.repeats == repeats)
            << watch.presses << " presses, " << watch.repeats << " repeats";
        return watch.readings;
    }

    // Xlib's KeyPress and KeyRelease (their macros are Qt's names here).
    static constexpr int kXKeyPress = 2;
    static constexpr int kXKeyRelease = 3;
};

TEST_F(HeldKeyOnAirTest, AHeldPauseKeyTogglesOnceAndAHeldSpeedKeyStepsAtEachRepeat)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    for (const ShowKind kind : {ShowKind::OpenGLFullScreen, ShowKind::DirectFullScreen}) {
        SCOPED_TRACE(nameOf(kind));
        const QString name = QString::fromLatin1(nameOf(kind)).replace(QLatin1Char(' '), QLatin1Char('-'));
        Script& s = newScript();
        const Show show = open(kind, s);
        clsPrompter& engine = show.container->oPrompter();
        ASSERT_FALSE(engine.IsRunning());

        const auto running = [&] { return engine.IsRunning() ? 1.0 : 0.0; };
        // Paused, the pause key held through several repeats: it runs from
        // the press on, through every repeat, and after the release.
        std::vector<double> states = hold(show.keyWindow, XK_space, Qt::Key_Space, 7, running);
        ASSERT_GE(states.size(), 7u);
        for (size_t i = 0; i < states.size(); ++i)
            EXPECT_EQ(states[i], 1.0) << "reading " << i << " (0: after the press, then after each repeat): the show stood";
        EXPECT_TRUE(engine.IsRunning());
        EXPECT_TRUE(scrolls(show, QStringLiteral("held-key-") + name + QStringLiteral("-running")));

        // Held again while it runs: it stands from the press on.
        states = hold(show.keyWindow, XK_space, Qt::Key_Space, 7, running);
        ASSERT_GE(states.size(), 7u);
        for (size_t i = 0; i < states.size(); ++i)
            EXPECT_EQ(states[i], 0.0) << "reading " << i << " (0: after the press, then after each repeat): the show ran";
        EXPECT_FALSE(engine.IsRunning());
        EXPECT_TRUE(stands(show, QStringLiteral("held-key-") + name + QStringLiteral("-paused")));

        // Held with its repeats read apart (nothing of Qt's marks them): it
        // runs, and held so again it stands, from the press on.
        for (const double state : {1.0, 0.0}) {
            states = holdReadApart(show.keyWindow, XK_space, Qt::Key_Space, 5, running);
            ASSERT_EQ(states.size(), 5u);
            for (size_t i = 0; i < states.size(); ++i)
                EXPECT_EQ(states[i], state) << "reading " << i << " of the repeats read apart: the repeat toggled";
            EXPECT_EQ(engine.IsRunning(), state == 1.0);
        }
        EXPECT_TRUE(stands(show, QStringLiteral("held-key-") + name + QStringLiteral("-paused-apart")));

        // Faster (Down) steps at the press and again at every repeat.
        const double before = engine.Speed;
        const std::vector<double> speeds = hold(show.keyWindow, XK_Down, Qt::Key_Down, 4, [&] { return engine.Speed; });
        ASSERT_GE(speeds.size(), 4u);
        EXPECT_GT(speeds.front(), before);
        for (size_t i = 1; i < speeds.size(); ++i)
            EXPECT_GT(speeds[i], speeds[i - 1]) << "repeat " << i << " did not step the speed";
        EXPECT_GT(engine.Speed, speeds.back()) << "the last repeat did not step the speed";
        EXPECT_TRUE(engine.IsRunning());

        ASSERT_TRUE(endByEscape(show, s));
    }
}

} // namespace
