// The Preferences dialog in a real window: its five tabs, the defaults of an
// empty store, what OK writes (and what it refuses), opening over a prompter,
// the restart of a frozen full-screen prompter, and Cancel, which gives back
// the key and mouse bindings changed in it.

#include "preferences/winPreferences.h"

#include "ReloadProbe.h"
#include "app/gui/GuiSnap.h"
#include "app/input/mKeys.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/ui/ZRB_ccOKCancel.h"
#include "editor/controls/clsPictureButton.h"
#include "preferences/ccPreferenceControls.h"
#include "preferences/winKeyCode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh fixture, so each one starts from a reset store with a probe that has
// counted nothing yet. A test that needs stored values writes them itself before it calls
// Display().
class PreferencesWindow : public ::testing::Test {
protected:
    PreferencesWindow()
    {
        ZRB_Preferences::Reset();
        // The probe is shown before any dialog exists, so it is already there when an OK sends its
        // broadcast.
        probe.show();
    }
    // The two hooks are static and outlive the test, while the lambdas put in them hold references
    // to test locals and to this fixture's log. They have to be emptied here, or a later test's
    // dialog would call into objects that are gone.
    ~PreferencesWindow() override
    {
        winPreferences::RestartPrompting = nullptr;
        winPreferences::reloadStandbyWindows = nullptr;
        ZRB_Preferences::Reset();
    }
    // Presses the real button, so a test goes through the dialog's own OK handling instead of
    // calling it directly. cancel() does the same for the other button.
    static void ok(winPreferences& w) { QTest::mouseClick(w.ZRB_ccOKCancel1()->OkButton(), Qt::LeftButton); }
    static void cancel(winPreferences& w)
    {
        QTest::mouseClick(w.ZRB_ccOKCancel1()->CancelButton(), Qt::LeftButton);
    }

    // Declared before the probe, which is given its address: members are built in this order and
    // destroyed in reverse, so the log outlives the probe. The hooks in the prompter test append
    // here too, which puts their calls and the broadcast in one sequence.
    QStringList log;
    ReloadProbe probe{&log};
};

// Every key the dialog writes, with the value OK writes for an empty store.
struct Written {
    const char* key;
    // The kind picks both the reader that expectStored() uses and the field that holds the
    // expected value: text for String, number for the other four.
    enum { Bool, Int, Double, String, Colour } kind;
    // One field serves four kinds: 0 or 1 for Bool, the value itself for Int and Double, and the
    // packed rgb for Colour. A double holds all of these integers exactly, so the casts back lose
    // nothing.
    double number;
    const char* text;
};
// OkUnchangedWritesEveryKeyThenBroadcasts compares the store with these rows, and anyStored() uses
// their key names alone. A key that the dialog starts to write needs a row here, or neither check
// will notice it.
const Written kDefaultsWritten[] = {
    {"FullScreenMode", Written::Bool, 1, ""},        {"OverallSpeed", Written::Double, 0.15, ""},
    {"Acceleration", Written::Double, 0.08, ""},     {"OpenGL", Written::Bool, 1, ""},
    {"DualScreenMode", Written::Bool, 1, ""},        {"ShowTimer", Written::Bool, 1, ""},
    {"ShowTimeRemaining", Written::Bool, 1, ""},     {"ShowTimeElapsed", Written::Bool, 0, ""},
    {"ShowProgress", Written::Bool, 0, ""},          {"ContinuousLoop", Written::Bool, 0, ""},
    {"HorizontalMirror", Written::Bool, 1, ""},      {"VerticalMirror", Written::Bool, 0, ""},
    {"StyleFont", Written::String, 0, "Times New Roman"}, {"StyleTextSize", Written::Int, 12, ""},
    {"StyleColor", Written::Colour, 0xC0C0C0, ""},   {"StyleBold", Written::Bool, 0, ""},
    {"StyleItalic", Written::Bool, 0, ""},           {"StyleStrikethrough", Written::Bool, 0, ""},
    {"StyleUnderline", Written::Bool, 0, ""},        {"CueColor", Written::Colour, 0x00FF00, ""},
    {"BackgroundColor", Written::Colour, 0x000000, ""}, {"PrompterFontSize", Written::Int, 100, ""},
    {"PrompterCue", Written::Int, 2, ""},            {"PrompterMargin", Written::Int, 30, ""},
    {"LineSpacing", Written::Double, 1, ""},         {"CustomStandbyImageUse", Written::Bool, 0, ""},
    {"CustomStandbyImageName", Written::String, 0, ""}, {"CustomStandbyImageData", Written::String, 0, ""},
    {"CheckUpdatesAtStartup", Written::Bool, 1, ""},
};

