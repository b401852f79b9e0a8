// A full-screen show on two screens while the screens change under it, with
// the program's own start-up and a window manager: the talent's monitor
// taken away (a cable pulled) and given back, the two monitors swapped, and
// the window manager replaced (restarted) during the show. The RandR
// monitors of the test's own X server are changed as a real desktop changes
// them. After each step each screen shows what it should: the talent's
// picture full on the talent's monitor, the operator's on the operator's,
// and once the show has ended the standby window on the talent's monitor
// alone, never over the operator's.

#include "common/FocusKeys.h"
#include "main/HandOver.h"
#include "main/twoscreens/MonitorsAndManager.h"
#include "main/twoscreens/OnAirShow.h"

#include "common/FrontWindow.h"

#include "editor/window/winScriptEditor.h"
#include "platform/system/WindowStacking.h"
#include "prompter/windows/PrompterStandby.h"
#include "prompter/engine/clsPrompter.h"
#include "prompter/windows/winPrompterStandby.h"
#include "prompter/windows/winPrompterTalentScreenDirect.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <optional>
#include <vector>
#include <cstring>
#include <functional>

namespace {

// A monitor as the X server has it now (xrandr --listmonitors): what the
// desk really shows, which the program's toolkit may not have caught up
// with after a burst of changes.
struct Monitor {
    QString monitorName;
    QRect rect;
    QRect geometry() const { return rect; }
    QString name() const { return monitorName; }
};

std::vector<Monitor> serverMonitors()
{
    QProcess list;
    list.start(QStringLiteral("xrandr"), {QStringLiteral("--listmonitors")});
    list.waitForFinished(10000);
    static const QRegularExpression line(
        QStringLiteral("^\\s*\\d+:\\s+[+*]*(\\S+)\\s+(\\d+)/\\d+x(\\d+)/\\d+\\+(-?\\d+)\\+(-?\\d+)"));
    std::vector<Monitor> monitors;
    for (const QString& text : QString::fromLocal8Bit(list.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(text);
        if (m.hasMatch())
            monitors.push_back({m.captured(1), QRect(m.captured(4).toInt(), m.captured(5).toInt(),
                                                     m.captured(2).toInt(), m.captured(3).toInt())});
    }
    return monitors;
}

std::optional<Monitor> serverMonitor(const QString& name)
{
    for (const Monitor& m : serverMonitors())
        if (m.monitorName == name)
            return m;
    return std::nullopt;
}

int serverMonitorCount() { return int(serverMonitors().size()); }

// What the monitor shows, read off the X server's root window, saved under
// the name.
QImage monitorShot(const std::optional<Monitor>& monitor, const QString& name)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !monitor)
        return {};
    // (A monitor may stand partly off the root window, which the server reads.)
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t root = screen->root;
    const QRect r = monitor->rect.intersected(QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()),
                      uint16_t(r.height()), ~0u),
        nullptr);
    if (!reply)
        return {};
    QImage image;
    if (xcb_get_image_data_length(reply) >= r.width() * r.height() * 4)
        image = QImage(xcb_get_image_data(reply), r.width(), r.height(), r.width() * 4, QImage::Format_RGB32).copy();
    std::free(reply);
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

// The monitors two-screens.sh makes: the operator's (on the server's one
// output) and the talent's, in millimetres as there.
const QString kOperatorGeometry = QStringLiteral("1280/338x800/211+%1+0");
const QString kTalentGeometry = QStringLiteral("1024/270x768/203+%1+0");

bool xrandr(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral("xrandr"), arguments);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The desktop's screens are the operator's at operatorX and, when given, the
// talent's at talentX.
bool screensAre(int operatorX, int talentX)
{
    const std::optional<Monitor> op = serverMonitor(QStringLiteral("operator"));
    const std::optional<Monitor> talent = serverMonitor(QStringLiteral("talent"));
    if (!op || op->geometry() != QRect(operatorX, 0, 1280, 800))
        return false;
    if (talentX < 0)
        return !talent && serverMonitorCount() == 1;
    return talent && talent->geometry() == QRect(talentX, 0, 1024, 768) && serverMonitorCount() == 2;
}

// The monitors side by side: the operator's at x = operatorX, the talent's
// at x = talentX. Set anew one after the other (a monitor cannot be moved,
// only taken away and added), the operator's first so that the desktop
// lists it first (its main screen), as at the start; each step waits until
// the desktop has seen it.
bool setMonitors(int operatorX, int talentX)
{
    const auto step = [](const QStringList& arguments, const std::function<bool()>& seen) {
        return xrandr(arguments) && QTest::qWaitFor(seen, 10000);
    };
    const auto named = [](const char* name) {
        return [name] { return serverMonitor(QLatin1String(name)).has_value(); };
    };
    const auto gone = [](const char* name) {
        return [name] { return !serverMonitor(QLatin1String(name)).has_value(); };
    };
    return step({QStringLiteral("--delmonitor"), QStringLiteral("talent")}, gone("talent"))
           && step({QStringLiteral("--delmonitor"), QStringLiteral("operator")}, gone("operator"))
           && step({QStringLiteral("--setmonitor"), QStringLiteral("operator"), kOperatorGeometry.arg(operatorX),
                    QStringLiteral("screen")},
                   named("operator"))
           && step({QStringLiteral("--setmonitor"), QStringLiteral("talent"), kTalentGeometry.arg(talentX),
                    QStringLiteral("none")},
                   [=] { return screensAre(operatorX, talentX); });
}

// The desktop's screens, for a failure's message.
std::string screensNow()
{
    QProcess list;
    list.start(QStringLiteral("xrandr"), {QStringLiteral("--listmonitors")});
    list.waitForFinished(10000);
    QString text = QStringLiteral("server: ") + QString::fromLocal8Bit(list.readAllStandardOutput()).simplified()
                   + QStringLiteral("; desktop: ");
    for (QScreen* s : QGuiApplication::screens())
        text += QStringLiteral("%1 %2,%3 %4x%5; ").arg(s->name()).arg(s->geometry().x()).arg(s->geometry().y())
                    .arg(s->geometry().width()).arg(s->geometry().height());
    return text.toStdString();
}

