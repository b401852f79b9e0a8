// A show in a window (neither full screen nor on two screens) resized under
// a window manager while it runs and while it is paused, on both drawing
// paths, with the program's own start-up: maximized and restored by the
// window manager, resized by the program (as a tool resizing a client
// does), and dragged larger and smaller step by step by the window manager
// (as a corner dragged with the mouse). After each change the picture fills
// the window under its menu bar with the script's text and the time, the
// engine at the picture's size, and the show goes on as it was: running or
// paused, at its place, at its speed, its keys its own.

#include "common/FocusKeys.h"
#include "main/twoscreens/OnAirShow.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstring>
#include <functional>

namespace {

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Asks the window manager to give the window's content that size, its
// corner where it is (as a pager does, _NET_MOVERESIZE_WINDOW): the window
// manager resizes it as when its corner is dragged.
void managerResizes(QWidget* window, const QSize& size)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = atomNamed(c, "_NET_MOVERESIZE_WINDOW");
    // Width and height given, from a pager (source 2), the window's own gravity.
    event.data.data32[0] = (1u << 10) | (1u << 11) | (2u << 12);
    event.data.data32[3] = uint32_t(size.width());
    event.data.data32[4] = uint32_t(size.height());
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

int inkIn(const QImage& image, const QRect& area);

// The time box, in its grey, at the top of the picture: on its right, or on
// its left where the picture is mirrored left to right.
bool timeShown(const QImage& shot)
{
    const auto grey = [&shot](const QRect& box) {
        int n = 0;
        const QRect inside = box.intersected(shot.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                n += qGray(shot.pixel(x, y)) > 60 && qGray(shot.pixel(x, y)) < 140;
        return n;
    };
    return grey(QRect(shot.width() - 80, 0, 80, 32)) > 1000 || grey(QRect(0, 0, 80, 32)) > 1000;
}

// The size of the last frame the direct path composed; none on OpenGL.
std::string frameSize(IPrompterWindow* p)
{
    if (auto* w = dynamic_cast<winPrompterDirect*>(p))
        return std::to_string(w->cvPrompter()->Frame().width()) + "x"
               + std::to_string(w->cvPrompter()->Frame().height());
    return "-";
}

int inkIn(const QImage& image, const QRect& area)
{
    int n = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += qGray(image.pixel(x, y)) > 96;
    return n;
}

class WindowedShowResizedOnAirTest : public ::testing::TestWithParam<ShowCase>, protected OnAirShow {
protected:
    WindowedShowResizedOnAirTest()
    {
        preferShow(GetParam());
        ZRB_Preferences::setBooleanValue("DualScreenMode", false);
        ZRB_Preferences::setBooleanValue("ShowTimer", true);
        ZRB_Preferences::setIntegerValue("PrompterFontSize", 40);
        preferPrompterWindowOverTheEditor();
        app->Start({});
    }

    // What the operator sees of the picture, from the X server.
    static QImage pictureShot(QWidget* picture, const QString& name)
    {
        const QPoint at = picture->mapToGlobal(QPoint(0, 0));
        const QImage image = operatorScreen()
                                 ->grabWindow(0, at.x(), at.y(), picture->width(), picture->height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        image.save(snapshotPath(name));
        return image;
    }

    // The picture fills the window under its menu bar, the engine drawing at
    // its size and frames of that size shown.
    static ::testing::AssertionResult fillsTheWindow(QWidget* window, QWidget* picture, const clsPrompter& engine)
    {
        const auto* main = qobject_cast<QMainWindow*>(window);
        const int menu = main && main->menuBar() ? main->menuBar()->height() : 0;
        if (picture->geometry() != QRect(0, menu, window->width(), window->height() - menu))
            return ::testing::AssertionFailure()
                   << "picture at " << picture->x() << "," << picture->y() << " " << picture->width() << "x"
                   << picture->height() << " in " << window->width() << "x" << window->height();
        if (engine.Width != picture->width() || engine.Height != picture->height())
            return ::testing::AssertionFailure() << "engine at " << engine.Width << "x" << engine.Height;
        return ::testing::AssertionSuccess();
    }

    QTemporaryDir folder;
};

TEST_P(WindowedShowResizedOnAirTest, MaximizedRestoredResizedAndDraggedRunningAndPausedItGoesOnFillingItsWindow)
{
    winScriptEditor* editor = placedEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(openWords(editor, folder, 600));
    IPrompterWindow* prompter = showFrom(editor);
    ASSERT_NE(prompter, nullptr) << "the show came up";
    auto* window = dynamic_cast<QWidget*>(prompter);
    QWidget* picture = outputOf(prompter);
    ASSERT_TRUE(window && picture && picture->window() == window);
    const clsPrompter& engine = containerOf(prompter)->oPrompter();
    const double speed = engine.Speed;
    ASSERT_TRUE(fillsTheWindow(window, picture, engine));

    struct Change {
        const char* name;
        std::function<void()> make;
        // Whether the window stands as the change leaves it.
        std::function<bool()> made;
    };
    // The size the window had before it was maximized, which restoring gives back.
    QSize normal;
    const auto sized = [window](QSize s) { return [window, s] { return window->size() == s; }; };
    const auto dragged = [window](QSize from, QSize to) {
        // Eight steps of the corner, each once the window manager made it.
        return [window, from, to] {
            for (int i = 1; i <= 8; ++i) {
                const QSize step = from + (to - from) * i / 8;
                managerResizes(window, step);
                if (!QTest::qWaitFor([&] { return window->size() == step; }, 5000))
                    return;
            }
        };
    };
    const std::vector<Change> changes{
        {"maximized",
         [window, &normal] {
             normal = window->size();
             window->showMaximized();
         },
         [window] { return (window->windowState() & Qt::WindowMaximized) && window->width() > 1000; }},
        {"restored", [window] { window->showNormal(); },
         [window, &normal] { return !(window->windowState() & Qt::WindowMaximized) && window->size() == normal; }},
        {"resized-by-the-program", [window] { window->resize(1000, 700); }, sized(QSize(1000, 700))},
        {"dragged-smaller", dragged(QSize(1000, 700), QSize(640, 460)), sized(QSize(640, 460))},
        {"dragged-larger", dragged(QSize(640, 460), QSize(900, 640)), sized(QSize(900, 640))},
    };
    for (const bool running : {true, false}) {
        if (engine.IsRunning() != running)
            keyToFocus(Qt::Key_Space);
        ASSERT_EQ(engine.IsRunning(), running);
        for (const Change& change : changes) {
            const QString step = QStringLiteral("windowed-%1-%2-%3")
                                     .arg(QLatin1String(GetParam().name), QLatin1String(change.name),
                                          running ? QStringLiteral("running") : QStringLiteral("paused"));
            SCOPED_TRACE(step.toStdString());
            // Where the script stands before: the text moves on from there or stays.
            const double before = engine.ScriptPosition();
            change.make();
            ASSERT_TRUE(QTest::qWaitFor(change.made, 10000))
                << window->width() << "x" << window->height() << " state " << int(window->windowState());
            EXPECT_TRUE(QTest::qWaitFor([&] { return fillsTheWindow(window, picture, engine); }, 10000))
                << fillsTheWindow(window, picture, engine).message();
            EXPECT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, 10000)) << "the show has the keys";
            EXPECT_EQ(engine.IsStarted(), true);
            EXPECT_EQ(engine.IsRunning(), running) << "as it was";
            EXPECT_DOUBLE_EQ(engine.Speed, speed);
            if (running)
                EXPECT_TRUE(QTest::qWaitFor([&] { return engine.ScriptPosition() > before; }, 10000))
                    << "the text goes on from where it stood";
            else
                EXPECT_NEAR(engine.ScriptPosition(), before, 0.02) << "the text stays where it stood";
            // The picture the operator sees: the text, and the time at its top right.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    const QImage shot = pictureShot(picture, step);
                    return inkIn(shot, QRect(80, 40, shot.width() - 160, shot.height() - 80)) > 2000
                           && timeShown(shot);
                },
                10000))
                << "the picture shows the text and the time; engine " << engine.Width << "x" << engine.Height
                << ", picture " << picture->width() << "x" << picture->height() << ", frame " << frameSize(prompter);
            // The keys are still the show's.
            if (running) {
                keyToFocus(Qt::Key_Space);
                EXPECT_FALSE(engine.IsRunning()) << "Space paused the show";
                keyToFocus(Qt::Key_Space);
                EXPECT_TRUE(engine.IsRunning()) << "Space ran it again";
            } else {
                EXPECT_TRUE(spaceRunsAndPauses(engine));
            }
        }
    }
    keyToFocus(Qt::Key_Escape);
    keyToFocus(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->Script()->Prompter() == nullptr; }, 10000));
}

INSTANTIATE_TEST_SUITE_P(Shows, WindowedShowResizedOnAirTest,
                         ::testing::Values(ShowCase{"opengl_window", true, false},
                                           ShowCase{"direct_window", false, false}),
                         showCaseName);

} // namespace
