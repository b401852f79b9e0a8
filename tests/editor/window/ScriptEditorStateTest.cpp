// The editor window keeping its controls in step: the interface update over
// the selection, the clipboard, the undo steps, the file state and the
// prompter settings; the style controls; the timer's failure rule; Edit >
// Spell Check and the font-size timer.

#include "CloseEditors.h"
#include "app/files/VelorinFileTypes.h"
#include "app/scripts/ScriptWindows.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "app/scripts/mPrompter.h"
#include "app/settings/ZRB_Preferences.h"
#include "editor/controls/cboFontComboBox.h"
#include "editor/controls/cboFontSizeComboBox.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/controls/clsScriptEditorToolbar.h"
#include "editor/view/ftcScriptEditor.h"
#include "editor/window/ccScriptFileMenu.h"
#include "editor/window/winScriptEditor.h"
#include "textengine/document/FTDocument.h"
#include "textengine/document/FTSpellCheckTimer.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QStackedWidget>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

// Tests real editor windows without an event loop: each test changes the script, the clipboard or
// the stored preferences, runs a named command or a timer's action directly, then reads the
// controls back. The fixture owns the script manager, and editors are made through it, so the
// editor factory has to be registered before a script is created. Preferences and the clipboard
// are shared by the whole process, which is why the fixture resets them both before and after each
// test. Many tests walk a table of rows over one window, so a row starts from the state the row
// before it left.
class EditorState : public ::testing::Test {
protected:
    // The manager member is already constructed when this body runs, but no script exists yet, so
    // the factory is still in place before the first editor is asked for. The empty stand-by hooks
    // replace whatever the prompter would otherwise call.
    EditorState()
    {
        ZRB_Preferences::Reset();
        VelorinFileTypes::initialize();
        winScriptEditor::registerFactory();
        mPrompter::setStandByHooks([](QWidget*) {}, [] {});
        QGuiApplication::clipboard()->clear();
    }

    ~EditorState() override
    {
        // Editors go first, while the manager, the factory and the hooks they may use are still
        // there; the manager member itself dies only after this body.
        closeEveryEditor(manager);
        // Objects released with deleteLater wait for an event loop, and no test runs one.
        // Delivering the deferred deletes here frees them before the hooks and preferences are
        // reset.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ScriptWindows::setEditorFactory({});
        mPrompter::setStandByHooks({}, {});
        QGuiApplication::clipboard()->clear();
        ZRB_Preferences::Reset();
    }

    // A new untitled script's editor holding the text.
    winScriptEditor* newEditor(const Text& text = U"Good evening and welcome")
    {
        // The new script is taken from the end of the list, so this works after other scripts have
        // been opened. Null comes back when no script was added or its editor is of another type,
        // and callers assert on the result.
        manager.FileNewAction();
        if (manager.ScriptList().ItemCount() == 0)
            return nullptr;
        auto* editor = dynamic_cast<winScriptEditor*>(
            manager.ScriptList().Item(manager.ScriptList().ItemCount() - 1)->Editor());
        if (editor)
            editor->setText(text);
        return editor;
    }

    winScriptEditor* savedEditor()
    {
        // Reads item 0 of the list, so it must be called before any other script is made in the
        // test; otherwise it would return that script's editor.
        const QString file = QStringLiteral(VELORIN_TEST_DATA_DIR) + QStringLiteral("/editor/evening-news.vl5s");
        if (!manager.OpenScript(file))
            return nullptr;
        return dynamic_cast<winScriptEditor*>(manager.ScriptList().Item(0)->Editor());
    }

    static ftcScriptEditor* view(winScriptEditor* editor)
    {
        // The view is looked up by its object name, so renaming the widget makes this return null
        // and the tests that use it fail.
        return editor->findChild<ftcScriptEditor*>(QStringLiteral("ftcScript"));
    }

    // Runs the whole interface update at once instead of waiting for its timer. A failed ASSERT
    // leaves only this helper, and the calling test carries on.
    static void update(winScriptEditor* editor) { ASSERT_TRUE(editor->runCommand(QStringLiteral("UpdateUI"))); }

    clsScriptManager manager;
};