// The standby window's grey.
constexpr QRgb kStandbyGrey = 0xA0A1A3;

// Inside the image's outermost pixels (left out: the talent's window may
// stand up to a pixel inside its screen, over the standby window).
int greyPixels(const QImage& image)
{
    int n = 0;
    for (int y = 1; y < image.height() - 1; ++y)
        for (int x = 1; x < image.width() - 1; ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == kStandbyGrey;
    return n;
}

// Ink (the script's text) in the image's columns from left to right (not
// included).
int inkPixels(const QImage& image, int left, int right)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(0, left); x < std::min(image.width(), right); ++x)
            n += qGray(image.pixel(x, y)) > 96;
    return n;
}

// Whether the X window of that number is there.
bool windowThere(uint32_t window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    const bool there = g != nullptr;
    std::free(g);
    return there;
}

class ScreensChangeOnAirTest : public ::testing::TestWithParam<ShowCase>, protected OnAirShow {
protected:
    ScreensChangeOnAirTest()
    {
        preferShow(GetParam());
        ZRB_Preferences::setIntegerValue("PrompterFontSize", 60);
        app->Start({});
    }
    ~ScreensChangeOnAirTest() override
    {
        // Openbox for the next tests, where this one changed the manager.
        if (managerPid > 0)
            endManager();
        if (managerChanged)
            (void)startManager(QStringLiteral("openbox"), {QStringLiteral("--replace"), QStringLiteral("--sm-disable")});
        // The server's monitors as the next test expects them, whatever
        // a failed step left.
        // (Each one seen to go before it comes again: the desktop misses a
        // monitor taken away and added at once.)
        if (!screensAre(0, 1280)) {
            for (const char* name : {"third", "talent", "operator"})
                if (serverMonitor(QLatin1String(name)) && xrandr({QStringLiteral("--delmonitor"), QLatin1String(name)}))
                    (void)QTest::qWaitFor([name] { return !serverMonitor(QLatin1String(name)); }, 10000);
            xrandr({QStringLiteral("--setmonitor"), QStringLiteral("operator"), kOperatorGeometry.arg(0),
                    QStringLiteral("screen")});
            (void)QTest::qWaitFor([] { return serverMonitor(QStringLiteral("operator")).has_value(); }, 10000);
            xrandr({QStringLiteral("--setmonitor"), QStringLiteral("talent"), kTalentGeometry.arg(1280),
                    QStringLiteral("none")});
            (void)QTest::qWaitFor([] { return screensAre(0, 1280); }, 10000);
        }
    }

    // The show of a script long enough to scroll on, up and with the keyboard.
    IPrompterWindow* startShow()
    {
        winScriptEditor* editor = placedEditor();
        if (!editor || !openWords(editor, folder, 200))
            return nullptr;
        m_editor = editor;
        return showFrom(editor);
    }

    // The talent's window of the show (either path).
    static QWidget* talentWindow(IPrompterWindow* p)
    {
        if (auto* w = dynamic_cast<winPrompterFullScreen*>(p))
            return w->TalentScreen();
        if (auto* w = dynamic_cast<winPrompterFullScreenDirect*>(p))
            return w->TalentScreen();
        return nullptr;
    }

    // What a screen must show on air: the operator's picture (the script's
    // text and no standby grey) on the operator's screen; on the talent's,
    // when it is there, the talent's picture over the whole screen: its
    // text, no standby grey, its window covering the screen (to within a
    // pixel).
    ::testing::AssertionResult showsTheShow(IPrompterWindow* p, const QString& step)
    {
        QWidget* operatorWindow = outputOf(p) ? outputOf(p)->window() : nullptr;
        QWidget* talent = talentWindow(p);
        const std::optional<Monitor> op = serverMonitor(QStringLiteral("operator"));
        const std::optional<Monitor> tal = serverMonitor(QStringLiteral("talent"));
        if (!operatorWindow || !talent || !op)
            return ::testing::AssertionFailure() << "no show";
        if (operatorWindow->geometry() != op->geometry())
            return ::testing::AssertionFailure() << "operator's window at " << operatorWindow->geometry().x() << ","
                                                 << operatorWindow->geometry().y() << " "
                                                 << operatorWindow->geometry().width() << "x"
                                                 << operatorWindow->geometry().height() << "; " << screensNow();
        const QImage ops = monitorShot(op, QStringLiteral("screens-%1-%2-operator").arg(GetParam().name, step));
        if (greyPixels(ops) != 0 || inkPixels(ops, 0, ops.width()) < 2000)
            return ::testing::AssertionFailure() << "operator's screen: grey " << greyPixels(ops) << ", ink "
                                                 << inkPixels(ops, 0, ops.width());
        if (!tal)
            return talent->isVisible() ? ::testing::AssertionFailure() << "the talent's window shows without its screen"
                                       : ::testing::AssertionSuccess();
        if (!talent->isVisible() || !talent->geometry().adjusted(-1, -1, 1, 1).contains(tal->geometry())
            || !tal->geometry().contains(talent->geometry()))
            return ::testing::AssertionFailure() << "talent's window at " << talent->geometry().x() << ","
                                                 << talent->geometry().y() << " " << talent->geometry().width();
        const QImage tals = monitorShot(tal, QStringLiteral("screens-%1-%2-talent").arg(GetParam().name, step));
        // Text on both halves: a picture shifted off its screen leaves one
        // side without.
        const int left = inkPixels(tals, 0, tals.width() / 2);
        const int right = inkPixels(tals, tals.width() / 2, tals.width());
        if (greyPixels(tals) != 0 || left < 1000 || right < 1000)
            return ::testing::AssertionFailure() << "talent's screen: grey " << greyPixels(tals) << ", ink " << left
                                                 << " | " << right;
        return ::testing::AssertionSuccess();
    }

