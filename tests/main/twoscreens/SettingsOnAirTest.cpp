// A settings change in the middle of a full-screen show on two screens,
// with the program's own start-up and a window manager, as an operator
// makes it: a long script prompted full screen (the talent's screen on the
// right), the strip's settings button while the text rests, the font scale
// set to 60 % on the Style tab, OK. The restyling of the long script shows
// its progress window; afterwards both screens show the smaller text (the
// operator's screen not the still picture taken before the dialog), one
// prompter window stands on each screen, the keyboard reaches the prompter
// and Esc brings the editor back. On both render paths.

#include "common/FocusKeys.h"
#include "main/twoscreens/OnAirShow.h"
#include "common/FrontWindow.h"

#include "app/application/Velorin.h"
#include "app/scripts/ScriptLoad.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/ui/ZRB_ccOKCancel.h"
#include "editor/window/winScriptEditor.h"
#include "platform/text/Text.h"
#include "platform/system/Timer.h"
#include "platform/system/WorkPulse.h"
#include "preferences/winPreferences.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/direct/clsPrompterCanvas.h"
#include "prompter/gl/clsPrompterSurface.h"
#include "prompter/strip/clsPrompterToolbar.h"
#include "prompter/strip/clsPrompterButton.h"
#include "prompter/strip/clsPrompterControl.h"
#include "prompter/windows/winTime.h"
#include "prompter/windows/winPrompterFullScreen.h"
#include "prompter/windows/winPrompterFullScreenDirect.h"
#include "textengine/document/FTDocument.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

int medianHeight(std::vector<int> heights)
{
    if (heights.empty())
        return 0;
    std::sort(heights.begin(), heights.end());
    return heights[heights.size() / 2];
}

// 2 ms a paragraph, told to the work pulse as a big step: a restyling of
// the script's 500 paragraphs lasts a second, long enough for its progress
// window on any machine.
void slowStep()
{
    QThread::usleep(2000);
    WorkPulse::tick(WorkPulse::BigStep);
}

// The windows that show the prompter, by the screen they stand on.
std::map<QScreen*, int> displayWindowsPerScreen()
{
    static const QStringList names{"winPrompterOpenGLScreen", "winPrompterTalentScreen",
                                   "winPrompterFullScreenDirect", "winPrompterTalentScreenDirect"};
    std::map<QScreen*, int> count;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && names.contains(w->objectName()))
            ++count[QGuiApplication::screenAt(w->geometry().center())];
    return count;
}

class SettingsOnAirTest : public ::testing::TestWithParam<ShowCase>, protected OnAirShow {
protected:
    SettingsOnAirTest()
    {
        preferShow(GetParam());
        ZRB_Preferences::setIntegerValue("PrompterFontSize", 100);
        app->Start({});
    }

    ~SettingsOnAirTest() override
    {
        ccScriptPrompter::restyleStepHook() = {};
        endProgram();
    }

    // The heights of the bands of rows holding ink below the row given, away
    // from the margins (the cue pointer), each a whole band above the bottom
    // edge: one band per line of text, as the script's words have no ascenders
    // or descenders.
    static std::vector<int> lineHeights(const QImage& image, int top)
    {
        std::vector<int> heights;
        for (const InkBand& band : inkBands(image, top, image.height()))
            if (band.top + band.height < image.height())
                heights.push_back(band.height);
        return heights;
    }

    // The editor's script, paragraphs of about 40 words each of letters
    // without ascenders or descenders, prompted full screen until the
    // prompter rests with the keyboard. Sets editor, script and the
    // prompter's parts.
    void prompt(int paragraphs, bool placeEditor = true)
    {
        writeScript(paragraphs, placeEditor);
        if (HasFatalFailure())
            return;
        startShow();
    }

