#pragma once
// Shows on the tests' own X server with an operator and a talent screen
// (tests/common/two-screens.sh): a script of a few dozen lines in an editor
// stand-in, its prompter window of each kind made and shown as the script
// makes it, the talent screen's pixels read back from the X server, and a
// connection of the test's own to the server (Xlib) for what the program
// does not touch: the screen saver's state and settings, and keys held down
// through XTEST as a keyboard holds them.

#include "ContainerFixture.h"

#include "app/settings/ZRB_Preferences.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/windows/clsPrompterGLScreen.h"
#include "prompter/windows/winPrompter.h"
#include "prompter/windows/winPrompterDirect.h"
#include "prompter/windows/winPrompterFullScreen.h"
#include "prompter/windows/winPrompterFullScreenDirect.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <deque>
#include <memory>
#include <string>
#include <vector>

// Xlib's display, its header included by the tests after Qt's (its macros
// name Qt's words: KeyPress, None).
struct _XDisplay;
using Display = _XDisplay;
extern "C" Display* XOpenDisplay(const char*);
extern "C" int XCloseDisplay(Display*);

// The kinds of show the tests run.
enum class ShowKind { OpenGLFullScreen, DirectFullScreen, OpenGLWindow, DirectWindow };

inline const char* nameOf(ShowKind kind)
{
    switch (kind) {
    case ShowKind::OpenGLFullScreen:
        return "OpenGL full screen";
    case ShowKind::DirectFullScreen:
        return "direct full screen";
    case ShowKind::OpenGLWindow:
        return "OpenGL window";
    case ShowKind::DirectWindow:
        return "direct window";
    }
    return "";
}

// A prompter window on air and what a test reaches of it.
struct Show {
    QPointer<QWidget> window;
    ccScriptPrompter* container = nullptr;
    // The window that takes the keys and its key field.
    QPointer<QWidget> keyWindow;
    QLineEdit* keyField = nullptr;
};

class OnAirFixture : public ::testing::Test {
protected:
    OnAirFixture()
    {
        ZRB_Preferences::Reset();
        FTUtilities::initialize();
        ZRB_Preferences::setBooleanValue("DualScreenMode", true);
        ZRB_Preferences::setBooleanValue("HorizontalMirror", false);
        ZRB_Preferences::setBooleanValue("VerticalMirror", false);
        ZRB_Preferences::setBooleanValue("ShowTimer", false);
        ZRB_Preferences::setIntegerValue("PrompterFontSize", 48);
        ZRB_Preferences::setStringValue("StyleFont", "Liberation Sans");
        display = XOpenDisplay(nullptr);
    }
    ~OnAirFixture() override
    {
        for (QPointer<QWidget>& w : windows)
            if (w)
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (Script& s : scripts) {
            s.script->setPrompter(nullptr);
            s.script->setEditor(nullptr);
        }
        scripts.clear();
        if (display)
            XCloseDisplay(display);
        ZRB_Preferences::Reset();
    }

    struct Script {
        std::unique_ptr<EditorStandIn> editor;
        std::shared_ptr<clsScript> script;
    };

    // A script of its own for each show.
    Script& newScript()
    {
        Script s;
        s.editor = std::make_unique<EditorStandIn>();
        s.editor->setGeometry(100, 100, 600, 400);
        s.script = std::make_shared<clsScript>();
        s.script->setEditor(s.editor.get());
        s.editor->setScript(s.script);
        s.editor->setRTF(numberedLinesRTF(60, " of the evening script"));
        s.editor->doc->setInsertionPoint(1, 0, true);
        scripts.push_back(std::move(s));
        return scripts.back();
    }