    // After the show: the operator's screen without any standby grey, the
    // talent's screen the standby window's (grey all round its picture).
    ::testing::AssertionResult showsTheStandby(const QString& step)
    {
        const std::optional<Monitor> op = serverMonitor(QStringLiteral("operator"));
        const std::optional<Monitor> tal = serverMonitor(QStringLiteral("talent"));
        winPrompterStandby* standBy = PrompterStandby::StandByWindow();
        if (!op || !tal || !standBy || !standBy->isVisible() || standBy->geometry() != tal->geometry())
            return ::testing::AssertionFailure()
                   << "the standby window is not on the talent's screen: "
                   << (!standBy            ? std::string("none")
                       : !standBy->isVisible() ? std::string("hidden")
                                               : QStringLiteral("at %1,%2 %3x%4")
                                                     .arg(standBy->x())
                                                     .arg(standBy->y())
                                                     .arg(standBy->width())
                                                     .arg(standBy->height())
                                                     .toStdString())
                   << "; " << screensNow();
        const QImage ops = monitorShot(op, QStringLiteral("screens-%1-%2-operator").arg(GetParam().name, step));
        const QImage tals = monitorShot(tal, QStringLiteral("screens-%1-%2-talent").arg(GetParam().name, step));
        // The grey around the standby picture: its edges, all of them.
        const auto grey = [&tals](int x, int y) { return (tals.pixel(x, y) & 0xFFFFFF) == kStandbyGrey; };
        int edges = 0;
        for (int x = 0; x < tals.width(); ++x)
            edges += grey(x, 0) && grey(x, tals.height() - 1);
        for (int y = 0; y < tals.height(); ++y)
            edges += grey(0, y) && grey(tals.width() - 1, y);
        if (greyPixels(ops) != 0 || edges != tals.width() + tals.height())
            return ::testing::AssertionFailure() << "operator's grey " << greyPixels(ops) << ", talent's edges "
                                                 << edges << " of " << tals.width() + tals.height();
        return ::testing::AssertionSuccess();
    }

    void endShow(IPrompterWindow* p)
    {
        keyToFocus(Qt::Key_Escape);
        if (m_editor->Script()->Prompter() == p)
            keyToFocus(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_editor->Script()->Prompter(); }, 10000));
    }

    // The monitors swapped at once and swapped back while only the editor
    // and the standby are up: after each, the editor whole on the
    // operator's monitor, the standby on the talent's, and the next Prompt
    // the right way round.
    void swapBetweenShows(const QString& manager);

    // A window manager of our own started (in place of the one that runs,
    // where it takes that over), up once its check window is named; and
    // ended, its process gone. Openbox runs again for the next tests
    // whatever a failed step left.
    bool startManager(const QString& program, const QStringList& arguments)
    {
        const uint32_t before = windowManagerCheck();
        QStringList env = QProcess::systemEnvironment();
        env << QStringLiteral("HOME=") + managerHome.path() << QStringLiteral("XDG_CONFIG_HOME=") + managerHome.path()
            << QStringLiteral("XDG_CACHE_HOME=") + managerHome.path();
        QProcess p;
        p.setProgram(program);
        p.setArguments(arguments);
        p.setEnvironment(env);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        qint64 pid = 0;
        managerChanged = true;
        if (!p.startDetached(&pid))
            return false;
        managerPid = pid;
        // (A check window left named by a manager that ended is no longer
        // there; a new manager's may come with the same number.)
        const bool stale = before != 0 && !windowThere(before);
        return QTest::qWaitFor(
            [&] {
                const uint32_t check = windowManagerCheck();
                return check != 0 && windowThere(check) && (stale || check != before);
            },
            20000);
    }
    bool endManager()
    {
        if (managerPid <= 0)
            return false;
        const QString pid = QString::number(managerPid);
        managerPid = 0;
        // Gone once no signal reaches it (its check window's name stays on
        // the root window after it).
        // (One that does not end when asked is killed.)
        const auto gone = [&] {
            QProcess alive;
            alive.start(QStringLiteral("kill"), {QStringLiteral("-0"), pid});
            return alive.waitForFinished(5000) && alive.exitCode() != 0;
        };
        QProcess::execute(QStringLiteral("kill"), {pid});
        if (QTest::qWaitFor(gone, 5000))
            return true;
        QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-KILL"), pid});
        return QTest::qWaitFor(gone, 10000);
    }

    QTemporaryDir managerHome;
    qint64 managerPid = 0;
    bool managerChanged = false;
    QTemporaryDir folder;
    winScriptEditor* m_editor = nullptr;
};