    // The editor's script prompted full screen until the prompter rests
    // with the keyboard. Sets script and the prompter's parts.
    void startShow()
    {
        editor->BeginPrompting();
        script = editor->Script();
        ASSERT_TRUE(script && script->Prompter());
        QWidget* prompter = dynamic_cast<QWidget*>(script->Prompter());
        ASSERT_NE(prompter, nullptr);
        openGL = dynamic_cast<winPrompterFullScreen*>(prompter);
        direct = dynamic_cast<winPrompterFullScreenDirect*>(prompter);
        ASSERT_TRUE(GetParam().openGL ? openGL != nullptr : direct != nullptr);
        container = openGL ? openGL->ccPrompter() : direct->ccPrompter();
        ASSERT_TRUE(QTest::qWaitFor([this] { return shown(); }, 30000))
            << "the prompter came up and took the keyboard: " << state();
        ASSERT_FALSE(container->oPrompter().IsRunning());
        ASSERT_TRUE(container->oPrompter().ShowControls);
    }

    // The editor in front with a script of that many paragraphs, the caret
    // at its start.
    // placeEditor false: the editor stays where the window manager put it.
    void writeScript(int paragraphs, bool placeEditor = true)
    {
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        editor = onlyEditor();
        ASSERT_NE(editor, nullptr);
        if (placeEditor)
            editor->setGeometry(100, 80, 900, 600);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
        fill(editor, paragraphs);
        editor->raise();
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    }

    // A script of that many paragraphs in the editor window, the caret at its start.
    static void fill(winScriptEditor* window, int paragraphs)
    {
        Text words;
        static const char* const vocabulary[] = {"a", "sea", "run", "came", "over", "our", "nervous", "crew", "mean",
                                                 "voice", "was", "near", "canoe", "mower", "vase", "coin"};
        for (int p = 0; p < paragraphs; ++p) {
            for (int i = 0; i < 40; ++i)
                words += TextUtil::fromUtf8(std::string(vocabulary[(p * 7 + i) % 16]) + " ");
            words += U"\r";
        }
        window->setText(words);
        window->RefreshScript();
        window->getDoc()->setInsertionPoint(0, 0, true);
    }

    // The prompter window that plays.
    IPrompterWindow* prompterWindow() const
    {
        if (openGL)
            return openGL.data();
        return direct.data();
    }

    // What the operator sees and presses: the output window's surface, or
    // the direct window's canvas.
    QWidget* stripWidget() const { return outputOf(prompterWindow()); }

    // The prompter shows the script, its frames rest and it has the keyboard.
    bool shown() const { return OnAirShow::shown(prompterWindow()); }

    // What stands in the way, when a wait ends without the prompter ready.
    std::string state() const
    {
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* active = QApplication::activeWindow();
        return std::string("modal ") + (modal ? modal->metaObject()->className() : "none") + ", progress "
               + (ScriptLoad::progressWindow() ? "shown" : "none") + ", building "
               + (container && container->Building() ? "yes" : "no") + ", timer "
               + (container && container->Timer() ? "yes" : "no") + ", resting "
               + (container && container->AnimationResting() ? "yes" : "no") + ", active window "
               + (active ? active->objectName().toStdString() + "/" + active->metaObject()->className() : "none");
    }

    // Opens the strip's dialog of that button and leaves it with Escape; the
    // prompter is then shown again with the keyboard.
    void escapeStripDialog(const clsPrompterControl* button)
    {
        QTest::mouseClick(stripWidget(), Qt::LeftButton, Qt::NoModifier, middleOf(button));
        QDialog* dialog = waitForDialog<QDialog>();
        ASSERT_NE(dialog, nullptr);
        QTest::keyClick(dialog, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget() && shown(); }, 30000))
            << "the prompter came back with the keyboard: " << state();
    }

    // The modal dialog of that type, once it is shown and active.
    template <class D>
    D* waitForDialog()
    {
        D* dialog = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
                return dialog && dialog->isActiveWindow();
            },
            10000));
        return dialog;
    }

    winScriptEditor* editor = nullptr;
    std::shared_ptr<clsScript> script;
    QPointer<winPrompterFullScreen> openGL;
    QPointer<winPrompterFullScreenDirect> direct;
    QPointer<ccScriptPrompter> container;
};

