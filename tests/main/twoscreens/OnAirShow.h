#pragma once
// What the tests of a show on two screens share: the program started by its
// own start-up (StartedProgram), the settings of a two-screen show, the two
// screens, the parts of whichever prompter window plays (full screen or in a
// window, on either render path), and what the screens show as pictures.
// A fixture derives from OnAirShow beside its GoogleTest base, calls
// preferShow in its constructor, sets what else it needs and starts the
// program with app->Start.

#include "common/FocusKeys.h"
#include "main/HandOver.h"
#include "main/StartedProgram.h"

#include "common/FrontWindow.h"
#include "editor/window/winScriptEditor.h"

#include "app/scripts/IPrompterWindow.h"
#include "app/settings/ZRB_Preferences.h"
#include "platform/text/Text.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/engine/clsPrompter.h"
#include "prompter/direct/clsPrompterCanvas.h"
#include "prompter/strip/clsPrompterControl.h"
#include "prompter/windows/clsPrompterGLScreen.h"
#include "prompter/gl/clsPrompterSurface.h"
#include "prompter/windows/winPrompter.h"
#include "prompter/windows/winPrompterDirect.h"
#include "prompter/windows/winPrompterFullScreen.h"
#include "prompter/windows/winPrompterFullScreenDirect.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// One way of showing: the render path and whether the show is full screen.
struct ShowCase {
    const char* name;
    bool openGL;
    bool fullScreen = true;
};

// Every way of showing: full screen and in a window, on both render paths.
inline const std::vector<ShowCase>& everyShowCase()
{
    static const std::vector<ShowCase> cases{{"opengl_full_screen", true, true},
                                             {"direct_full_screen", false, true},
                                             {"opengl_window", true, false},
                                             {"direct_window", false, false}};
    return cases;
}

// The case's name as the test's name.
inline std::string showCaseName(const ::testing::TestParamInfo<ShowCase>& info) { return info.param.name; }

class OnAirShow : protected StartedProgram {
protected:
    // The show on two screens, on the case's path, with no timer, no update
    // check and the scripts in a font every test machine has.
    static void preferShow(const ShowCase& c)
    {
        ZRB_Preferences::setBooleanValue("FullScreenMode", c.fullScreen);
        ZRB_Preferences::setBooleanValue("DualScreenMode", true);
        ZRB_Preferences::setBooleanValue("OpenGL", c.openGL);
        ZRB_Preferences::setBooleanValue("ShowTimer", false);
        ZRB_Preferences::setBooleanValue("CheckUpdatesAtStartup", false);
        ZRB_Preferences::setStringValue("StyleFont", "Liberation Sans");
    }

    // The windowed prompter stands over the editor's middle.
    static void preferPrompterWindowOverTheEditor()
    {
        ZRB_Preferences::setIntegerValue("PrompterWindowLeft", 300);
        ZRB_Preferences::setIntegerValue("PrompterWindowTop", 200);
        ZRB_Preferences::setIntegerValue("PrompterWindowWidth", 700);
        ZRB_Preferences::setIntegerValue("PrompterWindowHeight", 450);
    }

    static QScreen* operatorScreen() { return QGuiApplication::primaryScreen(); }
    static QScreen* talentScreen()
    {
        for (QScreen* s : QGuiApplication::screens())
            if (s != operatorScreen())
                return s;
        return nullptr;
    }

    // A prompter window's container, and the widget the operator sees the
    // show in, presses and gives the keys to (the full-screen OpenGL
    // window's output surface, the windowed one's surface, the direct
    // windows' canvas).
    struct ShowParts {
        ccScriptPrompter* container = nullptr;
        QWidget* output = nullptr;
    };
    static ShowParts partsOf(IPrompterWindow* p)
    {
        if (auto* w = dynamic_cast<winPrompterFullScreen*>(p))
            return {w->ccPrompter(), w->OutputWindow() ? w->OutputWindow()->OpenGLSurface1() : nullptr};
        if (auto* w = dynamic_cast<winPrompterFullScreenDirect*>(p))
            return {w->ccPrompter(), w->cvPrompter()};
        if (auto* w = dynamic_cast<winPrompter*>(p))
            return {w->ccPrompter(), w->OpenGLSurface1()};
        if (auto* w = dynamic_cast<winPrompterDirect*>(p))
            return {w->ccPrompter(), w->cvPrompter()};
        return {};
    }
    static ccScriptPrompter* containerOf(IPrompterWindow* p) { return partsOf(p).container; }
    static QWidget* outputOf(IPrompterWindow* p) { return partsOf(p).output; }