TEST_P(ScreensChangeOnAirTest, TheShowFollowsTheTalentsMonitorGoingComingBackAndSwapped)
{
    ASSERT_TRUE(screensAre(0, 1280));
    IPrompterWindow* prompter = startShow();
    ASSERT_NE(prompter, nullptr) << "the show came up";
    ASSERT_NE(talentWindow(prompter), nullptr);
    const clsPrompter& engine = containerOf(prompter)->oPrompter();
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheShow(prompter, QStringLiteral("start")); }, 10000))
        << showsTheShow(prompter, QStringLiteral("start")).message();

    // The talent's monitor goes: the show goes on on the operator's alone.
    ASSERT_TRUE(xrandr({QStringLiteral("--delmonitor"), QStringLiteral("talent")}));
    ASSERT_TRUE(QTest::qWaitFor([] { return screensAre(0, -1); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheShow(prompter, QStringLiteral("talent-gone")); }, 10000))
        << showsTheShow(prompter, QStringLiteral("talent-gone")).message();
    EXPECT_TRUE(spaceRunsAndPauses(engine));

    // It comes back: the talent's picture is full on it again.
    ASSERT_TRUE(xrandr({QStringLiteral("--setmonitor"), QStringLiteral("talent"), kTalentGeometry.arg(1280),
                        QStringLiteral("none")}));
    ASSERT_TRUE(QTest::qWaitFor([] { return screensAre(0, 1280); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheShow(prompter, QStringLiteral("talent-back")); }, 10000))
        << showsTheShow(prompter, QStringLiteral("talent-back")).message();

    // Swapped, the talent's monitor on the left: each picture goes with its
    // monitor.
    ASSERT_TRUE(setMonitors(1024, 0)) << screensNow();
    ASSERT_TRUE(QTest::qWaitFor([] { return screensAre(1024, 0); }, 10000)) << screensNow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheShow(prompter, QStringLiteral("swapped")); }, 10000))
        << showsTheShow(prompter, QStringLiteral("swapped")).message();
    EXPECT_TRUE(spaceRunsAndPauses(engine));

    // And back.
    ASSERT_TRUE(setMonitors(0, 1280));
    ASSERT_TRUE(QTest::qWaitFor([] { return screensAre(0, 1280); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheShow(prompter, QStringLiteral("swapped-back")); }, 10000))
        << showsTheShow(prompter, QStringLiteral("swapped-back")).message();

    // Esc: the editor on the operator's screen, the standby window on the
    // talent's and nowhere else.
    endShow(prompter);
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheStandby(QStringLiteral("after")); }, 10000))
        << showsTheStandby(QStringLiteral("after")).message();
}

// The talent's monitor taken away and given back after the show: the standby
// window leaves the operator's screen and comes back full on the talent's.
TEST_P(ScreensChangeOnAirTest, TheStandbyWindowFollowsTheTalentsMonitorAfterTheShow)
{
    IPrompterWindow* prompter = startShow();
    ASSERT_NE(prompter, nullptr) << "the show came up";
    ASSERT_TRUE(xrandr({QStringLiteral("--delmonitor"), QStringLiteral("talent")}));
    ASSERT_TRUE(QTest::qWaitFor([] { return screensAre(0, -1); }, 10000));
    endShow(prompter);
    // One screen: no standby window at all, nothing grey over the editor.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !PrompterStandby::StandByWindow()
                   && greyPixels(monitorShot(serverMonitor(QStringLiteral("operator")),
                                            QStringLiteral("screens-%1-alone").arg(GetParam().name))) == 0;
        },
        10000));
    ASSERT_TRUE(xrandr({QStringLiteral("--setmonitor"), QStringLiteral("talent"), kTalentGeometry.arg(1280),
                        QStringLiteral("none")}));
    ASSERT_TRUE(QTest::qWaitFor([] { return screensAre(0, 1280); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheStandby(QStringLiteral("back-after")); }, 10000))
        << showsTheStandby(QStringLiteral("back-after")).message();
}

// The window manager replaced during a running show: the talent's window
// stays above the standby window, its text still scrolling.
TEST_P(ScreensChangeOnAirTest, AWindowManagerReplacedLeavesTheTalentsPictureOnTop)
{
    IPrompterWindow* prompter = startShow();
    ASSERT_NE(prompter, nullptr) << "the show came up";
    QWidget* talent = talentWindow(prompter);
    ASSERT_NE(talent, nullptr);
    const clsPrompter& engine = containerOf(prompter)->oPrompter();
    keyToFocus(Qt::Key_Space);
    ASSERT_TRUE(engine.IsRunning());
    const std::optional<Monitor> tal = serverMonitor(QStringLiteral("talent"));
    ASSERT_TRUE(tal.has_value());

    // A new window manager takes over (it stays, for the tests after this
    // one, until the server ends).
    const uint32_t before = windowManagerCheck();
    ASSERT_NE(before, 0u);
    QTemporaryDir home;
    QStringList env = QProcess::systemEnvironment();
    env << QStringLiteral("HOME=") + home.path() << QStringLiteral("XDG_CONFIG_HOME=") + home.path()
        << QStringLiteral("XDG_CACHE_HOME=") + home.path();
    QProcess replace;
    replace.setProgram(QStringLiteral("openbox"));
    replace.setArguments({QStringLiteral("--replace"), QStringLiteral("--sm-disable")});
    replace.setEnvironment(env);
    replace.setStandardOutputFile(QProcess::nullDevice());
    replace.setStandardErrorFile(QProcess::nullDevice());
    ASSERT_TRUE(replace.startDetached());
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowManagerCheck() != 0 && windowManagerCheck() != before; }, 20000));

    // The talent's picture on top and moving: two pictures of its screen a
    // moment apart, both without the standby's grey, differ.
    QImage last;
    int step = 0;
    const auto scrollsOnTop = [&] {
        const QImage shot = monitorShot(tal, QStringLiteral("screens-%1-wm-%2").arg(GetParam().name).arg(step++ % 2));
        const bool moving = !last.isNull() && shot != last && greyPixels(shot) == 0 && greyPixels(last) == 0;
        last = shot;
        return moving && WindowStacking::above(talent, PrompterStandby::StandByWindow()) == true;
    };
    EXPECT_TRUE(QTest::qWaitFor(scrollsOnTop, 20000));
    EXPECT_TRUE(engine.IsRunning());
    // The show has the keyboard again: Space pauses it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return outputOf(prompter)->window()->isActiveWindow(); }, 10000));
    keyToFocus(Qt::Key_Space);
    EXPECT_FALSE(engine.IsRunning());
    endShow(prompter);
}

// The editor stands whole on the operator's screen and the standby window,
// when there is one, nowhere over it.
::testing::AssertionResult editorWholeOnTheOperatorsScreen(const QWidget* editor)
{
    const std::optional<Monitor> op = serverMonitor(QStringLiteral("operator"));
    if (!editor || !op)
        return ::testing::AssertionFailure() << "no editor or no operator's screen";
    const QRect frame = editor->frameGeometry();
    if (!editor->isVisible() || !op->geometry().contains(frame))
        return ::testing::AssertionFailure() << "the editor at " << frame.x() << "," << frame.y() << " "
                                             << frame.width() << "x" << frame.height() << "; " << screensNow();
    if (const winPrompterStandby* standBy = PrompterStandby::StandByWindow();
        standBy && standBy->isVisible() && standBy->geometry().intersects(frame))
        return ::testing::AssertionFailure() << "the standby window over the editor";
    return ::testing::AssertionSuccess();
}

