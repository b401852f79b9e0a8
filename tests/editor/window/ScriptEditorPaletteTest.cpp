// The editor's Setup palette: what each button stores, announces and makes
// the mini prompter do, and the speed slider in both directions.

#include "CloseEditors.h"
#include "app/files/VelorinFileTypes.h"
#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/ScriptWindows.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "app/scripts/mPrompter.h"
#include "app/settings/ZRB_Preferences.h"
#include "editor/controls/ccMiniSlider.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/search/winScriptMarkupColor.h"
#include "editor/util/EditorPopupMenu.h"
#include "editor/window/winScriptEditor.h"
#include "prompter/windows/ccPrompterDirect.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/engine/clsPrompter.h"

#include <QApplication>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// The real mini prompter, counting what the palette asks of it.
class PaletteMiniPrompter : public ccPrompterDirect {
public:
    using ccPrompterDirect::ccPrompterDirect;
    // Counts the call, then hands it to the base class, so the real mini prompter still loads the
    // script while the test can tell how often it was asked.
    void DisplayScript(const std::shared_ptr<clsScript>& script, const std::shared_ptr<FTDocument>& document) override
    {
        ++displays;
        ccPrompterDirect::DisplayScript(script, document);
    }
    void Reload() override
    {
        ++reloads;
        ccPrompterDirect::Reload();
    }
    void ChangeSpeed(double value) override
    {
        // Records the value exactly as it arrives, before the base class decides what to do with
        // it. A 0 is therefore listed here even though the engine keeps its old factor.
        speeds.push_back(value);
        ccPrompterDirect::ChangeSpeed(value);
    }
    int displays = 0;
    int reloads = 0;
    std::vector<double> speeds;
};

// An open prompter window as far as the slider sees it.
class PaletteSpeedWindow : public IPrompterWindow {
public:
    void AdvancePrompter(double) override {}
    // The one call that leaves a trace. The slider tests compare this list with the mini
    // prompter's to see which of the two was told.
    void ChangeSpeed(double value) override { speeds.push_back(value); }
    void Close() override {}
    void DisplayScript(const std::shared_ptr<clsScript>&, const std::shared_ptr<FTDocument>&) override {}
    void PausePrompting() override {}
    void PositionControls() override {}
    void Reload() override {}
    void Render() override {}
    void ResetDisplay() override {}
    void Show() override {}
    void ShowFitToTime() override {}
    void ShowSettings() override {}
    std::vector<double> speeds;
};

// The follow-up expected after a click. Display means exactly one DisplayScript and no Reload,
// Reload the reverse, and Nothing means neither.
enum class PaletteFollow { Nothing, Display, Reload };

// A stored integer, double or boolean as text; "-" when the key is missing.
std::string paletteStoredInt(const char* key)
{
    // -7777 is passed as the default, so getting it back means the key is absent. It has to stay a
    // number that no row stores; -1, for instance, is a real stored value in the cue rows.
    const int32_t a = ZRB_Preferences::IntegerValue(key, -7777);
    return a == -7777 ? "-" : std::to_string(a);
}
std::string paletteStoredDouble(const char* key)
{
    const double a = ZRB_Preferences::DoubleValue(key, -7777);
    // QString::number drops trailing zeros and keeps six significant digits, so a stored 2.0
    // compares as "2" and 2.5 as "2.5".
    return a == -7777 ? "-" : QString::number(a).toStdString();
}
std::string paletteStoredBool(const char* key)
{
    // A boolean has no spare value to mark a missing key, so it is read twice with opposite
    // defaults. A stored key gives the same answer both times; a missing one echoes false, then
    // true, and yields "-".
    const bool a = ZRB_Preferences::BooleanValue(key, false);
    const bool b = ZRB_Preferences::BooleanValue(key, true);
    return a != b ? "-" : (a ? "true" : "false");
}