    // The windows a show stands in: the operator's picture's, the prompter
    // window when it is another, and the talent's.
    static std::vector<QWidget*> showWindows(IPrompterWindow* prompter)
    {
        std::vector<QWidget*> show{outputOf(prompter)->window()};
        if (auto* window = dynamic_cast<QWidget*>(prompter); window && window != show.front())
            show.push_back(window);
        if (auto* full = dynamic_cast<winPrompterFullScreen*>(prompter); full && full->TalentScreen())
            show.push_back(full->TalentScreen());
        if (auto* full = dynamic_cast<winPrompterFullScreenDirect*>(prompter); full && full->TalentScreen())
            show.push_back(full->TalentScreen());
        return show;
    }

    // The one editor window, placed where the tests look for it and shown;
    // null when there is none or it did not show.
    winScriptEditor* placedEditor()
    {
        winScriptEditor* editor = onlyEditor();
        if (!editor)
            return nullptr;
        editor->setGeometry(100, 80, 900, 600);
        // A window manager just started or ended, on a loaded machine, can
        // take longer than Qt's default five seconds to map the window.
        return QTest::qWaitForWindowExposed(editor, 20000) ? editor : nullptr;
    }

    // That many lines of the same short words, as a file's bytes and as an
    // editor's text.
    static QByteArray wordLines(int lines)
    {
        QByteArray words;
        for (int i = 0; i < lines; ++i)
            words += "canoe mower vase a sea run\n";
        return words;
    }
    static Text wordText(int lines)
    {
        Text text;
        for (int i = 0; i < lines; ++i)
            text += U"canoe mower vase a sea run\r";
        return text;
    }

    // The file Words.txt of that many lines of words, written to the folder
    // and opened with the editor in front; false when the editor would not
    // come to the front.
    bool openWords(winScriptEditor* editor, const QTemporaryDir& folder, int lines)
    {
        if (!bringToFront(editor))
            return false;
        app->ScriptManager().FileOpenRecentAction(
            HandOver::writeFile(folder, QStringLiteral("Words.txt"), wordLines(lines)));
        return true;
    }

    // The prompter shows its script, its frames rest and it has the keyboard.
    static bool shown(IPrompterWindow* p)
    {
        const ShowParts parts = partsOf(p);
        ccScriptPrompter* c = parts.container;
        return c && parts.output && !c->Building() && c->Timer() && c->AnimationResting()
               && parts.output->window()->isActiveWindow();
    }

    // The editor's script prompted from the front, once its show is up and
    // has the keyboard; null when it did not come up.
    static IPrompterWindow* showFrom(winScriptEditor* editor)
    {
        if (!bringToFront(editor))
            return nullptr;
        editor->BeginPrompting();
        IPrompterWindow* prompter = editor->Script() ? editor->Script()->Prompter() : nullptr;
        return prompter && QTest::qWaitFor([&] { return shown(prompter); }, 30000) ? prompter : nullptr;
    }

    // Space runs the show and Space again pauses it, the keys going where
    // the keyboard is.
    static ::testing::AssertionResult spaceRunsAndPauses(const clsPrompter& engine)
    {
        keyToFocus(Qt::Key_Space);
        const bool ran = engine.IsRunning();
        keyToFocus(Qt::Key_Space);
        const bool paused = !engine.IsRunning();
        if (ran && paused)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << (ran ? "" : "Space did not run the show. ")
                                             << (paused ? "" : "Space again did not pause it.");
    }

    // The middle of a strip control, in the output widget's coordinates.
    static QPoint middleOf(const clsPrompterControl* control)
    {
        return QPoint(control->Left() + control->Width() / 2, control->Top() + control->Height() / 2);
    }

    static QString snapshotPath(const QString& name)
    {
        const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
        QDir().mkpath(dir);
        return dir + QLatin1Char('/') + name + QStringLiteral(".png");
    }

    // What the screen shows, as a person in front of it sees it, saved
    // under the name.
    static QImage screenShot(QScreen* screen, const QString& name)
    {
        const QImage image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        image.save(snapshotPath(name));
        return image;
    }

    static bool ink(QRgb c) { return qGray(c) > 96; }

    // Pixels of the editor window's own grey (its background around the
    // pages and tabs) inside the rectangle.
    static int editorGreyPixels(const QImage& image, const QRect& area)
    {
        int n = 0;
        const QRect r = area.intersected(image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == 0x505153;
        return n;
    }

    // A band of rows holding ink: from its top row, that many rows.
    struct InkBand {
        int top;
        int height;
    };
    // The bands of rows holding ink from the row top down to the row bottom
    // (not included), away from the margins (the cue pointer): one band per
    // line of text where the words have no ascenders or descenders. The
    // last one may run on past bottom.
    static std::vector<InkBand> inkBands(const QImage& image, int top, int bottom)
    {
        std::vector<InkBand> bands;
        bool inBand = false;
        for (int y = top; y < bottom; ++y) {
            bool any = false;
            for (int x = 80; x < image.width() - 80 && !any; ++x)
                any = ink(image.pixel(x, y));
            if (any && !inBand)
                bands.push_back({y, 0});
            if (any)
                ++bands.back().height;
            inBand = any;
        }
        return bands;
    }
};