// Several xrandr calls one after the other, as one change of the desk.
bool xrandrSteps(const std::vector<QStringList>& steps)
{
    for (const QStringList& step : steps)
        if (!xrandr(step))
            return false;
    return true;
}

// The talent's monitor given another size (a monitor is not changed in
// place: it is taken away, and added with its new size once the desktop
// has seen it go).
bool resizeTalentMonitor(const QString& geometry)
{
    return xrandr({QStringLiteral("--delmonitor"), QStringLiteral("talent")})
           && QTest::qWaitFor([] { return !serverMonitor(QStringLiteral("talent")).has_value(); }, 10000)
           && xrandr({QStringLiteral("--setmonitor"), QStringLiteral("talent"), geometry, QStringLiteral("none")});
}

// The talent's monitor at 1280,0 with that size, the operator's as at the start.
bool talentMonitorIs(const QSize& size)
{
    const std::optional<Monitor> op = serverMonitor(QStringLiteral("operator"));
    const std::optional<Monitor> talent = serverMonitor(QStringLiteral("talent"));
    return op && op->geometry() == QRect(0, 0, 1280, 800) && talent
           && talent->geometry() == QRect(QPoint(1280, 0), size);
}

// The talent's monitor resized and given its size back, then the monitors
// swapped, and the show ended while they are: each picture full on the
// monitor of its role after each step, and at the end the editor whole on
// the operator's monitor (where it went with it), the standby on the talent's.
TEST_P(ScreensChangeOnAirTest, ThePicturesKeepToTheirMonitorsResizedAndSwappedAndTheEditorToTheOperators)
{
    IPrompterWindow* prompter = startShow();
    ASSERT_NE(prompter, nullptr) << "the show came up";
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsTheShow(prompter, QStringLiteral("start")); }, 10000))
        << showsTheShow(prompter, QStringLiteral("start")).message();
    const clsPrompter& engine = containerOf(prompter)->oPrompter();

    ASSERT_TRUE(resizeTalentMonitor(QStringLiteral("800/211x600/158+1280+0")));
    ASSERT_TRUE(QTest::qWaitFor([] { return talentMonitorIs(QSize(800, 600)); }, 10000)) << screensNow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheShow(prompter, QStringLiteral("talent-small")); }, 10000))
        << showsTheShow(prompter, QStringLiteral("talent-small")).message();
    ASSERT_TRUE(resizeTalentMonitor(kTalentGeometry.arg(1280)));
    ASSERT_TRUE(QTest::qWaitFor([] { return screensAre(0, 1280); }, 10000)) << screensNow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheShow(prompter, QStringLiteral("talent-restored")); }, 10000))
        << showsTheShow(prompter, QStringLiteral("talent-restored")).message();

    ASSERT_TRUE(setMonitors(1024, 0)) << screensNow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheShow(prompter, QStringLiteral("roles-swapped")); }, 10000))
        << showsTheShow(prompter, QStringLiteral("roles-swapped")).message();
    EXPECT_TRUE(spaceRunsAndPauses(engine));

    endShow(prompter);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editorWholeOnTheOperatorsScreen(m_editor); }, 10000))
        << editorWholeOnTheOperatorsScreen(m_editor).message();
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheStandby(QStringLiteral("roles-swapped-after")); }, 10000))
        << showsTheStandby(QStringLiteral("roles-swapped-after")).message();
}