// Builds a fresh manager, editor and mini prompter for each test and replaces the popup menu and
// the colour dialog with scripted answers. The hooks are global and capture this fixture, so the
// destructor has to take every one of them off again.
class PaletteTest : public ::testing::Test {
protected:
    PaletteTest()
    {
        // The store is emptied first, so the editor created in SetUp starts from default settings
        // and not from what an earlier test left behind.
        ZRB_Preferences::Reset();
        VelorinFileTypes::initialize();
        winScriptEditor::registerFactory();
        // Every announcement reaches the editor's PreferencesChanged, which
        // places the standby window: that counts the announcements.
        mPrompter::setStandByHooks([this](QWidget*) { ++announced; }, [] {});
        // Stands in for a popup: keeps the items for captions() and checkedItem(), then answers at
        // once. An index picks that item, an empty answer means the menu was dismissed.
        EditorPopupMenu::setShower([this](QWidget*, const std::vector<EditorPopupItem>& items) {
            shown = items;
            return answer;
        });
        // The colour parameter works both ways. On entry it holds the preselected colour, which is
        // saved in offered before a choice overwrites it; the return value tells whether the
        // choice was confirmed.
        winScriptMarkupColor::setColorChooser([this](Color& colour, const QString& prompt) {
            offered = colour;
            prompts.push_back(prompt);
            if (chosenColour)
                colour = *chosenColour;
            return chosenColour.has_value();
        });
    }

    ~PaletteTest() override
    {
        // The tests hand the script a prompter window that lives on the test body's stack. It is
        // gone by now, so the pointer is dropped before closing the editors could lead to it.
        if (script)
            script->setPrompter(nullptr);
        closeEveryEditor(manager);
        // Widgets released with deleteLater are destroyed here, while the manager and the hooks
        // they may still use exist. Clearing the hooks first would turn that order round.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ScriptWindows::setEditorFactory({});
        // These hooks outlive the fixture. Left in place, the next announcement or menu would call
        // into a destroyed object.
        mPrompter::setStandByHooks({}, {});
        EditorPopupMenu::setShower({});
        winScriptMarkupColor::setColorChooser({});
        winScriptEditor::ShowControlSettings = {};
        ZRB_Preferences::Reset();
    }

    // This is done in SetUp because the ASSERT macros return from the function, which a
    // constructor does not allow. A fatal failure here also keeps the test body from running with
    // null pointers.
    void SetUp() override
    {
        manager.FileNewAction();
        ASSERT_EQ(manager.ScriptList().ItemCount(), 1);
        editor = dynamic_cast<winScriptEditor*>(manager.ScriptList().Item(0)->Editor());
        ASSERT_TRUE(editor);
        script = editor->Script();
        ASSERT_TRUE(script);
        editor->setText(U"The first line of the evening news.\rAnd a second one.");
        // The mini prompter lives on the Setup page, as the editor makes it.
        mini = new PaletteMiniPrompter(editor->ppMain->widget(2));
        mini->setGeometry(10, 77, 1025, 366);
        // The editor reaches the mini prompter through this link on the script; the slider test
        // cuts it to show that nothing is passed on without it.
        script->MiniPrompter = mini;
        // Binds the command to a counter. The toggle test reads it to see that FullScreenMode asks
        // for a UI update and the other settings do not.
        editor->setCommand(QStringLiteral("UpdateUI"), [this] { ++updates; });
        // Comes last, so whatever opening the editor and setting its text counted or stored does
        // not leak into the test.
        reset();
    }

    // Clears the counts and the store (the window stays).
    void reset()
    {
        // answer, chosenColour and offered are left alone, so a test that loops over rows has to
        // set its own choice for each row.
        ZRB_Preferences::Reset();
        announced = 0;
        updates = 0;
        mini->displays = 0;
        mini->reloads = 0;
        mini->speeds.clear();
        shown.clear();
        prompts.clear();
    }

    // Runs the button's action directly, without a mouse event. The tests for disabled buttons go
    // through the editor's commands instead, where the handler itself has to refuse.
    void click(clsEditorPictureButton* button) { button->action(button); }

    void expectFollow(PaletteFollow follow, const std::string& where)
    {
        // Both counters are checked every time, so a redraw done in addition to the expected one
        // fails as well. The counts must have been cleared just before the click.
        EXPECT_EQ(mini->displays, follow == PaletteFollow::Display ? 1 : 0) << where;
        EXPECT_EQ(mini->reloads, follow == PaletteFollow::Reload ? 1 : 0) << where;
    }