// Every state the interface update may write, in one list.
std::vector<bool> controlStates(winScriptEditor* e)
{
    // The order is fixed, so two results can be compared entry by entry: 8 enabled states, 8
    // pressed states, 9 toolbar items and 3 file menu buttons, 28 in all. The Dual Screen button
    // is in both of the first two groups because its enabled state and its value change
    // separately.
    std::vector<bool> states;
    for (clsEditorPictureButton* b : {e->btnCopy, e->btnCut, e->btnPaste, e->btnUndo, e->btnRedo, e->btnChangeCase,
                                      e->btnShowTimerArrow, e->btnDualScreen})
        states.push_back(b->isEnabled());
    for (clsEditorPictureButton* b : {e->btnIndent, e->btnVertical, e->btnHorizontal, e->btnFullScreen,
                                      e->btnDualScreen, e->btnShowTimer, e->btnLooping, e->btnBold})
        states.push_back(b->Value());
    for (const auto& item : {e->tbr->tiCopy, e->tbr->tiCut, e->tbr->tiPaste, e->tbr->tiDelete, e->tbr->tiUndo,
                             e->tbr->tiRedo, e->tbr->tiSave, e->tbr->tiSaveAs, e->tbr->tiRevert})
        states.push_back(item->Enabled());
    states.push_back(e->oFileMenu->btnSave->isEnabled());
    states.push_back(e->oFileMenu->btnSaveAs->isEnabled());
    states.push_back(e->oFileMenu->btnRevert->isEnabled());
    return states;
}

TEST_F(EditorState, AWindowWithoutAScriptKeepsEveryControlAsItIs)
{
    // Both settings are the opposite of their defaults, and Copy is pressed with nothing selected,
    // so an update that did write would show up as a difference.
    ZRB_Preferences::setBooleanValue("FullScreenMode", false);
    ZRB_Preferences::setBooleanValue("VerticalMirror", true);
    auto* bare = new winScriptEditor;
    bare->btnCopy->setValue(true);
    const std::vector<bool> before = controlStates(bare);
    update(bare);
    EXPECT_EQ(controlStates(bare), before);

    // The same window with a script does write them.
    auto script = std::make_shared<clsScript>();
    bare->setScript(script);
    update(bare);
    // Only says that something changed; the vertical mirror check after it pins one value that
    // must come from the preferences.
    EXPECT_NE(controlStates(bare), before);
    EXPECT_TRUE(bare->btnVertical->Value());
    // This window was made here and not by the manager, so closing the manager's editors would not
    // reach it. The test takes the script away and deletes the window itself.
    bare->setScript(nullptr);
    delete bare;
}

TEST_F(EditorState, TheClipboardButtonsFollowTheSelectionTheClipboardAndReadOnly)
{
    // The rows follow three rules: Copy is on with a selection; Cut is on with a selection in a
    // text that is not read-only; Paste is on with clipboard text in a text that is not read-only.
    // So a selected, read-only text with a full clipboard gives Copy on, Cut off and Paste off.
    const struct {
        bool selected, readOnly, clipboard;
        bool copy, cut, paste;
    } cases[] = {
        {false, false, true, false, false, true},
        {false, false, false, false, false, false},
        {true, false, false, true, true, false},
        {true, false, true, true, true, true},
        // Read-only: Copy only, and only with a selection.
        {true, true, true, true, false, false},
        {false, true, true, false, false, false},
    };
    winScriptEditor* editor = newEditor();
    ASSERT_TRUE(editor);
    ftcScriptEditor* text = view(editor);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "selected " << c.selected << " read-only " << c.readOnly << " clipboard "
                                        << c.clipboard);
        // Drops the previous row's selection, so that a row without one really has a bare caret.
        text->getDoc()->deselectAll();
        if (c.selected)
            text->getDoc()->selectSegment(0, 0, 0, 4);
        else
            text->getDoc()->setInsertionPoint(0, 2, true);
        text->ReadOnly = c.readOnly;
        if (c.clipboard)
            QGuiApplication::clipboard()->setText(QStringLiteral("tonight"));
        else
            QGuiApplication::clipboard()->clear();
        // Pressed before the run: a button that becomes disabled shows released.
        for (clsEditorPictureButton* b : {editor->btnCopy, editor->btnCut, editor->btnPaste})
            b->setValue(true);
        update(editor);

        EXPECT_EQ(editor->btnCopy->isEnabled(), c.copy);
        EXPECT_EQ(editor->btnCut->isEnabled(), c.cut);
        EXPECT_EQ(editor->btnPaste->isEnabled(), c.paste);
        // The button was pressed before the update, so its value now equals its enabled state: an
        // enabled button keeps the press, a disabled one loses it.
        EXPECT_EQ(editor->btnCopy->Value(), c.copy);
        EXPECT_EQ(editor->btnCut->Value(), c.cut);
        EXPECT_EQ(editor->btnPaste->Value(), c.paste);
        EXPECT_EQ(editor->tbr->tiCopy->Enabled(), c.copy);
        EXPECT_EQ(editor->tbr->tiCut->Enabled(), c.cut);
        // Delete removes the selection as Cut does, so it shares Cut's condition and has no column
        // of its own.
        EXPECT_EQ(editor->tbr->tiDelete->Enabled(), c.cut);
        EXPECT_EQ(editor->tbr->tiPaste->Enabled(), c.paste);
        // Change Case needs a selection, read-only or not.
        EXPECT_EQ(editor->btnChangeCase->isEnabled(), c.selected);
    }
}