// The operator's monitor taken away and brought back, then a third monitor
// added during the show: without its monitor the operator's picture comes
// nowhere over the talent's, which stays full on its monitor and takes the
// keys; back, each picture is full on its own again; the new monitor takes
// no role, during the show, after it (the standby stays on the talent's)
// and at the next Prompt. The editor comes back whole on the operator's
// monitor, never under the standby.
TEST_P(ScreensChangeOnAirTest, TheOperatorsMonitorGoneAndBackAndANewMonitorTakesNoRole)
{
    IPrompterWindow* prompter = startShow();
    ASSERT_NE(prompter, nullptr) << "the show came up";
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsTheShow(prompter, QStringLiteral("start")); }, 10000))
        << showsTheShow(prompter, QStringLiteral("start")).message();
    const clsPrompter& engine = containerOf(prompter)->oPrompter();
    // Watched: the talent's window goes with its show.
    QPointer<QWidget> talent = talentWindow(prompter);
    ASSERT_NE(talent, nullptr);

    // The operator's monitor goes (the server's output goes to the
    // talent's, so that no whole-screen monitor comes in its place).
    ASSERT_TRUE(xrandrSteps({{QStringLiteral("--delmonitor"), QStringLiteral("talent")},
                             {QStringLiteral("--delmonitor"), QStringLiteral("operator")},
                             {QStringLiteral("--setmonitor"), QStringLiteral("talent"), kTalentGeometry.arg(1280),
                              QStringLiteral("screen")}}));
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            const std::optional<Monitor> t = serverMonitor(QStringLiteral("talent"));
            return t && serverMonitorCount() == 1 && t->geometry() == QRect(1280, 0, 1024, 768);
        },
        10000))
        << screensNow();
    const auto talentAlone = [&] {
        const std::optional<Monitor> t = serverMonitor(QStringLiteral("talent"));
        if (!t || !talent->isVisible() || !talent->geometry().adjusted(-1, -1, 1, 1).contains(t->geometry()))
            return false;
        QWidget* operatorWindow = outputOf(prompter)->window();
        if (operatorWindow->isVisible() && !operatorWindow->isMinimized()
            && operatorWindow->frameGeometry().intersects(t->geometry()))
            return false;
        const QImage shot = monitorShot(t, QStringLiteral("screens-%1-operator-gone-talent").arg(GetParam().name));
        return greyPixels(shot) == 0 && inkPixels(shot, 0, shot.width() / 2) > 1000
               && inkPixels(shot, shot.width() / 2, shot.width()) > 1000
               && WindowStacking::above(talent, m_editor) != false;
    };
    EXPECT_TRUE(QTest::qWaitFor(talentAlone, 10000)) << screensNow();
    EXPECT_TRUE(spaceRunsAndPauses(engine)) << "the keys reach the show without the operator's monitor";

    // Back: each picture on its monitor again, the keyboard the operator's.
    ASSERT_TRUE(xrandr({QStringLiteral("--delmonitor"), QStringLiteral("talent")}));
    ASSERT_TRUE(QTest::qWaitFor([] { return !serverMonitor(QStringLiteral("talent")); }, 10000)) << screensNow();
    ASSERT_TRUE(xrandr({QStringLiteral("--setmonitor"), QStringLiteral("operator"), kOperatorGeometry.arg(0),
                        QStringLiteral("screen")}));
    ASSERT_TRUE(QTest::qWaitFor([] { return serverMonitor(QStringLiteral("operator")).has_value(); }, 10000))
        << screensNow();
    ASSERT_TRUE(xrandr({QStringLiteral("--setmonitor"), QStringLiteral("talent"), kTalentGeometry.arg(1280),
                        QStringLiteral("none")}));
    ASSERT_TRUE(QTest::qWaitFor([] { return screensAre(0, 1280); }, 10000)) << screensNow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheShow(prompter, QStringLiteral("operator-back")); }, 10000))
        << showsTheShow(prompter, QStringLiteral("operator-back")).message();
    EXPECT_TRUE(QTest::qWaitFor([&] { return outputOf(prompter)->window()->isActiveWindow(); }, 10000));
    EXPECT_TRUE(spaceRunsAndPauses(engine));

    // A third monitor (a strip below the talent's) takes no role.
    ASSERT_TRUE(xrandr({QStringLiteral("--setmonitor"), QStringLiteral("third"),
                        QStringLiteral("1024/270x32/8+1280+768"), QStringLiteral("none")}));
    ASSERT_TRUE(QTest::qWaitFor([] { return serverMonitor(QStringLiteral("third")).has_value(); }, 10000))
        << screensNow();
    const auto nothingOnTheThird = [&] {
        const std::optional<Monitor> third = serverMonitor(QStringLiteral("third"));
        const winPrompterStandby* standBy = PrompterStandby::StandByWindow();
        return third && (!standBy || !standBy->isVisible() || standBy->geometry() != third->geometry())
               && (!talent || talent->geometry() != third->geometry());
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheShow(prompter, QStringLiteral("third-added")); }, 10000))
        << showsTheShow(prompter, QStringLiteral("third-added")).message();
    EXPECT_TRUE(nothingOnTheThird());

    endShow(prompter);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editorWholeOnTheOperatorsScreen(m_editor); }, 10000))
        << editorWholeOnTheOperatorsScreen(m_editor).message();
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheStandby(QStringLiteral("third-after")); }, 10000))
        << showsTheStandby(QStringLiteral("third-after")).message();
    EXPECT_TRUE(nothingOnTheThird());

    // The next Prompt: the talent's picture on the talent's monitor.
    IPrompterWindow* again = showFrom(m_editor);
    ASSERT_NE(again, nullptr) << "the next show came up";
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheShow(again, QStringLiteral("third-next")); }, 10000))
        << showsTheShow(again, QStringLiteral("third-next")).message();
    talent = talentWindow(again);
    EXPECT_TRUE(nothingOnTheThird());
    endShow(again);
    ASSERT_TRUE(xrandr({QStringLiteral("--delmonitor"), QStringLiteral("third")}));
    ASSERT_TRUE(QTest::qWaitFor([] { return screensAre(0, 1280); }, 10000)) << screensNow();
}

// The monitors' places as the desktop sees them, by their names (never by
// their order in the desktop's list, which a change may turn round).
bool monitorsAt(const QRect& operatorRect, const QRect& talentRect)
{
    const std::optional<Monitor> op = serverMonitor(QStringLiteral("operator"));
    const std::optional<Monitor> talent = serverMonitor(QStringLiteral("talent"));
    return op && talent && op->geometry() == operatorRect && talent->geometry() == talentRect
           && serverMonitorCount() == 2;
}

// The xrandr calls of one change of the desk.
QStringList delMonitor(const char* name) { return {QStringLiteral("--delmonitor"), QLatin1String(name)}; }
QStringList operatorMonitorAt(int x, const QString& size = QStringLiteral("1280/338x800/211"),
                              const char* output = "screen")
{
    return {QStringLiteral("--setmonitor"), QStringLiteral("operator"), QStringLiteral("%1+%2+0").arg(size).arg(x),
            QLatin1String(output)};
}
QStringList talentMonitorAt(int x, const char* output = "none")
{
    return {QStringLiteral("--setmonitor"), QStringLiteral("talent"), kTalentGeometry.arg(x), QLatin1String(output)};
}

// The rectangle of an xrandr monitor geometry ("W/mmxH/mm+X+Y").
QRect monitorRect(const QString& geometry)
{
    static const QRegularExpression form(QStringLiteral("^(\\d+)/\\d+x(\\d+)/\\d+\\+(\\d+)\\+(\\d+)$"));
    const QRegularExpressionMatch m = form.match(geometry);
    return m.hasMatch() ? QRect(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(),
                                m.captured(2).toInt())
                        : QRect();
}