    std::vector<QString> captions() const
    {
        std::vector<QString> out;
        for (const auto& item : shown)
            out.push_back(item.caption);
        return out;
    }
    int checkedItem() const
    {
        // Returns the index of the marked item, or -1 if none is marked. A second mark is reported
        // as a failure but does not stop the loop, so the last one is returned.
        int checked = -1;
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i].checked) {
                EXPECT_EQ(checked, -1) << "more than one item is marked";
                checked = static_cast<int>(i);
            }
        return checked;
    }

    // Declared before script, so it is destroyed after the fixture has let go of its share of the
    // script.
    clsScriptManager manager;
    // Not owned here. It is valid from SetUp until the destructor closes the editors.
    winScriptEditor* editor = nullptr;
    std::shared_ptr<clsScript> script;
    PaletteMiniPrompter* mini = nullptr;
    int announced = 0;
    int updates = 0;
    // Index of the item the next menu will return; empty stands for a dismissed menu.
    std::optional<int> answer;
    std::vector<EditorPopupItem> shown;
    std::optional<Color> chosenColour;
    Color offered;
    std::vector<QString> prompts;
};

TEST_F(PaletteTest, TogglesStoreTheOppositeOfWhatTheSettingReadsAnnounceItAndFollowUp)
{
    using Button = clsEditorPictureButton* winScriptEditor::*;
    // defaultValue is what the setting reads while its key is missing, and it differs from key to
    // key. The first click must store its opposite: VerticalMirror reads false and becomes true,
    // ShowTimer reads true and becomes false.
    const struct {
        Button button;
        const char* key;
        bool defaultValue;
        PaletteFollow follow;
        bool updatesUI;
    } rows[] = {
        {&winScriptEditor::btnVertical, "VerticalMirror", false, PaletteFollow::Reload, false},
        // Never stored, it reads true: the first click stores false.
        {&winScriptEditor::btnHorizontal, "HorizontalMirror", true, PaletteFollow::Reload, false},
        {&winScriptEditor::btnFullScreen, "FullScreenMode", true, PaletteFollow::Nothing, true},
        {&winScriptEditor::btnDualScreen, "DualScreenMode", true, PaletteFollow::Nothing, false},
        {&winScriptEditor::btnShowTimer, "ShowTimer", true, PaletteFollow::Display, false},
        {&winScriptEditor::btnLooping, "ContinuousLoop", false, PaletteFollow::Display, false},
    };
    for (const auto& row : rows) {
        reset();
        clsEditorPictureButton* button = editor->*row.button;
        // Two clicks take the setting away from its default and back. Announcements and UI updates
        // add up over both, so they are compared with n, while the mini prompter's counts are
        // cleared for each click.
        for (int n = 1; n <= 2; ++n) {
            const std::string where = std::string(row.key) + " click " + std::to_string(n);
            const bool expected = n == 1 ? !row.defaultValue : row.defaultValue;
            mini->displays = mini->reloads = 0;
            click(button);
            EXPECT_EQ(paletteStoredBool(row.key), expected ? "true" : "false") << where;
            EXPECT_EQ(button->Value(), expected) << where;
            EXPECT_EQ(announced, n) << where;
            expectFollow(row.follow, where);
            EXPECT_EQ(updates, row.updatesUI ? n : 0) << where;
        }
        // A disabled button ignores the click.
        button->setEnabled(false);
        // The command exists and is found, hence true, but its handler must do nothing. The store
        // still holds the value of the second click and the announcements stay at 2.
        EXPECT_TRUE(editor->runCommand(button->objectName() + QStringLiteral("_Action")));
        EXPECT_EQ(paletteStoredBool(row.key), row.defaultValue ? "true" : "false") << row.key;
        EXPECT_EQ(announced, 2) << row.key;
        button->setEnabled(true);
    }
}

