// A full-screen show on two screens under another window manager than
// openbox: icewm, whose taskbar stands along the bottom of the main
// monitor. The show's windows ask for the full-screen state, so that the
// window manager puts each exactly on its monitor and above its panels:
// each picture's window has its monitor's geometry, no other window (of
// another client, or the editor or the standby window) is stacked over it
// (read from the X server's own stacking, the root window's children bottom
// to top), and the operator's monitor shows no taskbar; the same after
// `icewm --replace` during the show, and at every start of many, each with
// the X server's keyboard focus in the operator's window. Both drawing
// paths. Openbox is given back for the tests after this one.

#include "common/FocusKeys.h"
#include "main/HandOver.h"
#include "main/twoscreens/MonitorsAndManager.h"
#include "main/twoscreens/OnAirShow.h"

#include "app/settings/mPreferences.h"
#include "editor/window/winScriptEditor.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>
#include <set>

namespace {

xcb_connection_t* xConnection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t xRoot(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// A window of the root, as the server stacks them.
struct TopWindow {
    xcb_window_t id;
    QRect geometry;
    bool shown;  // mapped, and drawn (not an input-only window)
};

// The root window's children, bottom to top.
std::vector<TopWindow> rootChildren()
{
    std::vector<TopWindow> windows;
    xcb_connection_t* c = xConnection();
    if (!c)
        return windows;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, xRoot(c)), nullptr);
    if (!tree)
        return windows;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        TopWindow w{children[i], QRect(), false};
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w.id), nullptr);
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w.id), nullptr);
        if (g)
            w.geometry = QRect(g->x, g->y, g->width, g->height);
        w.shown = a && a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
        std::free(g);
        std::free(a);
        windows.push_back(w);
    }
    std::free(tree);
    return windows;
}

// The child of the root that holds the window (the window manager's frame
// around it, or the window itself).
xcb_window_t topOf(xcb_window_t window)
{
    xcb_connection_t* c = xConnection();
    const xcb_window_t root = xRoot(c);
    for (int depth = 0; depth < 16; ++depth) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree)
            return XCB_WINDOW_NONE;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            return window;
        window = parent;
    }
    return XCB_WINDOW_NONE;
}

// A window manager started in place of the one that runs, with a home of its own.
bool replaceWindowManager(const QString& program, const QStringList& arguments, const QString& home)
{
    const uint32_t before = windowManagerCheck();
    QStringList env = QProcess::systemEnvironment();
    env << QStringLiteral("HOME=") + home << QStringLiteral("XDG_CONFIG_HOME=") + home
        << QStringLiteral("XDG_CACHE_HOME=") + home;
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    return p.startDetached()
           && QTest::qWaitFor([&] { return windowManagerCheck() != 0 && windowManagerCheck() != before; }, 20000);
}

// Where the keyboard is, for a failure's message.
std::string keyboardNow()
{
    xcb_connection_t* c = xConnection();
    xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const uint32_t id = f ? f->focus : 0;
    std::free(f);
    QStringList mine;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->testAttribute(Qt::WA_WState_Created) && w->isVisible())
            mine << QStringLiteral("%1=%2(top %3)")
                        .arg(QLatin1String(w->metaObject()->className()))
                        .arg(w->winId(), 0, 16)
                        .arg(topOf(xcb_window_t(w->winId())), 0, 16);
    const QWindow* focus = QGuiApplication::focusWindow();
    return QStringLiteral("the keyboard with X window %1 (Qt: %2); ours: %3")
        .arg(id, 0, 16)
        .arg(focus ? focus->objectName() : QStringLiteral("none"))
        .arg(mine.join(QStringLiteral(", ")))
        .toStdString();
}

class PanelsOverTheShowTest : public ::testing::TestWithParam<ShowCase>, protected OnAirShow {
protected:
    PanelsOverTheShowTest()
    {
        preferShow(GetParam());
        ZRB_Preferences::setIntegerValue("PrompterFontSize", 60);
        app->Start({});
    }
    ~PanelsOverTheShowTest() override
    {
        // The next tests' window manager.
        if (!openboxBack)
            (void)replaceWindowManager(QStringLiteral("openbox"), {QStringLiteral("--replace"),
                                                                  QStringLiteral("--sm-disable")},
                                       home.path());
    }