    // As a script makes and shows its prompter window; the window that
    // takes the keys is active, its key field focused.
    Show open(ShowKind kind, Script& s)
    {
        const bool fullScreen = kind == ShowKind::OpenGLFullScreen || kind == ShowKind::DirectFullScreen;
        ZRB_Preferences::setBooleanValue("FullScreenMode", fullScreen);
        ZRB_Preferences::setBooleanValue("OpenGL", kind == ShowKind::OpenGLFullScreen || kind == ShowKind::OpenGLWindow);
        Show show;
        QWidget* window = nullptr;
        switch (kind) {
        case ShowKind::OpenGLFullScreen: {
            auto* w = new winPrompterFullScreen;
            window = w;
            show.container = w->ccPrompter();
            break;
        }
        case ShowKind::DirectFullScreen: {
            auto* w = new winPrompterFullScreenDirect;
            window = w;
            show.container = w->ccPrompter();
            break;
        }
        case ShowKind::OpenGLWindow: {
            auto* w = new winPrompter;
            window = w;
            show.container = w->ccPrompter();
            break;
        }
        case ShowKind::DirectWindow: {
            auto* w = new winPrompterDirect;
            window = w;
            show.container = w->ccPrompter();
            break;
        }
        }
        auto* prompter = dynamic_cast<IPrompterWindow*>(window);
        show.window = window;
        windows.emplace_back(window);
        if (!fullScreen)
            window->move(40, 40);
        s.script->setPrompter(prompter);
        prompter->DisplayScript(s.script, s.editor->doc);
        prompter->Show();
        prompter->PositionControls();
        show.keyWindow = window;
        if (kind == ShowKind::OpenGLFullScreen) {
            auto* w = static_cast<winPrompterFullScreen*>(window);
            show.keyWindow = w->OutputWindow();
            show.keyField = w->OutputWindow()->efKeyPress();
            if (w->TalentScreen())
                windows.emplace_back(w->TalentScreen());
            windows.emplace_back(w->OutputWindow());
        } else if (kind == ShowKind::DirectFullScreen) {
            auto* w = static_cast<winPrompterFullScreenDirect*>(window);
            show.keyField = w->efKeyPress();
            if (w->TalentScreen())
                windows.emplace_back(w->TalentScreen());
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(show.keyWindow));
        show.keyWindow->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(show.keyWindow));
        if (show.keyField)
            show.keyField->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !show.container->Building() && show.container->PrompterDoc(); }, 20000));
        return show;
    }

    // Where keys given by Qt (not through the X server) go.
    static QWidget* keyTarget(const Show& show)
    {
        return show.keyField ? static_cast<QWidget*>(show.keyField) : show.keyWindow.data();
    }

    // Esc until the show has ended (the first stops a started prompter).
    static bool endByEscape(const Show& show, Script& s)
    {
        return QTest::qWaitFor(
            [&] {
                if (s.script->Prompter() == nullptr)
                    return true;
                if (QWidget* target = show.keyWindow ? keyTarget(show) : nullptr)
                    QTest::keyClick(target, Qt::Key_Escape);
                QTest::qWait(50);
                return s.script->Prompter() == nullptr;
            },
            20000);
    }

    // What the show shows as the X server holds it: the talent screen of a
    // full-screen show, a windowed show's own window.
    static QImage pixels(const Show& show)
    {
        QRect g;
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (show.window && show.window->isFullScreen() == false && !show.window->windowFlags().testFlag(Qt::FramelessWindowHint))
            g = QRect(show.window->mapToGlobal(QPoint(0, 0)), show.window->size());
        else
            g = (screens.size() > 1 ? screens[1] : QGuiApplication::primaryScreen())->geometry();
        return QGuiApplication::primaryScreen()->grabWindow(0, g.x(), g.y(), g.width(), g.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    static void save(const QImage& image, const QString& name)
    {
        const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
        QDir().mkpath(dir);
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // Text pixels (light on the dark background) in the picture.
    static int lit(const QImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                n += qGray(image.pixel(x, y)) > 128;
        return n;
    }

    // The show's picture moves: a later one differs from this one.
    static bool scrolls(const Show& show, const QString& name)
    {
        const QImage first = pixels(show);
        save(first, name);
        return QTest::qWaitFor([&] { return pixels(show) != first; }, 20000);
    }

    // The show's picture stands: the show rests, and after ten more ticks
    // of its frame timer the screen shows what it showed before them.
    static bool stands(const Show& show, const QString& name)
    {
        if (!QTest::qWaitFor([&] { return show.container->AnimationResting(); }, 20000))
            return false;
        const QImage first = pixels(show);
        save(first, name);
        const int64_t ticks = show.container->AnimationTicks();
        if (!QTest::qWaitFor([&] { return show.container->AnimationTicks() >= ticks + 10; }, 20000))
            return false;
        return pixels(show) == first;
    }

    Display* display = nullptr;
    std::deque<Script> scripts;
    std::vector<QPointer<QWidget>> windows;
};