TEST_F(PaletteTest, DualScreenBringsTheWindowBackOnlyWhenSwitchedOn)
{
    // Switched off first, so a running timer afterwards can only come from the click.
    editor->tmrFocus->setMode(Timer::Mode::Off);
    click(editor->btnDualScreen);  // true by default: now off
    EXPECT_EQ(editor->tmrFocus->mode(), Timer::Mode::Off);
    click(editor->btnDualScreen);
    // The second click stores true and starts the focus timer for a single shot; the first click
    // left it off.
    EXPECT_EQ(editor->tmrFocus->mode(), Timer::Mode::Single);
    EXPECT_EQ(editor->tmrFocus->period(), 5);
}

TEST_F(PaletteTest, MenusMarkTheSettingAndStoreOnlyWhatTheyShould)
{
    const std::vector<QString> spacing = {"1", "1.5", "2", "2.5", "3"};
    const std::vector<QString> margins = {"0", "2", "5", "10", "20", "30", "40", "50", "100"};
    const std::vector<QString> cues = {"None",          "Full-Outline", "Arrow",       "Single-Line",
                                       "Moving Full-Outline", "Moving Arrow", "Moving Single-Line",
                                       "Moving Ball",   "Moving Box",   "Vertical-Line", "Highlight-Word"};
    std::vector<QString> sizes;
    // Twenty entries from 10% to 200%. Index i stands for (i + 1) * 10 percent, so the 9 in the
    // size rows is 100%.
    for (int n = 10; n <= 200; n += 10)
        sizes.push_back(QString::number(n) + "%");
    const std::vector<QString> timer = {"Time elapsed", "Time remaining"};
    // Joins both keys into one text, so "- false" means that ShowTimeElapsed was never stored and
    // ShowTimeRemaining is false.
    const auto timerKeys = [] { return paletteStoredBool("ShowTimeElapsed") + " " + paletteStoredBool("ShowTimeRemaining"); };

    using Button = clsEditorPictureButton* winScriptEditor::*;
    // Choosing the marked item normally stores nothing: with spacing 2 stored, index 2 is marked
    // and picking it leaves everything as it was. A value between the entries, such as 1.25 or a
    // margin of 7, marks nothing (-1), and any choice then counts as a change. An unset cue and a
    // cue of -1 both show as Arrow, and choosing Arrow leaves either one untouched.
    const struct {
        const char* what;
        std::vector<Button> buttons;  // each opens the same menu
        const std::vector<QString>* captions;
        std::function<void()> before;
        std::optional<int> choice;    // none: dismissed
        // The mark as the menu opened, before the choice is applied.
        int marked;
        std::function<std::string()> stored;
        std::string expected;
        int announcements;
        // For the font size this depends on a real change, unlike storing and announcing. Going
        // from 105 to 100 displays the script again, while choosing 100 when the size already
        // reads 100 does not.
        PaletteFollow follow;
    } rows[] = {
        {"spacing 2, choose 2", {&winScriptEditor::btnLineSpacing, &winScriptEditor::btnLineSpacingArrow}, &spacing,
         [] { ZRB_Preferences::setDoubleValue("LineSpacing", 2); }, 2, 2, [] { return paletteStoredDouble("LineSpacing"); },
         "2", 0, PaletteFollow::Nothing},
        {"spacing 1.25, choose 1", {&winScriptEditor::btnLineSpacing, &winScriptEditor::btnLineSpacingArrow},
         &spacing, [] { ZRB_Preferences::setDoubleValue("LineSpacing", 1.25); }, 0, -1,
         [] { return paletteStoredDouble("LineSpacing"); }, "1", 1, PaletteFollow::Display},
        {"spacing unset, choose 2.5", {&winScriptEditor::btnLineSpacing}, &spacing, [] {}, 3, 0,
         [] { return paletteStoredDouble("LineSpacing"); }, "2.5", 1, PaletteFollow::Display},
        {"spacing dismissed", {&winScriptEditor::btnLineSpacing}, &spacing, [] {}, std::nullopt, 0,
         [] { return paletteStoredDouble("LineSpacing"); }, "-", 0, PaletteFollow::Nothing},
        {"cue unset, choose Arrow", {&winScriptEditor::btnCueShape, &winScriptEditor::btnCueShapeArrow}, &cues, [] {},
         2, 2, [] { return paletteStoredInt("PrompterCue"); }, "-", 0, PaletteFollow::Nothing},
        {"cue -1, choose Arrow", {&winScriptEditor::btnCueShape}, &cues,
         [] { ZRB_Preferences::setIntegerValue("PrompterCue", -1); }, 2, 2, [] { return paletteStoredInt("PrompterCue"); },
         "-1", 0, PaletteFollow::Nothing},
        {"cue unset, choose Highlight-Word", {&winScriptEditor::btnCueShapeArrow}, &cues, [] {}, 10, 2,
         [] { return paletteStoredInt("PrompterCue"); }, "10", 1, PaletteFollow::Reload},
        {"margin unset, choose 30", {&winScriptEditor::btnMargins, &winScriptEditor::btnMarginArrow}, &margins, [] {},
         5, 5, [] { return paletteStoredInt("PrompterMargin"); }, "-", 0, PaletteFollow::Nothing},
        {"margin 7, choose 0", {&winScriptEditor::btnMarginArrow}, &margins,
         [] { ZRB_Preferences::setIntegerValue("PrompterMargin", 7); }, 0, -1,
         [] { return paletteStoredInt("PrompterMargin"); }, "0", 1, PaletteFollow::Display},
        // The font size is stored and announced even when it is the marked one.
        {"size unset, choose 100%", {&winScriptEditor::btnFontScale, &winScriptEditor::btnFontScaleArrow}, &sizes,
         [] {}, 9, 9, [] { return paletteStoredInt("PrompterFontSize"); }, "100", 1, PaletteFollow::Nothing},
        {"size 105, choose 100%", {&winScriptEditor::btnFontScale}, &sizes,
         [] { ZRB_Preferences::setIntegerValue("PrompterFontSize", 105); }, 9, -1,
         [] { return paletteStoredInt("PrompterFontSize"); }, "100", 1, PaletteFollow::Display},
        {"size dismissed", {&winScriptEditor::btnFontScaleArrow}, &sizes, [] {}, std::nullopt, 9,
         [] { return paletteStoredInt("PrompterFontSize"); }, "-", 0, PaletteFollow::Nothing},
        // The timer type stores both keys, the marked item too.
        {"timer unset, choose remaining", {&winScriptEditor::btnShowTimerArrow}, &timer, [] {}, 1, 1, timerKeys,
         "false true", 1, PaletteFollow::Display},
        {"timer unset, choose elapsed", {&winScriptEditor::btnShowTimerArrow}, &timer, [] {}, 0, 1, timerKeys,
         "true false", 1, PaletteFollow::Display},
        {"timer remaining off, dismissed", {&winScriptEditor::btnShowTimerArrow}, &timer,
         [] { ZRB_Preferences::setBooleanValue("ShowTimeRemaining", false); }, std::nullopt, 0, timerKeys, "- false",
         0, PaletteFollow::Nothing},
    };
    for (const auto& row : rows)
        for (Button button : row.buttons) {
            const std::string where = std::string(row.what) + " by " + (editor->*button)->objectName().toStdString();
            // The order matters: reset empties the store, before() then puts in the starting
            // value, and the click reads it. before() writes straight to the store, which counts
            // as no announcement.
            reset();
            row.before();
            answer = row.choice;
            click(editor->*button);
            EXPECT_EQ(captions(), *row.captions) << where;
            EXPECT_EQ(checkedItem(), row.marked) << where;
            EXPECT_EQ(row.stored(), row.expected) << where;
            EXPECT_EQ(announced, row.announcements) << where;
            expectFollow(row.follow, where);
        }
}