TEST_F(EditorState, UndoAndRedoFollowTheViewsStepsAndReadOnly)
{
    winScriptEditor* editor = newEditor();
    ASSERT_TRUE(editor);
    ftcScriptEditor* text = view(editor);
    // Loading left no step to undo.
    text->getDoc()->selectSegment(0, 0, 0, 4);
    update(editor);
    EXPECT_FALSE(editor->btnUndo->isEnabled());
    EXPECT_FALSE(editor->btnRedo->isEnabled());

    // Works on the four selected characters and records one step, the only one in this test's
    // history.
    text->changeBoldStyle();
    update(editor);
    EXPECT_TRUE(editor->btnUndo->isEnabled());
    EXPECT_TRUE(editor->tbr->tiUndo->Enabled());
    EXPECT_FALSE(editor->btnRedo->isEnabled());
    EXPECT_FALSE(editor->tbr->tiRedo->Enabled());

    // Moves that single step from the undo side to the redo side, so the two buttons have to swap
    // states.
    text->editUndoAction();
    editor->btnUndo->setValue(true);
    update(editor);
    EXPECT_FALSE(editor->btnUndo->isEnabled());
    EXPECT_FALSE(editor->btnUndo->Value()) << "a disabled Undo shows released";
    EXPECT_TRUE(editor->btnRedo->isEnabled());
    EXPECT_TRUE(editor->tbr->tiRedo->Enabled());

    // The step still waits to be redone; only the read-only flag turns Redo off.
    text->ReadOnly = true;
    update(editor);
    EXPECT_FALSE(editor->btnRedo->isEnabled());
    EXPECT_FALSE(editor->tbr->tiRedo->Enabled());
}

TEST_F(EditorState, TheIndentButtonShowsTheFirstSelectedParagraphsIndent)
{
    winScriptEditor* editor = newEditor(U"Indented\nFlush\nHanging");
    ASSERT_TRUE(editor);
    const auto doc = view(editor)->getDoc();
    // The text is split at its line breaks. The indents below go to paragraphs 0 and 2, so the
    // count is checked before they are reached.
    ASSERT_EQ(doc->getParagraphCount(), 3);
    doc->getParagraph(0)->setFirstIndent(0.5);
    doc->getParagraph(2)->setFirstIndent(-0.25);
    // Only a positive first-line indent counts: 0.5 presses the button, while 0 and the hanging
    // -0.25 do not. Over several paragraphs the first one decides, so 0 to 1 shows pressed and 1
    // to 2 released. The last row repeats the first to see the button come on again after it went
    // off.
    const struct {
        int p0, p1; // a caret in p0 when p1 < 0
        bool indent;
    } cases[] = {{0, -1, true}, {1, -1, false}, {2, -1, false}, {0, 1, true}, {1, 2, false}, {0, -1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p0 << ".." << c.p1);
        doc->deselectAll();
        if (c.p1 < 0)
            doc->setInsertionPoint(c.p0, 1, true);
        else
            doc->selectSegment(c.p0, 1, c.p1, 2);
        update(editor);
        EXPECT_EQ(editor->btnIndent->Value(), c.indent);
    }
}