// Whether the store holds the key with the value (read with a default that
// differs from it, so an absent key fails).
void expectStored(const Written& w)
{
    SCOPED_TRACE(w.key);
    switch (w.kind) {
    case Written::Bool:
        // A Bool has no spare value to stand for "absent", so the default is the opposite of what
        // is expected. For a row with 1 the default is false and true is expected; an absent key
        // returns false and fails.
        EXPECT_EQ(ZRB_Preferences::BooleanValue(w.key, w.number == 0), w.number != 0);
        break;
    case Written::Int:
        EXPECT_EQ(ZRB_Preferences::IntegerValue(w.key, -12345), int32_t(w.number));
        break;
    case Written::Double:
        EXPECT_DOUBLE_EQ(ZRB_Preferences::DoubleValue(w.key, -12345), w.number);
        break;
    case Written::String:
        // The default is a word and not an empty string because two rows expect an empty text:
        // that way a key stored as empty passes and a key never written fails.
        EXPECT_EQ(ZRB_Preferences::StringValue(w.key, "absent"), w.text);
        break;
    case Written::Colour:
        EXPECT_EQ(ZRB_Preferences::ColorValue(w.key, Color(0x123456)).rgb, uint32_t(w.number));
        break;
    }
}

// True when at least one key of the table is in the store. It ignores each row's kind and tries
// all the readers with defaults that no row expects, so a result other than the default means
// something was stored. For booleans it reads twice with opposite defaults: an absent key gives
// two different answers, a stored one gives the same answer twice.
bool anyStored()
{
    // Only the table's keys are looked at. Key and mouse bindings are not among them, so bindings
    // set by a test do not make this true.
    for (const Written& w : kDefaultsWritten)
        if (ZRB_Preferences::StringValue(w.key, "absent") != "absent" || ZRB_Preferences::IntegerValue(w.key, -9) != -9 ||
            ZRB_Preferences::BooleanValue(w.key, true) == ZRB_Preferences::BooleanValue(w.key, false) ||
            ZRB_Preferences::DoubleValue(w.key, -9) != -9 ||
            ZRB_Preferences::ColorValue(w.key, Color(0x123456)).rgb != 0x123456)
            return true;
    return false;
}