TEST_F(PaletteTest, DisabledTimerTypeAndFontSizeButtonsOpenNoMenu)
{
    for (clsEditorPictureButton* button : {editor->btnShowTimerArrow, editor->btnFontScale}) {
        reset();
        // A valid choice is waiting, so if a menu did open, its first item would be stored and
        // announced and the test would notice.
        answer = 0;
        button->setEnabled(false);
        editor->runCommand(button->objectName() + QStringLiteral("_Action"));
        EXPECT_TRUE(shown.empty()) << button->objectName().toStdString();
        EXPECT_EQ(announced, 0);
    }
}

TEST_F(PaletteTest, ColourButtonsStoreAConfirmedColourRedrawTheButtonAndFollowUp)
{
    using Button = clsEditorPictureButton* winScriptEditor::*;
    // preselected is the colour the dialog must offer while the key is missing, so each row also
    // pins down that setting's default.
    const struct {
        Button button;
        const char* key;
        const char* prompt;
        uint32_t preselected;
        PaletteFollow follow;
    } rows[] = {
        {&winScriptEditor::btnCueColor, "CueColor", "Cue Color", 0x00FF00, PaletteFollow::Reload},
        {&winScriptEditor::btnPrompterBackColor, "BackgroundColor", "Background Color", 0x000000, PaletteFollow::Reload},
        {&winScriptEditor::btnDefaultFontColor, "StyleColor", "Font Color", 0xC0C0C0, PaletteFollow::Display},
    };
    // Handed in as the default when reading a key. It matches none of the preselected colours, so
    // getting it back proves that nothing was stored.
    const Color missing(0x123456);
    // Differs from all three preselected colours, so finding it on an icon means the button was
    // redrawn with the new choice.
    const Color chosen(0x3366CC);
    // Counts the pixels that match the colour exactly. The mask removes the alpha byte that RGB32
    // fills in, blended edge pixels are not counted, and a missing picture gives 0.
    const auto pixelsOf = [](const Picture* picture, Color colour) {
        int n = 0;
        if (!picture)
            return n;
        const QImage image = picture->image().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == colour.rgb;
        return n;
    };
    for (const auto& row : rows) {
        clsEditorPictureButton* button = editor->*row.button;
        // Cancelled: nothing stored, announced or redrawn.
        reset();
        chosenColour.reset();
        click(button);
        // Comparing the whole list also proves that the dialog was opened exactly once.
        ASSERT_EQ(prompts, std::vector<QString>{QLatin1String(row.prompt)});
        EXPECT_EQ(offered.rgb, row.preselected) << row.key;
        EXPECT_EQ(ZRB_Preferences::ColorValue(row.key, missing), missing) << row.key;
        EXPECT_EQ(announced, 0) << row.key;
        expectFollow(PaletteFollow::Nothing, row.key);
        EXPECT_EQ(pixelsOf(button->Icon(), chosen), 0) << row.key;

        reset();
        chosenColour = chosen;
        click(button);
        EXPECT_EQ(ZRB_Preferences::ColorValue(row.key, missing).rgb, chosen.rgb) << row.key;
        EXPECT_EQ(announced, 1) << row.key;
        expectFollow(row.follow, row.key);
        // More than 10 exact pixels show a filled area without tying the test to its size. The
        // pressed picture is checked too, since it must change along with the normal one.
        EXPECT_GT(pixelsOf(button->Icon(), chosen), 10) << row.key;
        EXPECT_GT(pixelsOf(button->PressedIcon(), chosen), 10) << row.key;
    }
}