TEST_P(SettingsOnAirTest, AFontScaleFromTheStripReachesBothScreensAndTheShowGoesOn)
{
    // 500 paragraphs, restyled slowly enough for the progress window.
    ccScriptPrompter::restyleStepHook() = slowStep;
    prompt(500);
    if (HasFatalFailure())
        return;
    clsPrompter& engine = container->oPrompter();

    const int strip = engine.ControlsHeight();
    const QString name = QLatin1String(GetParam().name);
    const int operatorBefore =
        medianHeight(lineHeights(screenShot(operatorScreen(), QStringLiteral("onair-%1-operator-before").arg(name)), strip + 4));
    const int talentBefore =
        medianHeight(lineHeights(screenShot(talentScreen(), QStringLiteral("onair-%1-talent-before").arg(name)), 4));
    ASSERT_GT(operatorBefore, 8) << "text on the operator's screen";
    ASSERT_GT(talentBefore, 8) << "text on the talent's screen";

    // The strip's settings button, pressed and released as a mouse does.
    clsPrompterToolbar* toolbar = engine.Toolbar();
    ASSERT_NE(toolbar, nullptr);
    QTest::mouseClick(stripWidget(), Qt::LeftButton, Qt::NoModifier, middleOf(toolbar->SettingsButton()));
    winPreferences* preferences = waitForDialog<winPreferences>();
    ASSERT_NE(preferences, nullptr) << "the settings opened from the strip";

    // Style tab, font scale 60 %, OK.
    QTabWidget* tabs = preferences->tbPrefs();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i).contains(QStringLiteral("Style")))
            tabs->setCurrentIndex(i);
    QComboBox* scale = preferences->cboPrompterSize();
    ASSERT_TRUE(scale->isVisible());
    const int sixty = scale->findText(QStringLiteral("60%"));
    ASSERT_GE(sixty, 0);
    scale->setCurrentIndex(sixty);
    QTest::mouseClick(preferences->ZRB_ccOKCancel1()->OkButton(), Qt::LeftButton);

    // The restyling runs with its progress window; then the show goes on.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !QApplication::activeModalWidget() && !ScriptLoad::progressWindow() && shown(); }, 60000))
        << "the prompter came back with the keyboard: " << state();
    EXPECT_TRUE(container->ProgressShown()) << "the script is long enough to need a progress window";
    EXPECT_EQ(ZRB_Preferences::IntegerValue("PrompterFontSize", 0), 60);
    // The window manager has handed out the activation and stacked the
    // windows: a moment of the event loop for what it sends after.
    QTest::qWait(300);
    ASSERT_TRUE(shown()) << "the prompter kept the keyboard: " << state();

    // One prompter window on each screen.
    const std::map<QScreen*, int> windows = displayWindowsPerScreen();
    EXPECT_EQ(windows.size(), 2u);
    for (const auto& [screen, n] : windows)
        EXPECT_EQ(n, 1) << (screen ? screen->name().toStdString() : std::string("off every screen"));

    // Both screens show the smaller text.
    const auto settled = [&](QScreen* screen, int top, int before, const QString& shot) {
        int after = 0;
        (void)QTest::qWaitFor(
            [&] {
                after = medianHeight(lineHeights(screenShot(screen, shot), top));
                return after > 0 && after < before * 0.8;
            },
            10000);
        return after;
    };
    const int operatorAfter =
        settled(operatorScreen(), strip + 4, operatorBefore, QStringLiteral("onair-%1-operator-after").arg(name));
    const int talentAfter = settled(talentScreen(), 4, talentBefore, QStringLiteral("onair-%1-talent-after").arg(name));
    EXPECT_NEAR(double(operatorAfter) / operatorBefore, 0.6, 0.15)
        << "operator's lines " << operatorBefore << " px before, " << operatorAfter << " px after";
    EXPECT_NEAR(double(talentAfter) / talentBefore, 0.6, 0.15)
        << "talent's lines " << talentBefore << " px before, " << talentAfter << " px after";

    // The keyboard reaches the prompter: Space runs and pauses it, as the
    // focus window gets the keys.
    EXPECT_TRUE(spaceRunsAndPauses(engine));

    // Esc stops the started prompter, Esc again goes back to the editor.
    keyToFocus(Qt::Key_Escape);
    EXPECT_FALSE(engine.IsStarted());
    keyToFocus(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !script->Prompter() && editor->isVisible(); }, 10000));
    EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
}