    // The taskbar: a strip of another client's along the bottom of the
    // operator's monitor.
    static bool taskbarShows()
    {
        for (const TopWindow& w : rootChildren())
            if (w.shown && w.geometry.width() >= 1000 && w.geometry.height() <= 60
                && w.geometry.bottom() == 799 && w.geometry.left() < 1280)
                return true;
        return false;
    }

    // The X server's input focus is in the window of the operator's
    // picture (the window the keys go to), not in one of the window
    // manager's, and Qt has that window active.
    static bool keyboardInTheShow(IPrompterWindow* p)
    {
        xcb_connection_t* c = xConnection();
        QWidget* output = outputOf(p) ? outputOf(p)->window() : nullptr;
        if (!c || !output || !output->testAttribute(Qt::WA_WState_Created))
            return false;
        xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        const xcb_window_t focus = f ? f->focus : xcb_window_t(XCB_WINDOW_NONE);
        std::free(f);
        return focus != XCB_WINDOW_NONE && topOf(focus) == topOf(xcb_window_t(output->winId()))
               && output->isActiveWindow();
    }

    // The talent's window and the operator's picture window of the show.
    static std::vector<QWidget*> picturesOf(IPrompterWindow* p)
    {
        std::vector<QWidget*> pictures;
        if (auto* w = dynamic_cast<winPrompterFullScreen*>(p))
            pictures = {w->OutputWindow(), w->TalentScreen()};
        if (auto* w = dynamic_cast<winPrompterFullScreenDirect*>(p))
            pictures = {w, w->TalentScreen()};
        return pictures;
    }

    // Each picture's window has its monitor's geometry, and no window but
    // the show's own stands over it; the bottom of the operator's monitor
    // (where the taskbar is) shows the prompter's background.
    ::testing::AssertionResult nothingOverTheShow(IPrompterWindow* p, const QString& step)
    {
        const std::vector<QWidget*> pictures = picturesOf(p);
        const QStringList monitors{QStringLiteral("operator"), QStringLiteral("talent")};
        // The show's own windows (the OpenGL output window stands over its
        // controller); the editor and the standby window must be under them.
        std::set<xcb_window_t> ours;
        std::vector<QWidget*> show = pictures;
        show.push_back(dynamic_cast<QWidget*>(p));
        for (QWidget* w : show)
            if (w && w->testAttribute(Qt::WA_WState_Created))
                ours.insert(topOf(xcb_window_t(w->winId())));
        const std::vector<TopWindow> stack = rootChildren();
        for (size_t i = 0; i < pictures.size(); ++i) {
            QWidget* w = pictures[i];
            QScreen* monitor = screenNamed(monitors[int(i)]);
            if (!w || !monitor || !w->isVisible())
                return ::testing::AssertionFailure() << "no " << monitors[int(i)].toStdString() << " picture";
            if (w->geometry() != monitor->geometry())
                return ::testing::AssertionFailure()
                       << monitors[int(i)].toStdString() << "'s window at " << w->x() << "," << w->y() << " "
                       << w->width() << "x" << w->height();
            const xcb_window_t top = topOf(xcb_window_t(w->winId()));
            auto at = std::find_if(stack.begin(), stack.end(), [top](const TopWindow& t) { return t.id == top; });
            if (at == stack.end())
                return ::testing::AssertionFailure() << "the " << monitors[int(i)].toStdString()
                                                     << "'s window is not on the server";
            for (auto over = at + 1; over != stack.end(); ++over)
                if (over->shown && !ours.count(over->id) && over->geometry.intersects(monitor->geometry()))
                    return ::testing::AssertionFailure()
                           << "another window at " << over->geometry.x() << "," << over->geometry.y()
                           << " " << over->geometry.width() << "x" << over->geometry.height() << " over the "
                           << monitors[int(i)].toStdString() << "'s picture";
        }
        QScreen* op = screenNamed(QStringLiteral("operator"));
        const QImage shot = screenShot(op, QStringLiteral("panels-%1-%2").arg(GetParam().name, step));
        const QRgb background = 0xFF000000u | mPreferences::PrompterBackgroundColor().rgb;
        int other = 0;
        for (int y = shot.height() - 24; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                other += shot.pixel(x, y) != background;
        if (other != 0)
            return ::testing::AssertionFailure() << other << " pixels of something else along the bottom";
        return ::testing::AssertionSuccess();
    }

    QTemporaryDir home;
    QTemporaryDir folder;
    bool openboxBack = false;
};

TEST_P(PanelsOverTheShowTest, UnderIcewmNoPanelComesOverEitherPicture)
{
    if (QStandardPaths::findExecutable(QStringLiteral("icewm")).isEmpty())
        GTEST_SKIP() << "icewm is not installed (scripts/setup.sh installs it)";
    ASSERT_TRUE(replaceWindowManager(QStringLiteral("icewm"), {QStringLiteral("--replace")}, home.path()));
    winScriptEditor* editor = placedEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(taskbarShows, 20000)) << "icewm's taskbar came up";
    app->ScriptManager().FileOpenRecentAction(HandOver::writeFile(folder, QStringLiteral("Words.txt"), wordLines(200)));
    IPrompterWindow* prompter = showFrom(editor);
    ASSERT_NE(prompter, nullptr) << "the show came up; " << keyboardNow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return nothingOverTheShow(prompter, QStringLiteral("icewm")); }, 10000))
        << nothingOverTheShow(prompter, QStringLiteral("icewm")).message() << "; " << keyboardNow();
    EXPECT_TRUE(spaceRunsAndPauses(containerOf(prompter)->oPrompter()));

    // A new icewm takes over during the show.
    ASSERT_TRUE(replaceWindowManager(QStringLiteral("icewm"), {QStringLiteral("--replace")}, home.path()));
    ASSERT_TRUE(QTest::qWaitFor(taskbarShows, 20000)) << "the new icewm's taskbar came up";
    EXPECT_TRUE(QTest::qWaitFor([&] { return nothingOverTheShow(prompter, QStringLiteral("replaced")); }, 10000))
        << nothingOverTheShow(prompter, QStringLiteral("replaced")).message();
    EXPECT_TRUE(QTest::qWaitFor([&] { return outputOf(prompter)->window()->isActiveWindow(); }, 10000));

    keyToFocus(Qt::Key_Escape);
    if (editor->Script()->Prompter() == prompter)
        keyToFocus(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !editor->Script()->Prompter(); }, 10000));
    openboxBack = replaceWindowManager(QStringLiteral("openbox"),
                                       {QStringLiteral("--replace"), QStringLiteral("--sm-disable")}, home.path());
    EXPECT_TRUE(openboxBack);
}