TEST_F(EditorState, TheFileCommandsFollowTheScriptsFileAndChanges)
{
    // The saved script has to be opened first, because its helper returns the first script in the
    // list; the untitled one is then taken from the end.
    winScriptEditor* saved = savedEditor();
    ASSERT_TRUE(saved);
    winScriptEditor* untitled = newEditor();
    ASSERT_TRUE(untitled);
    // Save is on when the script has no file or has changes, so an untitled script can be saved
    // even when unmodified. Revert needs both a file to go back to and changes to drop. Save As is
    // on in each row and is checked without a column.
    const struct {
        winScriptEditor* editor;
        bool modified;
        bool save, revert;
    } cases[] = {
        {saved, false, false, false},
        {saved, true, true, true},
        {untitled, false, true, false},
        {untitled, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.editor == saved ? "saved" : "untitled") << " modified " << c.modified);
        // Set by hand for each row, so the result does not depend on whether loading the text
        // marked the script as changed.
        c.editor->Script()->setModified(c.modified);
        update(c.editor);
        EXPECT_EQ(c.editor->tbr->tiSave->Enabled(), c.save);
        EXPECT_EQ(c.editor->oFileMenu->btnSave->isEnabled(), c.save);
        EXPECT_EQ(c.editor->tbr->tiRevert->Enabled(), c.revert);
        EXPECT_EQ(c.editor->oFileMenu->btnRevert->isEnabled(), c.revert);
        EXPECT_TRUE(c.editor->tbr->tiSaveAs->Enabled());
        EXPECT_TRUE(c.editor->oFileMenu->btnSaveAs->isEnabled());
    }
}

TEST_F(EditorState, TheSetupTogglesShowTheSettingsAndDualScreenNeedsFullScreen)
{
    // Applied one after another on one window, so each row is also a change.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, bool>> settings;
        bool vertical, horizontal, full, dual, dualEnabled, timer, loop;
    } cases[] = {
        {"defaults", {}, false, true, true, true, true, true, false},
        {"full-screen off", {{"FullScreenMode", false}}, false, true, false, false, false, true, false},
        {"dual on, full off", {{"DualScreenMode", true}}, false, true, false, false, false, true, false},
        {"full-screen on again", {{"FullScreenMode", true}}, false, true, true, true, true, true, false},
        {"dual off", {{"DualScreenMode", false}}, false, true, true, false, true, true, false},
        {"mirrors, no timer, loop",
         {{"VerticalMirror", true}, {"HorizontalMirror", false}, {"ShowTimer", false}, {"ContinuousLoop", true}},
         true, false, true, false, true, false, true},
    };
    winScriptEditor* editor = newEditor();
    ASSERT_TRUE(editor);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [key, value] : c.settings)
            ZRB_Preferences::setBooleanValue(key, value);
        update(editor);
        EXPECT_EQ(editor->btnVertical->Value(), c.vertical);
        EXPECT_EQ(editor->btnHorizontal->Value(), c.horizontal);
        EXPECT_EQ(editor->btnFullScreen->Value(), c.full);
        EXPECT_EQ(editor->btnDualScreen->Value(), c.dual);
        EXPECT_EQ(editor->btnDualScreen->isEnabled(), c.dualEnabled);
        EXPECT_EQ(editor->btnShowTimer->Value(), c.timer);
        EXPECT_EQ(editor->btnShowTimerArrow->isEnabled(), c.timer) << "the Timer Type arrow follows Show Timer";
        EXPECT_EQ(editor->btnLooping->Value(), c.loop);
        // The toggles that are written end enabled.
        for (clsEditorPictureButton* b :
             {editor->btnVertical, editor->btnHorizontal, editor->btnFullScreen, editor->btnShowTimer,
              editor->btnLooping})
            EXPECT_TRUE(b->isEnabled());
    }
}