// The calls made one after the other, each once Qt's screens have it (the
// desk between shows, changed step by step).
bool xrandrSeen(const std::vector<QStringList>& calls)
{
    for (const QStringList& call : calls) {
        if (!xrandr(call))
            return false;
        const QString name = call.at(1);
        const QRect wanted = call.front() == QLatin1String("--setmonitor") ? monitorRect(call.at(2)) : QRect();
        if (!QTest::qWaitFor(
                [&] {
                    QScreen* s = screenNamed(name);
                    return wanted.isNull() ? s == nullptr : s && s->geometry() == wanted;
                },
                10000))
            return false;
    }
    return true;
}

// The xrandr calls of one change made as one burst by another program (a
// shell running them one right after the other, as a display settings tool
// or a script sends them) while the program goes on with its event loop:
// it meets each report of the desktop as it comes, in the middle of the
// change.
bool xrandrBurst(const std::vector<QStringList>& calls)
{
    QStringList script;
    for (const QStringList& call : calls) {
        QStringList words{QStringLiteral("xrandr")};
        for (const QString& word : call)
            words << QLatin1Char('\'') + word + QLatin1Char('\'');
        script << words.join(QLatin1Char(' '));
    }
    QProcess shell;
    shell.start(QStringLiteral("sh"),
                {QStringLiteral("-e"), QStringLiteral("-c"), script.join(QStringLiteral(" && "))});
    if (!shell.waitForStarted(10000))
        return false;
    if (!QTest::qWaitFor([&] { return shell.state() == QProcess::NotRunning; }, 20000))
        return false;
    return shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
}

// One change of the desk: its calls, and where the monitors stand after it.
struct DeskChange {
    const char* name;
    std::vector<QStringList> calls;
    QRect operatorRect;
    QRect talentRect;
};

// The changes a desk sees, each made at once, one after the other: the
// monitors swapped, the talent's moved away and then placed left of the
// operator's, the operator's resized, the talent's made the main screen
// (first in the desktop's list), back as at the start, and the operator's
// made smaller at its place and set back.
const std::vector<DeskChange>& deskChanges()
{
    static const std::vector<DeskChange> changes{
        {"swapped", {delMonitor("talent"), talentMonitorAt(0), delMonitor("operator"), operatorMonitorAt(1024)},
         QRect(1024, 0, 1280, 800), QRect(0, 0, 1024, 768)},
        {"swapped-back", {delMonitor("operator"), operatorMonitorAt(0), delMonitor("talent"), talentMonitorAt(1280)},
         QRect(0, 0, 1280, 800), QRect(1280, 0, 1024, 768)},
        {"talent-moved-away", {delMonitor("talent"), talentMonitorAt(1300)}, QRect(0, 0, 1280, 800),
         QRect(1300, 0, 1024, 768)},
        {"talent-placed-left", {delMonitor("talent"), talentMonitorAt(0), delMonitor("operator"), operatorMonitorAt(1024)},
         QRect(1024, 0, 1280, 800), QRect(0, 0, 1024, 768)},
        {"operator-resized", {delMonitor("operator"), operatorMonitorAt(1024, QStringLiteral("1152/304x720/190"))},
         QRect(1024, 0, 1152, 720), QRect(0, 0, 1024, 768)},
        {"talent-made-main", {delMonitor("operator"), operatorMonitorAt(1024, QStringLiteral("1280/338x800/211"), "none"),
                              delMonitor("talent"), talentMonitorAt(0, "screen")},
         QRect(1024, 0, 1280, 800), QRect(0, 0, 1024, 768)},
        {"as-at-start", {delMonitor("talent"), delMonitor("operator"), operatorMonitorAt(0), talentMonitorAt(1280)},
         QRect(0, 0, 1280, 800), QRect(1280, 0, 1024, 768)},
        {"operator-made-smaller", {delMonitor("operator"), operatorMonitorAt(0, QStringLiteral("1024/270x640/169"))},
         QRect(0, 0, 1024, 640), QRect(1280, 0, 1024, 768)},
        {"operator-set-back", {delMonitor("operator"), operatorMonitorAt(0)}, QRect(0, 0, 1280, 800),
         QRect(1280, 0, 1024, 768)},
    };
    return changes;
}

// Each change of the desk made at once during the show, running and paused:
// after each, each picture full on the monitor whose role it has, the keys
// still the show's; then five changes within a second and a half, followed
// as one. At the show's end the editor on the operator's monitor and the
// standby on the talent's, and the next Prompt the right way round.
TEST_P(ScreensChangeOnAirTest, EveryChangeMadeAtOnceIsFollowedByEachPictureByTheMonitorsNames)
{
    IPrompterWindow* prompter = startShow();
    ASSERT_NE(prompter, nullptr) << "the show came up";
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsTheShow(prompter, QStringLiteral("fast-start")); }, 10000))
        << showsTheShow(prompter, QStringLiteral("fast-start")).message();
    const clsPrompter& engine = containerOf(prompter)->oPrompter();
    bool running = false;
    for (const DeskChange& change : deskChanges()) {
        SCOPED_TRACE(change.name);
        // Every other change while the text runs.
        if (engine.IsRunning() != running)
            keyToFocus(Qt::Key_Space);
        ASSERT_EQ(engine.IsRunning(), running);
        ASSERT_TRUE(xrandrBurst(change.calls)) << screensNow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return monitorsAt(change.operatorRect, change.talentRect); }, 10000))
            << screensNow();
        const QString step = QStringLiteral("fast-%1").arg(QLatin1String(change.name));
        EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheShow(prompter, step); }, 10000))
            << showsTheShow(prompter, step).message();
        EXPECT_TRUE(QTest::qWaitFor([&] { return outputOf(prompter)->window()->isActiveWindow(); }, 10000));
        // The keys are the show's: Space pauses a running show and runs it
        // again, or runs a paused one and pauses it again.
        if (running) {
            keyToFocus(Qt::Key_Space);
            EXPECT_FALSE(engine.IsRunning()) << "Space paused the show";
            keyToFocus(Qt::Key_Space);
            EXPECT_TRUE(engine.IsRunning()) << "Space ran it again";
        } else {
            EXPECT_TRUE(spaceRunsAndPauses(engine));
        }
        running = !running;
    }

    // Five changes within a second and a half: a change every 280 ms (the
    // pace is the desk's, what is waited for is what the screens show).
    const std::vector<size_t> burst{0, 1, 0, 1, 0};
    for (size_t i : burst) {
        ASSERT_TRUE(xrandrBurst(deskChanges()[i].calls)) << screensNow();
        QElapsedTimer paced;
        paced.start();
        while (paced.elapsed() < 280)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    const DeskChange& last = deskChanges()[burst.back()];
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitorsAt(last.operatorRect, last.talentRect); }, 10000))
        << screensNow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheShow(prompter, QStringLiteral("fast-burst")); }, 10000))
        << showsTheShow(prompter, QStringLiteral("fast-burst")).message();
    EXPECT_TRUE(spaceRunsAndPauses(engine));

    endShow(prompter);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editorWholeOnTheOperatorsScreen(m_editor); }, 10000))
        << editorWholeOnTheOperatorsScreen(m_editor).message();
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheStandby(QStringLiteral("fast-after")); }, 10000))
        << showsTheStandby(QStringLiteral("fast-after")).message();
    IPrompterWindow* again = showFrom(m_editor);
    ASSERT_NE(again, nullptr) << "the next show came up";
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheShow(again, QStringLiteral("fast-next")); }, 10000))
        << showsTheShow(again, QStringLiteral("fast-next")).message();
    endShow(again);
}