// The pointer rests on the strip's settings or fit-to-time button (its
// tooltip shows), clicks it, and the dialog ends with OK or Cancel: no
// tooltip comes back, nor waits to, though the pointer stays where it
// was (on the OpenGL path a new output window opens under it); the next
// rest on a button shows that button's tooltip.
TEST_P(SettingsOnAirTest, NoStripTooltipAfterADialogUntilThePointerRestsOnAButtonAgain)
{
    prompt(40);
    if (HasFatalFailure())
        return;
    clsPrompterToolbar* toolbar = container->oPrompter().Toolbar();
    ASSERT_NE(toolbar, nullptr);
    const auto tooltipWaiting = [toolbar] {
        for (const auto& control : toolbar->Controls())
            if (control->TooltipPending())
                return true;
        return false;
    };
    struct DialogCase {
        const char* name;
        clsPrompterControl* button;
        std::function<void()> end; // ends the dialog that the button opened
    };
    const DialogCase cases[] = {
        {"fit to time, OK", toolbar->FitToTimeButton(),
         [this] {
             if (winTime* dialog = waitForDialog<winTime>())
                 QTest::mouseClick(dialog->ZRB_ccOKCancel1()->OkButton(), Qt::LeftButton);
         }},
        {"settings, OK", toolbar->SettingsButton(),
         [this] {
             if (winPreferences* dialog = waitForDialog<winPreferences>())
                 QTest::mouseClick(dialog->ZRB_ccOKCancel1()->OkButton(), Qt::LeftButton);
         }},
        {"settings, Cancel", toolbar->SettingsButton(),
         [this] {
             if (winPreferences* dialog = waitForDialog<winPreferences>())
                 QTest::mouseClick(dialog->ZRB_ccOKCancel1()->CancelButton(), Qt::LeftButton);
         }},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer comes to rest on the button: its tooltip shows.
        const QPoint at = middleOf(c.button);
        QCursor::setPos(stripWidget()->mapToGlobal(at));
        QTest::mouseMove(stripWidget(), at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return toolbar->Tooltip() == c.button->ToolTip(); }, 10000));

        QTest::mouseClick(stripWidget(), Qt::LeftButton, Qt::NoModifier, at);
        c.end();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget() && shown(); }, 30000))
            << "the prompter came back with the keyboard: " << state();
        // Longer than a tooltip's wait: whatever the windows heard meanwhile
        // (a new window under the pointer) had its time to start one.
        QTest::qWait(1500);
        EXPECT_TRUE(toolbar->Tooltip().empty()) << "tooltip \"" << QString::fromStdU32String(toolbar->Tooltip()).toStdString()
                                                << "\" after the dialog";
        EXPECT_FALSE(tooltipWaiting()) << "a tooltip waits to show after the dialog";

        // The pointer rests on a button again: its tooltip.
        const QPoint play = middleOf(toolbar->PlayButton());
        QCursor::setPos(stripWidget()->mapToGlobal(play));
        QTest::mouseMove(stripWidget(), play);
        EXPECT_TRUE(QTest::qWaitFor([&] { return toolbar->Tooltip() == toolbar->PlayButton()->ToolTip(); }, 10000));
        // Off the strip: the tooltip goes.
        const QPoint below(400, 300);
        QCursor::setPos(stripWidget()->mapToGlobal(below));
        QTest::mouseMove(stripWidget(), below);
        EXPECT_TRUE(QTest::qWaitFor([&] { return toolbar->Tooltip().empty(); }, 10000));
    }
    EXPECT_FALSE(container->oPrompter().IsRunning()) << "the dialogs left the prompter paused";
}