TEST_F(PreferencesWindow, AnEmptyStoreShowsTheDefaultsOnEveryTab)
{
    winPreferences window;
    window.Display();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.size(), QSize(673, 539));
    EXPECT_TRUE(window.ckFullScreenMode()->isChecked());
    EXPECT_TRUE(window.ckDualScreenMode()->isChecked());
    // Enabled because full screen is checked; the time choice below is enabled because the timer
    // is checked. StoredValuesLoadAndTheEnablingRulesFollowTheBoxes covers the opposite state.
    EXPECT_TRUE(window.ckDualScreenMode()->isEnabled());
    EXPECT_TRUE(window.ckOpenGL()->isChecked());
    EXPECT_TRUE(window.ckHorizontalMirror()->isChecked());
    EXPECT_FALSE(window.ckVerticalMirror()->isChecked());
    EXPECT_TRUE(window.ckShowTimer()->isChecked());
    EXPECT_TRUE(window.rdTimeRemaining()->isChecked());
    EXPECT_TRUE(window.rdTimeRemaining()->isEnabled());
    EXPECT_FALSE(window.rdTimeElapsed()->isChecked());
    EXPECT_EQ(window.cboFont()->currentText(), "Times New Roman");
    EXPECT_EQ(window.cboSize()->currentText(), "12");
    EXPECT_EQ(window.cboPrompterSize()->currentText(), "100%");
    // Both size lists have 200 at the same index; the prompter's list differs in showing a percent
    // sign.
    EXPECT_EQ(window.cboPrompterSize()->itemText(19), "200%");
    EXPECT_EQ(window.cboSize()->itemText(19), "200");
    // Eleven pointers give the valid indexes 0 to 10, the range that the cue cases in a later test
    // probe at both ends.
    EXPECT_EQ(window.pmCuePointer()->count(), 11);
    EXPECT_EQ(window.pmCuePointer()->currentIndex(), 2);
    EXPECT_EQ(window.cboMargin()->currentText(), "30");
    EXPECT_EQ(window.cboLineSpacing()->currentText(), "1");
    EXPECT_TRUE(window.chkSUCheckAtStartup()->isChecked());
    EXPECT_EQ(window.lblLastThisCheck()->text(), "Never");
    EXPECT_FALSE(window.cvBold()->Value());
    EXPECT_FALSE(window.sldOverallSpeed()->isVisible());
    // The hidden sliders are loaded all the same, in hundredths: the default speed 0.15 shows as
    // 15 and the default acceleration 0.08 as 8.
    EXPECT_EQ(window.sldOverallSpeed()->value(), 15);
    EXPECT_EQ(window.sldAcceleration()->value(), 8);

    const char* names[] = {"winPreferences_Settings", "winPreferences_Style", "winPreferences_Controls",
                           "winPreferences_Standby", "winPreferences_AutoUpdate"};
    // The names above follow the tab order, so an index picks both the page and its picture.
    // Inserting a tab shifts the indexes 1 and 2 used here and in the other tests.
    for (int tab = 0; tab < 5; ++tab) {
        window.tbPrefs()->setCurrentIndex(tab);
        // Lets the newly chosen page be laid out and painted before the picture is taken.
        QApplication::processEvents();
        const QImage image = snap(&window, QString::fromLatin1(names[tab]));
        if (tab == 1) {
            // The three swatches show their colours: text grey, cue green, background black.
            auto centre = [&](QWidget* w) {
                // The picture covers the whole window, so the centre of the swatch has to be
                // mapped from its own coordinates to the window's before the pixel is read.
                return QColor(image.pixel(w->mapTo(&window, w->rect().center())));
            };
            EXPECT_EQ(centre(window.cvFontColor()), QColor(0xC0, 0xC0, 0xC0));
            EXPECT_EQ(centre(window.cvCueColor()), QColor(0x00, 0xFF, 0x00));
            EXPECT_EQ(centre(window.cvBgColor()), QColor(0x00, 0x00, 0x00));
        }
        if (tab == 2) {
            const QPushButton* esc = window.ccPreferenceControls1()->bbKey(0);
            EXPECT_TRUE(esc->isVisible());
            EXPECT_EQ(esc->text(), "Esc");
        }
    }
}

TEST_F(PreferencesWindow, OkUnchangedWritesEveryKeyThenBroadcasts)
{
    winPreferences window;
    window.Display();
    window.show();
    ok(window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.Cancelled);
    // The store was empty before OK, so a value found here was written by the dialog, even though
    // nobody touched a control.
    for (const Written& w : kDefaultsWritten)
        expectStored(w);
    // One OK sends exactly one broadcast, however many keys it writes.
    EXPECT_EQ(probe.reloads, 1);
}