TEST_F(PaletteTest, AReportedSpeedMovesTheSliderWithoutGoingBackToThePrompters)
{
    PaletteSpeedWindow window;
    // From here on the script has both a mini prompter and an open window, so a report wrongly
    // sent back would show up in one of the two lists.
    script->setPrompter(&window);
    // Slider at 0: 0.5 shows as 2.5; nobody is told.
    editor->ChangeSpeed(0.5);
    // The slider runs at five times the engine's factor: 0.5 * 5 = 2.5.
    EXPECT_EQ(editor->ccMiniSlider1->Value(), 2.5);
    EXPECT_TRUE(editor->ccMiniSlider1->isEnabled());
    EXPECT_TRUE(mini->speeds.empty());
    EXPECT_TRUE(window.speeds.empty());

    // Slider already at 2.5: the slider is not even set.
    int raised = 0;
    const auto bound = editor->ccMiniSlider1->ValueChanged;
    // Wraps the editor's own handler instead of replacing it, so changes are counted while the
    // editor still reacts as usual.
    editor->ccMiniSlider1->ValueChanged = [&] {
        ++raised;
        bound();
    };
    editor->ChangeSpeed(0.5);
    // 0.5 works out to the 2.5 already shown, so the report ends before the slider raises a
    // change.
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(editor->ccMiniSlider1->Value(), 2.5);

    // The mini prompter's engine reports its factor when it pauses; stopped at
    // the end of the script it reports 0.
    mini->DisplayScript(script, editor->getDoc());
    clsPrompter& engine = mini->ccPrompter()->oPrompter();
    // DisplayScript has to come first: it gives the engine the script through which its report
    // finds the editor.
    ASSERT_EQ(engine.Script(), script);
    for (double factor : {-0.4, 1.0, 0.0}) {
        // Setting the factor alone reports nothing to the editor in this test; Pause sends it. The
        // slider should go to -2, then 5, then 0, each different from the position before it.
        engine.Speed = factor;
        engine.Pause();
        EXPECT_DOUBLE_EQ(editor->ccMiniSlider1->Value(), factor * 5) << factor;
    }
    // The handler did run for each of the three moves, yet both speed lists stay empty. The editor
    // must therefore tell a reported move from one made by the user, or the speed would go back to
    // the prompter it came from.
    EXPECT_EQ(raised, 3);
    EXPECT_TRUE(mini->speeds.empty());
    EXPECT_TRUE(window.speeds.empty());
}