// A window manager hands the activation on by rules of its own when a
// dialog ends; with two windows ending at once (a long restyle's progress
// window, then the preferences) it may hand it to the talent window. Here
// the talent window is activated the moment the dialog goes, as such a
// window manager would: the operator's window takes the keyboard back all
// the same, and keeps it.
TEST_P(SettingsOnAirTest, TheOperatorsWindowTakesTheKeyboardBackWhenADialogEndsWhateverTheWindowManagerDoes)
{
    prompt(40);
    if (HasFatalFailure())
        return;
    QWidget* talent = openGL ? static_cast<QWidget*>(openGL->TalentScreen()) : direct->TalentScreen();
    ASSERT_NE(talent, nullptr);
    clsPrompterToolbar* toolbar = container->oPrompter().Toolbar();
    ASSERT_NE(toolbar, nullptr);

    // Activates the talent window as the watched dialog is hidden.
    struct HandToTalent : QObject {
        QWidget* talent;
        explicit HandToTalent(QWidget* t) : talent(t) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Hide)
                talent->activateWindow();
            return false;
        }
    } handToTalent(talent);

    struct DialogCase {
        const char* name;
        clsPrompterControl* button;
        bool ok;
    };
    const DialogCase cases[] = {
        {"settings, OK", toolbar->SettingsButton(), true},
        {"settings, Cancel", toolbar->SettingsButton(), false},
        {"fit to time, Cancel", toolbar->FitToTimeButton(), false},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(stripWidget(), Qt::LeftButton, Qt::NoModifier, middleOf(c.button));
        QDialog* dialog = waitForDialog<QDialog>();
        ASSERT_NE(dialog, nullptr);
        dialog->installEventFilter(&handToTalent);
        if (c.ok)
            QTest::mouseClick(dynamic_cast<winPreferences*>(dialog)->ZRB_ccOKCancel1()->OkButton(), Qt::LeftButton);
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget() && shown(); }, 15000))
            << "the operator's window took the keyboard back: " << state();
        // What the window manager sends after has come and gone.
        QTest::qWait(300);
        EXPECT_TRUE(shown()) << "the operator's window kept the keyboard: " << state();
    }
    // The keys reach the prompter.
    EXPECT_TRUE(spaceRunsAndPauses(container->oPrompter()));
}

// While the text runs the strip greys its settings and fit-to-time buttons
// (a press on them opens nothing), and gives them back once it rests: the
// same on both paths, as the operator's screen shows it.
TEST_P(SettingsOnAirTest, TheStripGreysItsDialogButtonsWhileTheTextRuns)
{
    prompt(40);
    if (HasFatalFailure())
        return;
    clsPrompter& engine = container->oPrompter();
    clsPrompterToolbar* toolbar = engine.Toolbar();
    ASSERT_NE(toolbar, nullptr);
    const std::vector<clsPrompterButton*> buttons{toolbar->SettingsButton(), toolbar->FitToTimeButton()};
    // Pixels of the disabled icons' flat grey where the two buttons stand
    // on the operator's screen.
    const auto greyIconPixels = [&](const QString& shot) {
        const QImage image = screenShot(operatorScreen(), shot);
        const QPoint origin = stripWidget()->mapToGlobal(QPoint(0, 0)) - operatorScreen()->geometry().topLeft();
        int n = 0;
        for (const clsPrompterButton* b : buttons)
            for (int y = b->Top(); y < b->Top() + b->Height(); ++y)
                for (int x = b->Left(); x < b->Left() + b->Width(); ++x)
                    n += (image.pixel(origin.x() + x, origin.y() + y) & 0xFFFFFF) == 0x7D7D7D;
        return n;
    };
    const QString name = QLatin1String(GetParam().name);
    for (const clsPrompterButton* b : buttons)
        EXPECT_TRUE(b->Enabled());
    EXPECT_EQ(greyIconPixels(QStringLiteral("strip-%1-resting").arg(name)), 0);

    keyToFocus(Qt::Key_Space);
    ASSERT_TRUE(engine.IsRunning());
    int grey = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            grey = greyIconPixels(QStringLiteral("strip-%1-running").arg(name));
            return grey > 100;
        },
        10000))
        << grey << " grey pixels on the running strip's dialog buttons";
    for (const clsPrompterButton* b : buttons)
        EXPECT_FALSE(b->Enabled());
    QTest::mouseClick(stripWidget(), Qt::LeftButton, Qt::NoModifier, middleOf(toolbar->SettingsButton()));
    QTest::mouseClick(stripWidget(), Qt::LeftButton, Qt::NoModifier, middleOf(toolbar->FitToTimeButton()));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a greyed button opened a dialog";
    EXPECT_TRUE(engine.IsRunning());

    keyToFocus(Qt::Key_Space);
    ASSERT_FALSE(engine.IsRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return greyIconPixels(QStringLiteral("strip-%1-paused").arg(name)) == 0; },
                                10000));
    for (const clsPrompterButton* b : buttons)
        EXPECT_TRUE(b->Enabled());
}