TEST_F(PreferencesWindow, TypedSizesScalesMarginsAndSpacings)
{
    // The three texts and the spacing as typed, then what OK must store. An entry that is refused
    // leaves the loaded value: size "1001" gives 12 while "1000" is taken, and margin "-5" gives
    // 30 while "0" is taken. A scale may carry its percent sign, so "75%" gives 75, and a
    // fractional margin is rounded, so "40.6" gives 41.
    struct Case {
        const char* size;
        const char* scale;
        const char* margin;
        const char* spacing;
        int32_t sizeWritten, scaleWritten, marginWritten;
        double spacingWritten;
    };
    // Loaded: size 12, scale 100, margin 30, spacing 1.
    const Case cases[] = {
        {"48", "150", "12", "1.5", 48, 150, 12, 1.5},
        {"36", "75%", "0", "2.5", 36, 75, 0, 2.5},
        {"0", "0%", "-5", "0", 12, 100, 30, 1},
        {"abc", "%", "wide", "", 12, 100, 30, 1},
        {"-20", "-150", "", "-1", 12, 100, 30, 1},
        {"1001", "5000%", "40.6", "nan", 12, 100, 41, 1},
        {"1000", "1", "100", "3", 1000, 1, 100, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " / " + c.scale + " / " + c.margin + " / " + c.spacing);
        // Without this, a row would load what the row before it stored, and a refused entry would
        // fall back to that instead of 12, 100, 30 and 1.
        ZRB_Preferences::Reset();
        winPreferences window;
        window.Display();
        window.show();
        // Sets the text without picking a list item, as typing would, so OK has to parse the text
        // itself.
        window.cboSize()->setEditText(QString::fromLatin1(c.size));
        window.cboPrompterSize()->setEditText(QString::fromLatin1(c.scale));
        window.cboMargin()->setEditText(QString::fromLatin1(c.margin));
        window.cboLineSpacing()->setEditText(QString::fromLatin1(c.spacing));
        ok(window);
        EXPECT_EQ(ZRB_Preferences::IntegerValue("StyleTextSize", -1), c.sizeWritten);
        EXPECT_EQ(ZRB_Preferences::IntegerValue("PrompterFontSize", -1), c.scaleWritten);
        EXPECT_EQ(ZRB_Preferences::IntegerValue("PrompterMargin", -1), c.marginWritten);
        EXPECT_DOUBLE_EQ(ZRB_Preferences::DoubleValue("LineSpacing", -1), c.spacingWritten);
    }
}

TEST_F(PreferencesWindow, StoredValuesLoadAndTheEnablingRulesFollowTheBoxes)
{
    struct CueCase {
        int32_t stored;
        int shown;
    };
    // The stored index is used only from 0 to 10. The values -3, 11 and 400 all show the default
    // pointer 2, while the two ends 0 and 10 are kept.
    for (const CueCase c : {CueCase{-3, 2}, CueCase{0, 0}, CueCase{10, 10}, CueCase{11, 2}, CueCase{400, 2}}) {
        ZRB_Preferences::setIntegerValue("PrompterCue", c.stored);
        winPreferences window;
        window.Display();
        EXPECT_EQ(window.pmCuePointer()->currentIndex(), c.shown) << c.stored;
    }
    // Clears the last cue value, 400, so that the second half starts from defaults plus the four
    // values set below.
    ZRB_Preferences::Reset();
    ZRB_Preferences::setBooleanValue("FullScreenMode", false);
    ZRB_Preferences::setBooleanValue("ShowTimer", false);
    ZRB_Preferences::setBooleanValue("StyleItalic", true);
    ZRB_Preferences::setDoubleValue("LineSpacing", 1.5);
    winPreferences window;
    window.Display();
    window.show();
    EXPECT_FALSE(window.ckDualScreenMode()->isEnabled());
    // Disabling the box does not clear it: the dual screen choice stays checked while full screen
    // is off and is usable again once full screen is switched on.
    EXPECT_TRUE(window.ckDualScreenMode()->isChecked());
    EXPECT_FALSE(window.rdTimeRemaining()->isEnabled());
    EXPECT_TRUE(window.cvItalic()->Value());
    EXPECT_EQ(window.cboLineSpacing()->currentText(), "1.5");
    // A click and not a stored value this time, to show that the enabling rule also follows the
    // box while the dialog is open.
    window.ckFullScreenMode()->click();
    EXPECT_TRUE(window.ckDualScreenMode()->isEnabled());
    // A style toggle flips on a click.
    QTest::mouseClick(window.cvBold(), Qt::LeftButton);
    ok(window);
    EXPECT_TRUE(ZRB_Preferences::BooleanValue("StyleBold", false));
    EXPECT_TRUE(ZRB_Preferences::BooleanValue("StyleItalic", false));
    EXPECT_TRUE(ZRB_Preferences::BooleanValue("FullScreenMode", false));
}