TEST_F(EditorState, ANewPrompterBackgroundColourReachesItsButtonAtTheNextRun)
{
    winScriptEditor* editor = newEditor();
    ASSERT_TRUE(editor);
    update(editor);
    ASSERT_TRUE(editor->btnPrompterBackColor->Icon());
    // The centre pixel stands for the colour the button shows, and the check before the change
    // makes sure that the new colour is not there already.
    const Picture* icon = editor->btnPrompterBackColor->Icon();
    const int cx = icon->width() / 2, cy = icon->height() / 2;
    EXPECT_NE(icon->pixel(cx, cy).rgb, 0x2060C0u);
    ZRB_Preferences::setColorValue("BackgroundColor", Color(0x2060C0));
    update(editor);
    EXPECT_EQ(editor->m_cBackgroundColor.rgb, 0x2060C0u);
    // Fetched again because the update may have put a new picture on the button, and the pointer
    // taken earlier would then be stale.
    icon = editor->btnPrompterBackColor->Icon();
    // The mask drops the top byte, so only the red, green and blue parts are compared.
    EXPECT_EQ(icon->pixel(cx, cy).rgb & 0xFFFFFF, 0x2060C0u);
}

TEST_F(EditorState, TheMiniPrompterShowsTheScriptAgainOnceAfterADrawnSettingChanges)
{
    winScriptEditor* editor = newEditor();
    ASSERT_TRUE(editor);
    int displayed = 0;
    // Puts a counter under the command name through which the update redraws the mini prompter, so
    // each redraw adds one.
    editor->setCommand(QStringLiteral("MiniPrompterRefresh"), [&] { ++displayed; });
    update(editor); // the toggles take the settings

    // Each row is a real change from the value before it; ShowTimer, for example, goes from true
    // to false in row 1 and back to true in row 7. On Setup the timer, the mirrors and the loop
    // cause a redraw, while full screen and dual screen do not. On Home no change does.
    const struct {
        const char* key;
        bool value;
        bool setupShown;
        int redisplays;
    } cases[] = {
        {"ShowTimer", false, true, 1},      {"VerticalMirror", true, true, 1},
        {"HorizontalMirror", false, true, 1}, {"ContinuousLoop", true, true, 1},
        {"FullScreenMode", false, true, 0}, {"DualScreenMode", false, true, 0},
        {"ShowTimer", true, false, 0},      {"ContinuousLoop", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << (c.setupShown ? " on Setup" : " on Home"));
        // Page 2 is Setup and page 1 is Home.
        editor->ppMain->setCurrentIndex(c.setupShown ? 2 : 1);
        ZRB_Preferences::setBooleanValue(c.key, c.value);
        // Cleared after the page switch and the new setting, so that only what the update itself
        // does is counted.
        displayed = 0;
        update(editor);
        EXPECT_EQ(displayed, c.redisplays);
        update(editor);
        EXPECT_EQ(displayed, c.redisplays) << "a second run finds nothing changed";
    }
}

TEST_F(EditorState, AFailedRunWaitsLongerAndTheNextGoodRunRestoresThePeriod)
{
    winScriptEditor* editor = newEditor();
    ASSERT_TRUE(editor);
    // The redraw happens only while Setup shows, and the failure is thrown from the redraw; on
    // another page the run would succeed.
    editor->ppMain->setCurrentIndex(2);
    // Captured by reference, so clearing it later makes the same command succeed.
    bool fail = true;
    editor->setCommand(QStringLiteral("MiniPrompterRefresh"), [&] {
        if (fail)
            throw std::runtime_error("mini prompter gone");
    });
    ASSERT_EQ(editor->tmrUpdateUI->period(), winScriptEditor::kUpdateUIPeriod);

    // The mirror changes first, so the run fails at its redisplay.
    ZRB_Preferences::setBooleanValue("VerticalMirror", true);
    ASSERT_TRUE(editor->tmrUpdateUI->action);
    // The timer's action catches the error itself and lengthens its own period instead of letting
    // the exception out.
    EXPECT_NO_THROW(editor->tmrUpdateUI->action());
    EXPECT_EQ(editor->tmrUpdateUI->period(), winScriptEditor::kUpdateUIRetryPeriod);
    // Written before the failure: kept. After it: not reached.
    EXPECT_TRUE(editor->btnVertical->Value());
    // HorizontalMirror is on by default, so a released button shows that the run stopped before
    // it. This holds only because the test makes no successful update beforehand.
    EXPECT_FALSE(editor->btnHorizontal->Value());

    // The same failure outside the timer reaches the caller.
    ZRB_Preferences::setBooleanValue("VerticalMirror", false);
    EXPECT_THROW(editor->runCommand(QStringLiteral("UpdateUI")), std::runtime_error);

    fail = false;
    // One good run is enough: it restores the period and writes the controls that the failed runs
    // never reached.
    editor->tmrUpdateUI->action();
    EXPECT_EQ(editor->tmrUpdateUI->period(), winScriptEditor::kUpdateUIPeriod);
    EXPECT_TRUE(editor->btnHorizontal->Value());
}