// The show started again and again under icewm: each time the X server's
// input focus is in a window of the show's operator picture (never icewm's
// own), nothing is stacked over either picture, and Space runs and pauses it.
TEST_P(PanelsOverTheShowTest, UnderIcewmEveryStartHasTheKeysAndNothingOverIt)
{
    if (QStandardPaths::findExecutable(QStringLiteral("icewm")).isEmpty())
        GTEST_SKIP() << "icewm is not installed (scripts/setup.sh installs it)";
    ASSERT_TRUE(replaceWindowManager(QStringLiteral("icewm"), {QStringLiteral("--replace")}, home.path()));
    winScriptEditor* editor = placedEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(taskbarShows, 20000)) << "icewm's taskbar came up";
    app->ScriptManager().FileOpenRecentAction(HandOver::writeFile(folder, QStringLiteral("Words.txt"), wordLines(200)));
    for (int start = 0; start < 12; ++start) {
        SCOPED_TRACE(start);
        IPrompterWindow* prompter = showFrom(editor);
        ASSERT_NE(prompter, nullptr) << "the show came up; " << keyboardNow();
        const QString step = QStringLiteral("icewm-start-%1").arg(start);
        EXPECT_TRUE(QTest::qWaitFor([&] { return keyboardInTheShow(prompter); }, 10000)) << keyboardNow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return nothingOverTheShow(prompter, step); }, 10000))
            << nothingOverTheShow(prompter, step).message() << "; " << keyboardNow();
        EXPECT_TRUE(spaceRunsAndPauses(containerOf(prompter)->oPrompter())) << keyboardNow();
        keyToFocus(Qt::Key_Escape);
        if (editor->Script()->Prompter() == prompter)
            keyToFocus(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->Script()->Prompter(); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isVisible(); }, 10000));
    }
    openboxBack = replaceWindowManager(QStringLiteral("openbox"),
                                       {QStringLiteral("--replace"), QStringLiteral("--sm-disable")}, home.path());
    EXPECT_TRUE(openboxBack);
}

INSTANTIATE_TEST_SUITE_P(Shows, PanelsOverTheShowTest,
                         ::testing::Values(ShowCase{"opengl_full_screen", true, true},
                                           ShowCase{"direct_full_screen", false, true}),
                         showCaseName);

} // namespace