TEST_F(PreferencesWindow, ReturnCommitsATypedFontNameBeforeItPressesOk)
{
    winPreferences window;
    window.Display();
    window.show();
    window.tbPrefs()->setCurrentIndex(1);
    // Keyboard focus needs an active window, so this comes before setFocus().
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QLineEdit* edit = window.cboFont()->lineEdit();
    edit->setFocus();
    // Selects the loaded font name so that the typed one replaces it and is not added to it.
    edit->selectAll();
    QTest::keyClicks(edit, "Liberation Mono");
    QTest::keyClick(edit, Qt::Key_Return);
    // The first Return only commits the name to the box. The second finds nothing left to commit
    // and presses OK, which stores the name.
    EXPECT_TRUE(window.isVisible());
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(ZRB_Preferences::StringValue("StyleFont", ""), "Liberation Mono");
}

TEST_F(PreferencesWindow, ColoursComeFromThePicker)
{
    QStringList prompts;
    // Takes the place of the colour picker, so no dialog opens. It notes each prompt, and an empty
    // result means that the user cancelled.
    winPreferences::pickColor = [&](QWidget*, Color start, const QString& prompt) -> std::optional<Color> {
        prompts << prompt;
        if (prompt == "Cue Color")
            return std::nullopt;  // cancelled
        // Inverts the colour it was started with, so the result also proves that the start colour
        // was passed in: grey C0C0C0 becomes 3F3F3F and black becomes FFFFFF.
        return Color(start.rgb ^ 0xFFFFFF);
    };
    winPreferences window;
    window.Display();
    window.show();
    window.tbPrefs()->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);  // the tab's page laid out before the clicks
    for (clsPictureButton* swatch : {window.cvFontColor(), window.cvCueColor(), window.cvBgColor()})
        QTest::mouseClick(swatch, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(prompts, QStringList({"Font Color", "Cue Color", "Background Color"}));
    const QImage image = snap(&window, "winPreferences_ColoursPicked");
    const QWidget* bg = window.cvBgColor();
    EXPECT_EQ(QColor(image.pixel(bg->mapTo(&window, bg->rect().center()))), QColor(Qt::white));
    ok(window);
    EXPECT_EQ(ZRB_Preferences::ColorValue("StyleColor", Color()).rgb, 0x3F3F3Fu);
    // The cancelled pick leaves the loaded green, and OK writes that back.
    EXPECT_EQ(ZRB_Preferences::ColorValue("CueColor", Color()).rgb, 0x00FF00u);
    EXPECT_EQ(ZRB_Preferences::ColorValue("BackgroundColor", Color()).rgb, 0xFFFFFFu);
    // The hook is static and its lambda refers to the local prompts, so it is emptied before that
    // list goes away. The fixture's destructor does not do this one.
    winPreferences::pickColor = nullptr;
}

TEST_F(PreferencesWindow, OverAPrompterTheScreenBoxesKeepTheirLoadedValues)
{
    // Differs from the default of true, so a dialog that wrote defaults for its disabled boxes
    // would be caught below.
    ZRB_Preferences::setBooleanValue("OpenGL", false);
    QWidget prompter;
    // Logs a different word for a wrong widget, so the check on the log also proves that the
    // prompter given to DisplayFromPrompter() is the one restarted.
    winPreferences::RestartPrompting = [&](QWidget* w) { log << (w == &prompter ? "restart" : "restart other"); };
    winPreferences::reloadStandbyWindows = [&] { log << "standby"; };
    {
        winPreferences window;
        window.DisplayFromPrompter(&prompter);
        window.show();
        EXPECT_FALSE(window.ckFullScreenMode()->isEnabled());
        EXPECT_FALSE(window.ckDualScreenMode()->isEnabled());
        EXPECT_FALSE(window.ckOpenGL()->isEnabled());
        window.ckFullScreenMode()->setChecked(false);  // out of the user's reach; code only
        window.ckFullScreenMode()->setChecked(true);
        ok(window);
        // The order counts: first the prompter is restarted, then the standby windows are
        // reloaded, and last comes the broadcast, which the probe logs.
        EXPECT_EQ(log, QStringList({"restart", "standby", "broadcast"}));
    }
    // Each default here is the opposite of the expected value, so a key that OK failed to write
    // would not pass.
    EXPECT_TRUE(ZRB_Preferences::BooleanValue("FullScreenMode", false));
    EXPECT_FALSE(ZRB_Preferences::BooleanValue("OpenGL", true));
    EXPECT_TRUE(ZRB_Preferences::BooleanValue("DualScreenMode", false));

    // Cancel restarts the prompter after the dialog has closed, without a broadcast.
    log.clear();
    winPreferences window;
    window.DisplayFromPrompter(&prompter);
    window.show();
    // Set again after the window exists, because this version asks whether the dialog is still
    // visible when the restart comes. The standby hook from above stays in place, so a reload on
    // Cancel would show up in the log.
    winPreferences::RestartPrompting = [&](QWidget*) { log << (window.isVisible() ? "restart open" : "restart closed"); };
    cancel(window);
    EXPECT_TRUE(window.Cancelled);
    EXPECT_EQ(log, QStringList({"restart closed"}));
}

