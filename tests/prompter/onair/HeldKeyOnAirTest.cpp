// A held key is one press for what switches: on the tests' own X server with
// its autorepeat on (660 ms, 25 a second), the pause key held down through
// XTEST (as a keyboard or a presenter's clicker holds it) until several of
// the server's repeats have come, then let go, starts a paused show, and held
// again pauses it, on both paths, the talent screen's pixels moving or
// standing after the release; the speed key held steps at each repeat.

#include "OnAirFixture.h"
#include "common/WindowManagerClose.h"

#include <QKeyEvent>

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
        } else if (key->isAutoRepeat() || (key->timestamp() != 0 && key->timestamp() == m_released)) {
            readings.push_back(m_probe());
            ++repeats;
        } else {
            ++presses;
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