TEST_F(EditorState, TheStyleControlsShowTheSelectionOrTheCaret)
{
    winScriptEditor* editor = newEditor(U"Bold words here\nCentred line");
    ASSERT_TRUE(editor);
    ftcScriptEditor* text = view(editor);
    const auto doc = text->getDoc();
    // Builds the text the rows read: "Bold" is bold at size 24, "Cen" is italic, the second
    // paragraph is centred, and the rest is plain at size 12.
    doc->selectSegment(0, 0, 0, 4);
    text->changeBoldStyle();
    text->changeSize(24);
    doc->selectSegment(1, 0, 1, 3);
    text->changeCenterAlignment();
    text->changeItalicStyle();

    // A style shows pressed only when the whole selection has it. The row across both paragraphs
    // takes "words here" and "Ce": the size is 12 throughout, but italic covers only part, and one
    // paragraph is left aligned and the other centred, so neither alignment button is pressed. A
    // caret at offset 6 of the centred line lies past the italic letters and shows no italic.
    const struct {
        const char* name;
        int p0, o0, p1, o1; // a caret when p1 < 0
        bool bold, italic;
        int size;
        bool left, centre;
    } cases[] = {
        {"caret in the bold word", 0, 2, -1, -1, true, false, 24, true, false},
        {"the bold word", 0, 0, 0, 4, true, false, 24, true, false},
        // Mixed sizes show 0.
        {"part bold", 0, 0, 0, 10, false, false, 0, true, false},
        {"caret in the centred line", 1, 6, -1, -1, false, false, 12, false, true},
        {"the italic start", 1, 0, 1, 3, false, true, 12, false, true},
        {"across both paragraphs", 0, 5, 1, 2, false, false, 12, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc->deselectAll();
        if (c.p1 < 0)
            doc->setInsertionPoint(c.p0, c.o0, true);
        else
            doc->selectSegment(c.p0, c.o0, c.p1, c.o1);
        // Runs the style update by itself, without the rest of the interface update.
        ASSERT_TRUE(editor->runCommand(QStringLiteral("UpdateStyleControls")));
        EXPECT_EQ(editor->btnBold->Value(), c.bold);
        EXPECT_EQ(editor->btnItalic->Value(), c.italic);
        EXPECT_FALSE(editor->btnUnderline->Value());
        EXPECT_EQ(editor->cboFontSize->FontSize(), c.size);
        EXPECT_EQ(editor->btnAlignLeft->Value(), c.left);
        EXPECT_EQ(editor->btnAlignCenter->Value(), c.centre);
        EXPECT_FALSE(editor->btnAlignRight->Value());
        // Compared in lower case, since the combo box and the view may spell the same font name
        // with different capitals.
        EXPECT_EQ(editor->cboFont->Font().toLower(), TextUtil::toQString(text->selectionFontName()).toLower());
    }

    // An empty selection in the plain text leaves the bold word's look shown.
    doc->deselectAll();
    doc->setInsertionPoint(0, 2, true);
    update(editor);
    ASSERT_TRUE(editor->btnBold->Value());
    // A selection of no length inside "words", which is plain at size 12. If the controls followed
    // it, they would show bold off and 12, so bold and 24 prove that they were left alone.
    doc->selectSegment(0, 8, 0, 8);
    ASSERT_TRUE(editor->HasEmptySelection());
    update(editor);
    EXPECT_TRUE(editor->btnBold->Value());
    EXPECT_EQ(editor->cboFontSize->FontSize(), 24);
}

TEST_F(EditorState, SpellCheckSwitchesTheViewStoresTheSettingAndRunsTheTimer)
{
    winScriptEditor* editor = newEditor();
    ASSERT_TRUE(editor);
    ftcScriptEditor* text = view(editor);
    ASSERT_TRUE(text->SpellCheckEnabled);
    // Started by hand, so that the first switch to off has a running timer to stop.
    editor->tmrSpellCheck->setMode(Timer::Mode::Multiple);
    // Each call flips the state, and spelling starts enabled, so the expected values run off, on,
    // off.
    for (const bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        EXPECT_TRUE(editor->_EditSpellCheck_Action());
        EXPECT_EQ(text->SpellCheckEnabled, on);
        // The fallback passed in is the opposite of the expected value, so a setting that was
        // never stored fails the check.
        EXPECT_EQ(ZRB_Preferences::BooleanValue("SpellCheckEnabled", !on), on);
        EXPECT_EQ(editor->tmrSpellCheck->mode(), on ? Timer::Mode::Multiple : Timer::Mode::Off);
        EXPECT_EQ(editor->tmrSpellCheck->period(), 2000);
    }
    // A tick of the timer restarts the document's background check.
    FTSpellCheckTimer* pass = text->getDoc()->getSpellCheckTimer();
    ASSERT_TRUE(pass);
    // Stopped first, so that a mode other than Off afterwards can only come from the tick.
    pass->setMode(Timer::Mode::Off);
    editor->tmrSpellCheck->action();
    EXPECT_NE(pass->mode(), Timer::Mode::Off);

    // The menu reaches it by its handler's name.
    EXPECT_TRUE(editor->runCommand(QStringLiteral("_EditSpellCheck_Action")));
    EXPECT_TRUE(text->SpellCheckEnabled);
}

TEST_F(EditorState, TheFontSizeTimerShowsTheStoredSizeAgainAndStops)
{
    winScriptEditor* editor = newEditor();
    ASSERT_TRUE(editor);
    // 18 is the stored size; the 7 is only typed into the edit field and never taken over.
    editor->cboFontSize->setFontSize(18);
    editor->cboFontSize->setEditText(QStringLiteral("7"));
    // Set running so that Off afterwards shows the action stopping its own timer.
    editor->tmrFontSize->setMode(Timer::Mode::Multiple);
    editor->tmrFontSize->action();
    EXPECT_EQ(editor->tmrFontSize->mode(), Timer::Mode::Off);
    EXPECT_EQ(editor->cboFontSize->currentText(), QStringLiteral("18"));
    EXPECT_EQ(editor->cboFontSize->currentIndex(), editor->cboFontSize->FindListItem(QStringLiteral("18")));
}

TEST_F(EditorState, ATextChangeMadeWhileSetupShowsReachesThePreviewAtOnce)
{
    winScriptEditor* editor = newEditor(U"one cat and another cat");
    ASSERT_TRUE(editor);
    int displayed = 0;
    editor->setCommand(QStringLiteral("MiniPrompterDisplayScript"), [&] { ++displayed; });
    // No interface update runs between a change and its check, so the redraw has to come from the
    // command itself. A change on Setup redraws once however many places it touches: Replace All
    // changes two words and still counts 1.
    const struct {
        const char* what;
        int page;
        std::function<void()> change;
        int redisplays;
    } cases[] = {
        {"Format > Bold on Setup", 2,
         [&] {
             editor->getDoc()->selectSegment(0, 0, 0, 3);
             editor->runCommand(QStringLiteral("_StyleBold_Action"));
         },
         1},
        {"Replace All on Setup", 2, [&] { EXPECT_EQ(editor->ReplaceAll(U"cat", U"dog"), 2); }, 1},
        {"Replace All finding nothing", 2, [&] { EXPECT_EQ(editor->ReplaceAll(U"cow", U"dog"), 0); }, 0},
        {"Format > Bold on Home", 1,
         [&] {
             editor->getDoc()->selectSegment(0, 0, 0, 3);
             editor->runCommand(QStringLiteral("_StyleBold_Action"));
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        editor->ppMain->setCurrentIndex(c.page);
        // Cleared after any change the previous row made, so that the flag tells about this row
        // alone.
        editor->Script()->setModified(false);
        displayed = 0;
        c.change();
        EXPECT_EQ(displayed, c.redisplays);
        // The script must be marked as changed exactly when the text changed: in the rows that
        // redraw, and in the Home row, which changes the text without a redraw. A search that
        // finds nothing leaves it unmodified.
        EXPECT_EQ(editor->Script()->Modified(), c.redisplays > 0 || c.page == 1);
    }
}

} // namespace