// The editor, hidden while a dialog opened from the full-screen strip
// stood, comes back where and as large as it was when prompting ends.
TEST_P(SettingsOnAirTest, TheEditorComesBackWhereItWasAfterAStripDialog)
{
    // Put elsewhere behind Qt's back, as the user does with the window
    // manager: Qt takes the place as one it did not choose.
    writeScript(40, false);
    if (HasFatalFailure())
        return;
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        ASSERT_TRUE(x11 && x11->connection());
        const uint32_t at[] = {101, 52};
        xcb_configure_window(x11->connection(), static_cast<xcb_window_t>(editor->winId()),
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, at);
        xcb_flush(x11->connection());
        const QPoint before = editor->pos();
        EXPECT_TRUE(QTest::qWaitFor([&] { return editor->pos() != before; }, 5000));
    }
    prompt(40, false);
    if (HasFatalFailure())
        return;
    const QPoint place = editor->pos();
    const QSize size = editor->size();
    clsPrompterToolbar* toolbar = container->oPrompter().Toolbar();
    ASSERT_NE(toolbar, nullptr);
    for (clsPrompterControl* button : {static_cast<clsPrompterControl*>(toolbar->SettingsButton()),
                                       static_cast<clsPrompterControl*>(toolbar->FitToTimeButton())}) {
        escapeStripDialog(button);
        if (HasFatalFailure())
            return;
    }
    keyToFocus(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !script->Prompter() && editor->isVisible(); }, 10000));
    EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
    // What the window manager does with the window shown again has arrived.
    QTest::qWait(300);
    EXPECT_EQ(editor->pos(), place) << "editor at " << editor->pos().x() << "," << editor->pos().y() << ", was at "
                                    << place.x() << "," << place.y();
    EXPECT_EQ(editor->size(), size);
}

// Two editor windows, the second made by File > New (placed among the
// editors by its frame's corner, before it first showed): after a show from
// either that opened a strip dialog (which hides the show's editor until
// the show ends), both stand where they stood, as large as they were.
TEST_P(SettingsOnAirTest, EveryEditorWindowComesBackWhereItWasAfterAStripDialog)
{
    writeScript(10);
    if (HasFatalFailure())
        return;
    winScriptEditor* first = editor;
    app->ScriptManager().FileNewAction();
    ASSERT_EQ(app->ScriptManager().ScriptList().ItemCount(), 2);
    auto* second = dynamic_cast<winScriptEditor*>(app->ScriptManager().ScriptList().Item(1)->Editor());
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second));
    fill(second, 10);
    ASSERT_TRUE(QTest::qWaitForWindowActive(second));
    for (winScriptEditor* window : {first, second})
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->tmrStart->mode() == Timer::Mode::Off; }, 10000));
    const QRect places[] = {first->geometry(), second->geometry()};

    for (winScriptEditor* from : {second, first}) {
        SCOPED_TRACE(from == first ? "from the first editor" : "from the second editor");
        editor = from;
        ASSERT_TRUE(bringToFront(from));
        startShow();
        if (HasFatalFailure())
            return;
        clsPrompterToolbar* toolbar = container->oPrompter().Toolbar();
        ASSERT_NE(toolbar, nullptr);
        escapeStripDialog(toolbar->SettingsButton());
        if (HasFatalFailure())
            return;
        keyToFocus(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !script->Prompter() && from->isVisible(); }, 10000));
        EXPECT_TRUE(QTest::qWaitForWindowActive(from));
        // Once what the window manager does with the windows shown again
        // has arrived, both stand at their places.
        const auto atTheirPlaces = [&] { return first->geometry() == places[0] && second->geometry() == places[1]; };
        EXPECT_TRUE(QTest::qWaitFor(atTheirPlaces, 5000));
        for (int i = 0; i < 2; ++i) {
            const QRect now = (i == 0 ? first : second)->geometry();
            EXPECT_EQ(now, places[i]) << (i == 0 ? "first" : "second") << " editor at " << now.x() << "," << now.y()
                                      << " " << now.width() << " x " << now.height() << ", was at " << places[i].x()
                                      << "," << places[i].y();
        }
    }
}