// The key-capture dialog answers PgDown.
void capturePageDown()
{
    // Replaces the modal run of the capture dialog with a scripted one: show it, send the key to
    // its canvas, press its OK. All of it happens before the hook returns, so the click that
    // opened the capture can be checked right after it.
    ccPreferenceControls::showKeyCapture = [](winKeyCode& dialog) {
        dialog.show();
        QTest::sendKeyEvent(QTest::Click, dialog.Canvas1(), Qt::Key_PageDown, QString(), Qt::NoModifier);
        QTest::mouseClick(dialog.ZRB_ccOKCancel1()->OkButton(), Qt::LeftButton);
    };
}

// On the Controls tab: PgDown for Scroll Forward, and Left-Click for
// Show/Hide Cue-Point, which takes it from Pause/Resume.
void changeTwoBindings(winPreferences& window)
{
    capturePageDown();
    window.tbPrefs()->setCurrentIndex(2);
    ccPreferenceControls* editor = window.ccPreferenceControls1();
    QTest::mouseClick(editor->bbKey(mKeys::Forward), Qt::LeftButton);
    // Puts back a hook that runs the dialog modally, so the scripted PgDown answers this one click
    // only.
    ccPreferenceControls::showKeyCapture = [](winKeyCode& d) { d.exec(); };
    EXPECT_EQ(editor->bbKey(mKeys::Forward)->text(), "PgDown");
    // The gesture's value serves directly as the index in the list, so the list has to keep the
    // order of the gesture values.
    editor->pmMouse(mKeys::ShowHideCue)->setCurrentIndex(mKeys::LeftClick);
    EXPECT_TRUE(editor->stTakenNote()->text().contains("Pause/Resume")) << editor->stTakenNote()->text().toStdString();
    // The new bindings are in mKeys at once, before any OK. That is why Cancel has to restore
    // them, while for the other settings it is enough not to write.
    EXPECT_EQ(mKeys::GetMouseCode(mKeys::ShowHideCue), mKeys::LeftClick);
    EXPECT_EQ(mKeys::GetMouseCode(mKeys::Pause), mKeys::None);
}

TEST_F(PreferencesWindow, CancelWritesNothingAndGivesBackEveryChangedBinding)
{
    // Bindings of the store that differ from the defaults come back as they were.
    mKeys::SetKeyCode(mKeys::JumpToEnd, 'e');
    mKeys::SetMouseCode(mKeys::NextLine, mKeys::ScrollWheelUp);
    // Taken after the two changes above, so the comparison is with the bindings in force when the
    // dialog opens and not with the defaults.
    const mKeys::Bindings before = mKeys::CurrentBindings();
    // Both ways out run against the same bindings. The first pass has to restore them fully, or
    // the second one would start from changed ones and fail.
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "Cancel");
        winPreferences window;
        window.Display();
        window.show();
        window.tbPrefs()->setCurrentIndex(2);
        // This and the mirror box are ordinary settings, changed so that anyStored() would find
        // them if Cancel wrote anything.
        window.cboSize()->setEditText("48");
        window.ckVerticalMirror()->setChecked(true);
        changeTwoBindings(window);
        // NextLine holds this gesture from the setup above, so one of the bindings that differ
        // from the defaults is disturbed too.
        window.ccPreferenceControls1()->pmMouse(mKeys::JumpToEnd)->setCurrentIndex(mKeys::ScrollWheelUp);
        // Pressed last, on top of the single changes, so Cancel has to undo this as well and not
        // just the latest edit.
        QTest::mouseClick(window.ccPreferenceControls1()->pbKeyDefaults(), Qt::LeftButton);
        if (byEscape)
            QTest::keyClick(&window, Qt::Key_Escape);
        else
            cancel(window);
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(window.Cancelled);

        const mKeys::Bindings after = mKeys::CurrentBindings();
        EXPECT_EQ(after.keys, before.keys);
        EXPECT_EQ(after.gestures, before.gestures);
        EXPECT_EQ(mKeys::GetMouseCode(mKeys::Pause), mKeys::LeftClick);
        EXPECT_EQ(mKeys::GetMouseCode(mKeys::ShowHideCue), mKeys::None);
        EXPECT_EQ(mKeys::GetKeyCode(mKeys::Forward), 31);
        // Holds although the setup changed two bindings, since anyStored() looks only at the keys
        // of the table.
        EXPECT_FALSE(anyStored());
        EXPECT_EQ(probe.reloads, 0);
    }
}