void ScreensChangeOnAirTest::swapBetweenShows(const QString& manager)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsTheStandby(manager + QStringLiteral("-between-before")); }, 10000))
        << showsTheStandby(manager + QStringLiteral("-between-before")).message();
    for (size_t i : {size_t(0), size_t(1)}) {
        const DeskChange& change = deskChanges()[i];
        SCOPED_TRACE(manager.toStdString() + " " + change.name);
        ASSERT_TRUE(xrandrSeen(change.calls)) << screensNow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return monitorsAt(change.operatorRect, change.talentRect); }, 10000))
            << screensNow();
        const QString step = QStringLiteral("between-%1-%2").arg(manager, QLatin1String(change.name));
        EXPECT_TRUE(QTest::qWaitFor([&] { return editorWholeOnTheOperatorsScreen(m_editor); }, 10000))
            << editorWholeOnTheOperatorsScreen(m_editor).message();
        EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheStandby(step); }, 10000)) << showsTheStandby(step).message();
        IPrompterWindow* next = showFrom(m_editor);
        ASSERT_NE(next, nullptr) << "the next show came up";
        EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheShow(next, step + QStringLiteral("-next")); }, 10000))
            << showsTheShow(next, step + QStringLiteral("-next")).message();
        endShow(next);
    }
}

// The monitors swapped (at once) while only the editor and the standby
// window are up, after a show: the editor stays on the operator's monitor,
// the standby goes with the talent's, and the next Prompt puts each picture
// on the monitor of its role; and so again once swapped back.
TEST_P(ScreensChangeOnAirTest, BetweenShowsTheEditorAndTheStandbyFollowTheMonitors)
{
    IPrompterWindow* prompter = startShow();
    ASSERT_NE(prompter, nullptr) << "the show came up";
    EXPECT_TRUE(spaceRunsAndPauses(containerOf(prompter)->oPrompter()));
    endShow(prompter);
    swapBetweenShows(QStringLiteral("openbox"));
}

// The same under icewm and with no window manager; and a window manager that goes (killed) and another that
// comes (fluxbox started) during a show leave each picture on its monitor.
TEST_P(ScreensChangeOnAirTest, BetweenShowsUnderEveryWindowManagerAndAManagerComingOrGoingOnAir)
{
    IPrompterWindow* prompter = startShow();
    ASSERT_NE(prompter, nullptr) << "the show came up";
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsTheShow(prompter, QStringLiteral("wm-start")); }, 10000))
        << showsTheShow(prompter, QStringLiteral("wm-start")).message();
    keyToFocus(Qt::Key_Space);
    // The manager that runs goes: openbox of our own in its place, ended.
    ASSERT_TRUE(startManager(QStringLiteral("openbox"), {QStringLiteral("--replace"), QStringLiteral("--sm-disable")}));
    ASSERT_TRUE(endManager());
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheShow(prompter, QStringLiteral("wm-gone")); }, 10000))
        << showsTheShow(prompter, QStringLiteral("wm-gone")).message();
    if (!QStandardPaths::findExecutable(QStringLiteral("fluxbox")).isEmpty()) {
        ASSERT_TRUE(startManager(QStringLiteral("fluxbox"), {}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheShow(prompter, QStringLiteral("wm-fluxbox")); }, 10000))
            << showsTheShow(prompter, QStringLiteral("wm-fluxbox")).message();
        EXPECT_TRUE(QTest::qWaitFor([&] { return outputOf(prompter)->window()->isActiveWindow(); }, 10000));
        ASSERT_TRUE(endManager());
    }
    keyToFocus(Qt::Key_Space);
    endShow(prompter);

    // No window manager, then icewm. (Fluxbox keeps the monitors it found
    // at its start: a window it makes full screen after a swap takes an
    // old monitor's place; see the README.)
    swapBetweenShows(QStringLiteral("none"));
    if (!QStandardPaths::findExecutable(QStringLiteral("icewm")).isEmpty()) {
        ASSERT_TRUE(startManager(QStringLiteral("icewm"), {}));
        swapBetweenShows(QStringLiteral("icewm"));
        ASSERT_TRUE(endManager());
    }
}

INSTANTIATE_TEST_SUITE_P(Shows, ScreensChangeOnAirTest,
                         ::testing::Values(ShowCase{"opengl_full_screen", true, true},
                                           ShowCase{"direct_full_screen", false, true}),
                         showCaseName);

} // namespace