// The windowed prompter opens where and as large as the last one closed,
// its frame wholly on a screen, also when what was kept lies partly off
// every screen or is larger than the screen.
TEST_P(SettingsOnAirTest, TheWindowedPrompterOpensWhereAndAsLargeAsItWasClosed)
{
    ZRB_Preferences::setBooleanValue("FullScreenMode", false);
    writeScript(40);
    if (HasFatalFailure())
        return;
    const auto open = [&]() -> QWidget* {
        editor->raise();
        editor->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
        editor->BeginPrompting();
        script = editor->Script();
        auto* w = script ? dynamic_cast<QWidget*>(script->Prompter()) : nullptr;
        EXPECT_NE(w, nullptr);
        if (w) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        return w;
    };
    const auto close = [&] {
        keyToFocus(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !script->Prompter(); }, 10000));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // Its frame wholly inside one screen's free area.
    const auto whollyOnAScreen = [](const QWidget* w) {
        for (const QScreen* s : QGuiApplication::screens())
            if (s->availableGeometry().contains(w->frameGeometry()))
                return true;
        return false;
    };

    QWidget* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), GetParam().openGL ? "winPrompter" : "winPrompterDirect");
    EXPECT_TRUE(QTest::qWaitFor([&] { return whollyOnAScreen(w); }, 5000)) << "the first one";

    // The user puts it elsewhere, larger.
    const QPoint place(230, 140);
    const QSize size(760, 420);
    w->move(place);
    w->resize(size);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->pos() == place && w->size() == size; }, 5000));
    close();
    w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->pos() == place && w->size() == size; }, 5000))
        << "opened at " << w->pos().x() << "," << w->pos().y() << " " << w->width() << " x " << w->height();
    close();

    // Kept partly below the screen's edge, or larger than the screen.
    const QRect free = operatorScreen()->availableGeometry();
    const QRect kept[] = {QRect(free.right() - 618, free.bottom() - 466 + 17, 618, 466),
                          QRect(free.left() - 40, free.top() + 10, free.width() + 300, free.height() + 200)};
    for (const QRect& k : kept) {
        ZRB_Preferences::setIntegerValue("PrompterWindowLeft", k.left());
        ZRB_Preferences::setIntegerValue("PrompterWindowTop", k.top());
        ZRB_Preferences::setIntegerValue("PrompterWindowWidth", k.width());
        ZRB_Preferences::setIntegerValue("PrompterWindowHeight", k.height());
        w = open();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return whollyOnAScreen(w); }, 5000))
            << "kept " << k.x() << "," << k.y() << " " << k.width() << " x " << k.height() << ": frame at "
            << w->frameGeometry().x() << "," << w->frameGeometry().y() << " " << w->frameGeometry().width() << " x "
            << w->frameGeometry().height();
        close();
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, SettingsOnAirTest,
                         ::testing::Values(ShowCase{"opengl", true}, ShowCase{"direct", false}), showCaseName);

} // namespace