TEST_F(PreferencesWindow, OkKeepsChangedBindings)
{
    winPreferences window;
    window.Display();
    window.show();
    changeTwoBindings(window);
    ok(window);
    EXPECT_FALSE(window.Cancelled);
    // The captured key stays after OK; the Cancel test expects 31 for the same command.
    EXPECT_EQ(mKeys::GetKeyCode(mKeys::Forward), 12);
    EXPECT_EQ(mKeys::GetMouseCode(mKeys::ShowHideCue), mKeys::LeftClick);
    EXPECT_EQ(mKeys::GetMouseCode(mKeys::Pause), mKeys::None);
    EXPECT_EQ(probe.reloads, 1);
}

} // namespace

namespace {

// The Preferences command's dialog holds the whole application: a click on
// another window does not get through (and so no second dialog can open and
// later write back what it loaded before the first one's OK).
TEST_F(PreferencesWindow, FromTheMenuNoOtherWindowTakesAClick)
{
    QWidget other;
    other.setWindowTitle(QStringLiteral("Another window"));
    other.setGeometry(40, 40, 240, 120);
    auto* button = new QPushButton(QStringLiteral("Preferences..."), &other);
    // The button sits directly in the window, so the centre of its geometry, (119, 39), is also a
    // position in the window and can be used for clicks sent to the window handle.
    button->setGeometry(20, 20, 200, 40);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    // Set inside the timer's function and tested at the end, so the test cannot pass if those
    // checks were never reached.
    bool checked = false;
    // Has to be queued before ShowFromMenu(), which does not return until the dialog is closed.
    QTimer::singleShot(0, [&] {
        // Runs inside the dialog's own event loop.
        QWidget* modal = nullptr;
        // The condition also stores the widget it finds, so modal is set once the wait succeeds.
        // It asks for a visible dialog, since one may be registered as modal before it shows.
        if (!QTest::qWaitFor([&] { return (modal = QApplication::activeModalWidget()) != nullptr && modal->isVisible(); },
                             10000)) {
            ADD_FAILURE() << "the dialog did not show";
            return;
        }
        auto* dialog = qobject_cast<winPreferences*>(modal);
        EXPECT_TRUE(dialog);
        EXPECT_EQ(modal->windowModality(), Qt::ApplicationModal);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(modal));
        // Through the window system, as a user's click comes.
        QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
        // Gives a click that did get through the chance to be delivered, so that the count of 0
        // below means something.
        QApplication::processEvents();
        EXPECT_EQ(clicks, 0) << "the other window took the click";
        snap(modal, QStringLiteral("preferences-from-menu"));
        checked = true;
        // The dialog has to be closed in either case, even when it is of the wrong type, or
        // ShowFromMenu() would never return.
        if (dialog)
            QTest::mouseClick(dialog->ZRB_ccOKCancel1()->CancelButton(), Qt::LeftButton);
        else
            modal->close();
    });
    winPreferences::ShowFromMenu();
    EXPECT_TRUE(checked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Closed again, the other window takes its clicks.
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
    // The same click at the same place now counts, which proves that the earlier 0 came from the
    // dialog and not from a click that missed the button.
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }, 10000));
}

} // namespace