TEST_F(PaletteTest, AMovedSliderGoesToTheMiniPrompterAndTheOpenPrompterWindow)
{
    PaletteSpeedWindow window;
    clsPrompter& engine = mini->ccPrompter()->oPrompter();
    // A starting factor that none of the slider positions below produces, so the next check can
    // only pass if the engine was really changed.
    engine.Speed = 0.3;

    // Without a prompter window only the mini prompter hears it.
    editor->ccMiniSlider1->setValue(4);
    EXPECT_EQ(mini->speeds, std::vector<double>{4});
    // The way back divides by five: slider 4 becomes the factor 0.8, and -2.5 below becomes -0.5.
    EXPECT_DOUBLE_EQ(engine.Speed, 0.8);

    script->setPrompter(&window);
    editor->ccMiniSlider1->setValue(-2.5);
    EXPECT_EQ(mini->speeds, (std::vector<double>{4, -2.5}));
    // The window gets the slider's own value, not the factor, and only the moves made after it was
    // attached; the earlier 4 is missing.
    EXPECT_EQ(window.speeds, std::vector<double>{-2.5});
    EXPECT_DOUBLE_EQ(engine.Speed, -0.5);

    // 0 is passed on, but the mini prompter keeps its factor.
    editor->ccMiniSlider1->setValue(0);
    EXPECT_EQ(window.speeds, (std::vector<double>{-2.5, 0}));
    EXPECT_DOUBLE_EQ(engine.Speed, -0.5);

    // Without a mini prompter neither is told.
    script->MiniPrompter = nullptr;
    // The open window is still attached but gets nothing either, so passing the value on depends
    // on the mini prompter being there. The window keeps its two entries and the mini prompter its
    // three: 4, -2.5 and 0.
    editor->ccMiniSlider1->setValue(1);
    EXPECT_EQ(window.speeds.size(), 2u);
    EXPECT_EQ(mini->speeds.size(), 3u);
}

TEST_F(PaletteTest, ControlSettingsOpensOnlyFromAUsableButton)
{
    std::vector<QWidget*> opened;
    // Calling an empty std::function would throw, so getting past this line shows that the handler
    // checks for an opener first.
    editor->btnControlSettings_Action();  // no opener set: nothing happens
    winScriptEditor::ShowControlSettings = [&](QWidget* parent) { opened.push_back(parent); };
    click(editor->btnControlSettings);
    // The editor itself is passed as the parent for the settings window.
    EXPECT_EQ(opened, std::vector<QWidget*>{editor});
    editor->btnControlSettings->setEnabled(false);
    editor->btnControlSettings_Action();
    // Enabled again before hiding, so in the next call being hidden is the only reason left to
    // refuse.
    editor->btnControlSettings->setEnabled(true);
    editor->btnControlSettings->hide();
    editor->btnControlSettings_Action();
    // Still just the one from the click; neither the disabled nor the hidden button added another.
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace
