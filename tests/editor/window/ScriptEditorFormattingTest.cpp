// The editor window's formatting commands on a new script: the palette's
// buttons, the Format menu's items, the case pop-up (scripted), indent, line
// spacing, the cue mark and the default paragraph style from the settings.

#include "app/files/VelorinFileTypes.h"
#include "app/scripts/ScriptWindows.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "app/scripts/mPrompter.h"
#include "app/settings/ZRB_Preferences.h"
#include "editor/controls/cboFontSizeComboBox.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/controls/clsPictureButton.h"
#include "editor/util/EditorPopupMenu.h"
#include "editor/view/ftcScriptEditor.h"
#include "editor/window/winScriptEditor.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Gives each test a real editor window on a new script. The manager creates the script, the window
// is reached through the script, and the text view is found in the window by its object name. If a
// step fails the pointers stay null and SetUp stops the test. The helpers bold and sizeOf read the
// text through the selection, so they discard the one a test has made.
class ScriptEditorFormattingFixture : public ::testing::Test {
protected:
    ScriptEditorFormattingFixture()
    {
        // The settings, file types and window factory have to be ready before FileNewAction, which
        // builds the window. The document already asks for its default paragraph style from the
        // settings while it is being built.
        ZRB_Preferences::Reset();
        VelorinFileTypes::initialize();
        winScriptEditor::registerFactory();
        mPrompter::setStandByHooks([](QWidget*) {}, [] {});
        manager.FileNewAction();
        // Item 0 is surely the script just made only when the list holds exactly one.
        if (manager.ScriptList().ItemCount() == 1) {
            script = manager.ScriptList().Item(0);
            editor = dynamic_cast<winScriptEditor*>(script->Editor());
        }
        if (editor)
            view = editor->findChild<ftcScriptEditor*>(QStringLiteral("ftcScript"));
    }

    ~ScriptEditorFormattingFixture() override
    {
        // A test's pop-up function may refer to its local variables, which are gone by now, so it
        // is removed before the window closes.
        EditorPopupMenu::setShower({});
        // Without unsaved changes: the save question would wait for an answer.
        if (script)
            script->setModified(false);
        if (editor)
            editor->close();
        // No event loop runs here to carry out deferred deletions. They are delivered now, while
        // the manager and script members still exist.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The factory, hooks and settings are shared by the whole process. They are reset only
        // after the window has closed, so that the next test starts from the same state.
        ScriptWindows::setEditorFactory({});
        mPrompter::setStandByHooks({}, {});
        ZRB_Preferences::Reset();
    }

    // Fatal assertions cannot be used in a constructor, so its results are checked here. When one
    // fails, the test body, which uses both pointers unchecked, does not run.
    void SetUp() override
    {
        ASSERT_TRUE(editor);
        ASSERT_TRUE(view);
    }

    // The script holds the text (paragraphs split at '\r'), unmodified, with
    // no undo history.
    void load(const Text& text)
    {
        editor->setText(text);
        view->update(true, true);
        // Comes after the text is in: cleared any earlier, the flag and the history could still
        // pick up the loading itself.
        script->setModified(false);
        view->getUndoManager()->clear();
    }

    std::shared_ptr<FTDocument> doc() const { return editor->getDoc(); }
    Text text() const { return doc()->getText(); }
    // Paragraphs and offsets count from 0 and the end is not included: 0, 6, 0, 11 takes "world"
    // out of "Hello world".
    void select(int p0, int o0, int p1, int o1) { view->selectSegment(p0, o0, p1, o1); }
    // Whether every (all) or some character from o0 to o1 of paragraph p is bold.
    bool bold(int p, int o0, int o1, bool any = false)
    {
        // Replaces the caller's selection, and nothing is selected afterwards. A test has to
        // select again before its next command.
        select(p, o0, p, o1);
        const bool answer = view->selectionBold(any);
        view->deselectAll();
        return answer;
    }
    // Works through the selection like bold and also leaves none behind. The tests ask only about
    // stretches that hold a single size.
    int32_t sizeOf(int p, int o0, int o1)
    {
        select(p, o0, p, o1);
        const int32_t answer = view->selectionFontSize();
        view->deselectAll();
        return answer;
    }
    // The caret's paragraph and offset.
    std::pair<int, int> caret() const
    {
        const FTInsertionOffset at = doc()->getInsertionOffset();
        return {at.paragraph, at.offset};
    }

    clsScriptManager manager;
    std::shared_ptr<clsScript> script;
    // Not owned by the fixture. The view lives inside the window, so neither pointer may be used
    // once the destructor has closed it.
    winScriptEditor* editor = nullptr;
    ftcScriptEditor* view = nullptr;
};

// A selection whose start and end coincide still counts as a selection, which is a different state
// from having none. Only that state may be reported and changed; a plain caret and a real
// selection have to come through untouched.
TEST_F(ScriptEditorFormattingFixture, EmptySelectionIsToldApartAndFixedIntoACaret)
{
    load(U"Hello world");
    struct Case {
        const char* what;
        int start, end;  // -1: no selection, the caret at 3
        bool empty;
    };
    const Case cases[] = {
        {"no selection", -1, -1, false},
        {"empty selection", 3, 3, true},
        {"selection", 1, 4, false},
    };
    for (const Case& c : cases) {
        // Every row starts from the caret at 3 with nothing selected; a start of -1 leaves it so.
        view->deselectAll();
        view->setInsertionPoint(0, 3, true);
        if (c.start >= 0)
            select(0, c.start, 0, c.end);
        // Kept because the two rows that must not change differ: false without a selection, true
        // for 1 to 4.
        const bool selectedBefore = doc()->isSelected();
        EXPECT_EQ(editor->HasEmptySelection(), c.empty) << c.what;
        editor->FixEmptySelection();
        EXPECT_FALSE(editor->HasEmptySelection()) << c.what;
        if (c.empty) {
            // Only a caret is left, where the empty selection stood.
            EXPECT_FALSE(doc()->isSelected()) << c.what;
            EXPECT_EQ(caret(), std::make_pair(0, 3)) << c.what;
        } else {
            EXPECT_EQ(doc()->isSelected(), selectedBefore) << c.what;
        }
    }
}

TEST_F(ScriptEditorFormattingFixture, BoldOverPartBoldTextMakesAllBoldThenNoneAndTheButtonFollows)
{
    load(U"Hello world");
    // Only "world" becomes bold, so the whole line is mixed later: some of it is bold, but not
    // all. The first press on a mixed selection then makes everything bold, and the second makes
    // nothing bold.
    select(0, 6, 0, 11);
    view->changeBoldStyle();
    ASSERT_TRUE(bold(0, 6, 11));
    ASSERT_FALSE(bold(0, 0, 5, true));

    // The button's own state plays no part: it only shows the result.
    editor->btnBold->setValue(false);
    // The bold checks above dropped the selection, so it is made again.
    select(0, 0, 0, 11);
    editor->btnBold->action(editor->btnBold);
    EXPECT_TRUE(view->selectionBold(false));
    EXPECT_TRUE(editor->btnBold->Value());

    // The text is bold while the button says false. An action that merely flipped the button would
    // end at true here; reading the result from the text ends at false.
    editor->btnBold->setValue(false);
    editor->btnBold_Action();
    EXPECT_FALSE(view->selectionBold(true));
    EXPECT_FALSE(editor->btnBold->Value());
    EXPECT_EQ(text(), U"Hello world");
    EXPECT_TRUE(script->Modified());

    // Style > Bold toggles the same way and leaves the button as it was.
    editor->btnBold->setValue(false);
    EXPECT_TRUE(editor->_StyleBold_Action());
    EXPECT_TRUE(view->selectionBold(false));
    EXPECT_FALSE(editor->btnBold->Value());
}

TEST_F(ScriptEditorFormattingFixture, BoldOnAnEmptySelectionTakesTheWordAndLeavesACaret)
{
    load(U"Hello world");
    // Offset 2 lies inside "Hello", so the command works on 0 to 5 and then leaves the caret back
    // at 2.
    select(0, 2, 0, 2);
    ASSERT_TRUE(editor->HasEmptySelection());
    editor->btnBold_Action();
    EXPECT_FALSE(doc()->isSelected());
    EXPECT_EQ(caret(), std::make_pair(0, 2));
    EXPECT_TRUE(bold(0, 0, 5));
    EXPECT_FALSE(bold(0, 5, 11, true));
    EXPECT_EQ(text(), U"Hello world");

    // Between two spaces there is no word: the text typed next is bold.
    load(U"Hello  world");
    // The spaces are characters 5 and 6, so offset 6 has a space on either side and touches no
    // word.
    select(0, 6, 0, 6);
    editor->btnBold_Action();
    EXPECT_FALSE(doc()->isSelected());
    // No existing character changes; until something is typed, only the button shows the waiting
    // bold.
    EXPECT_FALSE(bold(0, 0, 12, true));
    EXPECT_TRUE(editor->btnBold->Value());
    // The check above selected the whole line, so the caret is put back. The waiting bold has to
    // survive both moves.
    view->setInsertionPoint(0, 6, true);
    view->callInsertTextEvent(U"X", std::nullopt);
    EXPECT_EQ(text(), U"Hello X world");
    // The typed letter is character 6, so 6 to 7 covers it alone.
    EXPECT_TRUE(bold(0, 6, 7));
    EXPECT_FALSE(bold(0, 0, 5, true));
}

TEST_F(ScriptEditorFormattingFixture, StyleButtonsAndItemsToggleTheirOwnAttribute)
{
    struct Case {
        const char* what;
        std::function<void()> run;
        // With any false it asks whether the whole selection has the attribute, with true whether
        // some of it has. The loop uses the stricter form each time: all of it after the first
        // run, not even a part after the second.
        std::function<bool(bool any)> query;
        clsPictureButton* button;  // null for a menu item
    };
    const Case cases[] = {
        {"btnItalic", [&] { editor->btnItalic_Action(); }, [&](bool a) { return view->selectionItalic(a); },
         editor->btnItalic},
        {"btnUnderline", [&] { editor->btnUnderline_Action(); }, [&](bool a) { return view->selectionUnderline(a); },
         editor->btnUnderline},
        {"cvStrikethrough", [&] { editor->cvStrikethrough_Action(); },
         [&](bool a) { return view->selectionStrikethrough(a); }, editor->cvStrikethrough},
        {"StyleItalic", [&] { editor->_StyleItalic_Action(); }, [&](bool a) { return view->selectionItalic(a); },
         nullptr},
        {"StyleUnderline", [&] { editor->_StyleUnderline_Action(); },
         [&](bool a) { return view->selectionUnderline(a); }, nullptr},
        {"StyleStrikethrough (either spelling)", [&] { editor->runCommand(QStringLiteral("_StyleStrikethrough_Action")); },
         [&](bool a) { return view->selectionStrikethrough(a); }, nullptr},
    };
    for (const Case& c : cases) {
        load(U"one two");
        select(0, 0, 0, 7);
        c.run();
        EXPECT_TRUE(c.query(false)) << c.what;
        if (c.button) {
            EXPECT_TRUE(c.button->Value()) << c.what;
        }
        // Nothing is selected again in between, so the second run also relies on the command
        // having kept the selection.
        c.run();
        EXPECT_FALSE(c.query(true)) << c.what;
        if (c.button) {
            EXPECT_FALSE(c.button->Value()) << c.what;
        }
    }

    // Plain takes every style off the selection.
    load(U"one two");
    select(0, 0, 0, 7);
    editor->_StyleBold_Action();
    editor->_StyleItalic_Action();
    EXPECT_TRUE(editor->_StylePlain_Action());
    EXPECT_FALSE(view->selectionBold(true));
    EXPECT_FALSE(view->selectionItalic(true));
}

TEST_F(ScriptEditorFormattingFixture, SizeItemsAndTheSizeBoxSetTheSelectionsSize)
{
    const std::pair<const char*, int32_t> items[] = {
        {"_Size9_Action", 9},   {"_Size10_Action", 10}, {"_Size12_Action", 12},
        {"_Size14_Action", 14}, {"_Size18_Action", 18}, {"_Size24_Action", 24},
        {"_Size32_Action", 32}, {"_Size48_Action", 48}, {"_Size72_Action", 72},
    };
    load(U"one two");
    for (const auto& [name, points] : items) {
        // Needed in every pass, because sizeOf removes the selection when it has its answer.
        select(0, 0, 0, 3);
        EXPECT_TRUE(editor->runCommand(QLatin1String(name))) << name;
        EXPECT_EQ(sizeOf(0, 0, 3), points) << name;
    }
    // The members answer "handled".
    select(0, 0, 0, 3);
    EXPECT_TRUE(editor->_Size18_Action());
    EXPECT_EQ(sizeOf(0, 0, 3), 18);

    // The size box: a size applies, 0 is ignored.
    const int32_t other = sizeOf(0, 4, 7);
    // The size items above worked on "one" only, so "two" still has the size it was loaded with.
    select(0, 4, 0, 7);
    editor->cboFontSize->setFontSize(32);
    editor->cboFontSize_FontSizeChanged();
    EXPECT_EQ(sizeOf(0, 4, 7), 32);
    // Guards the check above: had "two" been 32 points from the start, the size box would have
    // proved nothing.
    ASSERT_NE(other, 32);
    editor->cboFontSize->setFontSize(0);
    select(0, 4, 0, 7);
    // With 0 in the box, the text has to keep its 32 points and the latest undo step its name.
    const auto undoBefore = view->getUndoManager()->getUndoName();
    editor->cboFontSize_FontSizeChanged();
    EXPECT_EQ(sizeOf(0, 4, 7), 32);
    EXPECT_EQ(view->getUndoManager()->getUndoName(), undoBefore);
}

TEST_F(ScriptEditorFormattingFixture, AlignmentButtonsAndItemsSetTheParagraphsAndOnlyButtonsUpdateThePalette)
{
    int updates = 0;
    // Setting a command under this name lets the test count how often the palette is asked to
    // refresh.
    editor->setCommand(QStringLiteral("UpdateStyleControls"), [&] { ++updates; });
    struct Case {
        const char* command;
        // The table pairs 1 with left, 2 with centre and 3 with right.
        int32_t alignment;
        bool updatesPalette;
    };
    // Left comes last in each group because the paragraphs start out at 1. Run first, it would
    // pass without having done anything; after right it has to bring 3 back to 1.
    const Case cases[] = {
        {"btnAlignCenter_Action", 2, true},  {"btnAlignRight_Action", 3, true},  {"btnAlignLeft_Action", 1, true},
        {"_AlignmentCenter_Action", 2, false}, {"_AlignmentRight_Action", 3, false},
        {"_AlignmentLeft_Action", 1, false},
    };
    load(U"one\rtwo\rthree");
    for (const Case& c : cases) {
        updates = 0;
        // Runs from inside paragraph 0 to inside paragraph 1. Partly selected paragraphs are
        // aligned as a whole, while paragraph 2 lies outside and has to stay at 1.
        select(0, 1, 1, 1);
        ASSERT_TRUE(editor->runCommand(QLatin1String(c.command))) << c.command;
        EXPECT_EQ(doc()->getParagraph(0)->getAlignment(), c.alignment) << c.command;
        EXPECT_EQ(doc()->getParagraph(1)->getAlignment(), c.alignment) << c.command;
        EXPECT_EQ(doc()->getParagraph(2)->getAlignment(), 1) << c.command;
        EXPECT_EQ(updates, c.updatesPalette ? 1 : 0) << c.command;
    }
}

TEST_F(ScriptEditorFormattingFixture, IndentSwitchesEachParagraphOnItsOwnIndentAndMarksTheScript)
{
    load(U"half\rnone\rnegative\rafter");
    doc()->getParagraph(0)->setFirstIndent(0.5);
    doc()->getParagraph(2)->setFirstIndent(-0.25);
    // Makes sure the negative indent was really stored; otherwise this paragraph would only repeat
    // the case of no indent.
    ASSERT_LT(doc()->getParagraph(2)->getFirstIndent(), 0);
    int updates = 0;
    editor->setCommand(QStringLiteral("UpdateStyleControls"), [&] { ++updates; });

    select(0, 1, 2, 3);
    EXPECT_TRUE(editor->HasIndent());
    editor->btnIndent_Action();
    // Each paragraph is judged by its own value: 0.5 is above 0 and goes to 0, while 0 and -0.25
    // are not and go to 1. The fourth is outside the selection and stays at 0.
    const double after[] = {0.0, 1.0, 1.0, 0.0};
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(doc()->getParagraph(i)->getFirstIndent(), after[i]) << i;
    EXPECT_EQ(updates, 1);
    // The script has changed, though no undo step was recorded.
    EXPECT_TRUE(script->Modified());
    EXPECT_FALSE(view->isUndoActionAvailable());
    // HasIndent reads the first selected paragraph only.
    EXPECT_FALSE(editor->HasIndent());
    // Starting at paragraph 1, now at 1.0, the answer is yes. Just before it was no, because
    // paragraph 0 had gone to 0, although the two after it were indented.
    select(1, 0, 2, 0);
    EXPECT_TRUE(editor->HasIndent());

    // Without a selection: the caret's paragraph alone.
    view->deselectAll();
    view->setInsertionPoint(3, 2, true);
    editor->Indent();
    EXPECT_DOUBLE_EQ(doc()->getParagraph(3)->getFirstIndent(), 1.0);
    // Paragraph 2 was in the last selection. Had that still counted, its 1.0 would have been
    // switched to 0.
    EXPECT_DOUBLE_EQ(doc()->getParagraph(2)->getFirstIndent(), 1.0);
    EXPECT_TRUE(editor->HasIndent());
}

TEST_F(ScriptEditorFormattingFixture, LineSpacingItemsSetEveryParagraphAndMarkTheScriptOnlyOnAChange)
{
    const std::pair<const char*, double> items[] = {
        {"_LineSpacing_15_Action", 1.5}, {"_LineSpacing_2_Action", 2.0}, {"_LineSpacing_25_Action", 2.5},
        {"_LineSpacing_3_Action", 3.0},  {"_LineSpacing_1_Action", 1.0},
    };
    for (const auto& [name, spacing] : items) {
        load(U"one\rtwo words\rthree");
        // One word selected: the whole script changes all the same.
        select(1, 0, 1, 3);
        ASSERT_TRUE(editor->runCommand(QLatin1String(name))) << name;
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(doc()->getParagraph(i)->getLineSpacing(), spacing) << name << " " << i;
        // Each loaded text starts at single spacing. The values 1.5 to 3.0 are therefore real
        // changes, which mark the script and can be undone, while 1.0 changes nothing and does
        // neither.
        EXPECT_EQ(script->Modified(), spacing != 1.0) << name;
        EXPECT_EQ(view->isUndoActionAvailable(), spacing != 1.0) << name;
    }

    // Line Spacing 2 everywhere; again: nothing changes, the script stays as it was.
    load(U"one\rtwo");
    EXPECT_TRUE(editor->_LineSpacing_2_Action());
    EXPECT_TRUE(script->Modified());
    script->setModified(false);
    // Both paragraphs are at 2.0 already, so the flag cleared just before has to stay cleared.
    editor->setLineSpacing(2.0);
    EXPECT_FALSE(script->Modified());
    // A value of 0 or less stores single spacing.
    editor->setLineSpacing(0);
    EXPECT_DOUBLE_EQ(doc()->getParagraph(1)->getLineSpacing(), 1.0);
    // The stored 1.0 differs from the 2.0 that was there, so this call counts as a change.
    EXPECT_TRUE(script->Modified());
}

TEST_F(ScriptEditorFormattingFixture, CueMarkIsOnePasteStepSoEarlierStepsStillUndoCleanly)
{
    load(U"Hello world");
    // The bold step comes first on purpose. The mark at offset 0 moves every character along by
    // one, so "world" goes from 6 to 11 to 7 to 12. Were the mark not a step of its own, undoing
    // the bold would work on 6 to 11 of the longer text and hit " worl".
    select(0, 6, 0, 11);
    editor->btnBold_Action();
    view->deselectAll();
    view->setInsertionPoint(0, 0, true);
    // Cleared after the bold, so the check below answers for the mark alone.
    script->setModified(false);

    editor->btnCuePoint->action(editor->btnCuePoint);
    EXPECT_EQ(text(), U"*Hello world");
    EXPECT_TRUE(script->Modified());
    EXPECT_EQ(view->getUndoManager()->getUndoName(), U"Paste");

    // Takes out the mark only, which brings "world" back to the offsets the bold step knows.
    view->editUndoAction();
    EXPECT_EQ(text(), U"Hello world");
    // The bold step undoes on the offsets it recorded.
    view->editUndoAction();
    EXPECT_EQ(text(), U"Hello world");
    EXPECT_FALSE(bold(0, 0, 11, true));
    // Redo goes in the original order: first the bold on 6 to 11, then the mark, which carries it
    // along to 7 to 12.
    view->editRedoAction();
    view->editRedoAction();
    EXPECT_EQ(text(), U"*Hello world");
    EXPECT_TRUE(bold(0, 7, 12));
    EXPECT_FALSE(bold(0, 1, 6, true));

    // With a selection the mark takes its place; Undo brings the text back.
    load(U"Hello world");
    select(0, 6, 0, 11);
    editor->btnCuePoint_Action();
    EXPECT_EQ(text(), U"Hello *");
    view->editUndoAction();
    EXPECT_EQ(text(), U"Hello world");

    // An empty selection is a place like the caret.
    load(U"Hello world");
    select(0, 5, 0, 5);
    editor->btnCuePoint_Action();
    EXPECT_EQ(text(), U"Hello* world");
    view->editUndoAction();
    EXPECT_EQ(text(), U"Hello world");
}

TEST_F(ScriptEditorFormattingFixture, ChangeCasePopUpStoresTheChoiceAndAppliesTheStoredCase)
{
    std::vector<EditorPopupItem> shown;
    std::optional<int> answer;
    // Takes the place of the real pop-up: it keeps the items offered and answers at once, with no
    // value meaning dismissed. The answer is held by reference, so each row can set its own.
    EditorPopupMenu::setShower([&](QWidget*, const std::vector<EditorPopupItem>& items) {
        shown = items;
        return answer;
    });
    struct Case {
        const char* what;
        // 0 is lower, 1 upper and 2 title case. These are also the positions of the items, so the
        // pop-up's answer can be stored as it is.
        int32_t stored;              // "ChangeCase" before
        std::optional<int> choice;   // the pop-up's answer
        int checkedItem;             // the item shown checked
        int32_t storedAfter;
        Text result;
    };
    // In the first row the stored 0 checks item 0; the answer 1 is then stored and applied at
    // once. With no answer the setting stays: 1 still applies upper case, while 7 matches no case
    // and leaves the text alone, although item 0 is shown checked.
    const Case cases[] = {
        {"choose upper", 0, 1, 0, 1, U"MIXED CASE words"},
        {"choose title", 1, 2, 1, 2, U"Mixed Case words"},
        {"choose lower", 2, 0, 2, 0, U"mixed case words"},
        {"dismissed: the stored case", 1, std::nullopt, 1, 1, U"MIXED CASE words"},
        {"unknown setting: nothing", 7, std::nullopt, 0, 7, U"miXed cASE words"},
    };
    for (const Case& c : cases) {
        load(U"miXed cASE words");
        ZRB_Preferences::setIntegerValue("ChangeCase", c.stored);
        answer = c.choice;
        // Covers the first two words, ten characters, so "words" has to stay as it is in every
        // row.
        select(0, 0, 0, 10);
        editor->btnChangeCaseArrow->action(editor->btnChangeCaseArrow);
        ASSERT_EQ(shown.size(), 3u) << c.what;
        EXPECT_EQ(shown[0].caption, QStringLiteral("Lower Case"));
        EXPECT_EQ(shown[1].caption, QStringLiteral("Upper Case"));
        EXPECT_EQ(shown[2].caption, QStringLiteral("Title Case"));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(shown[i].checked, i == c.checkedItem) << c.what << " " << i;
        EXPECT_EQ(ZRB_Preferences::IntegerValue("ChangeCase", -1), c.storedAfter) << c.what;
        EXPECT_EQ(text(), c.result) << c.what;
    }

    // The button applies the stored case: the caret's word after an empty
    // selection, nothing outside a word.
    ZRB_Preferences::setIntegerValue("ChangeCase", 1);
    load(U"alpha  beta");
    // "beta" runs from 7 to 11, so offset 8 lies inside it and the whole word changes, not just
    // the part after the caret.
    select(0, 8, 0, 8);
    editor->btnChangeCase_Action();
    EXPECT_EQ(text(), U"alpha  BETA");
    EXPECT_FALSE(doc()->isSelected());
    // Between the two spaces there is no word. "alpha" has to stay in lower case although upper
    // case is stored.
    view->setInsertionPoint(0, 6, true);
    editor->btnChangeCase->action(editor->btnChangeCase);
    EXPECT_EQ(text(), U"alpha  BETA");
}

TEST_F(ScriptEditorFormattingFixture, DefaultParagraphStyleComesFromTheFontSettings)
{
    struct Case {
        const char* what;
        int32_t size;          // "StyleTextSize"
        int32_t expectedSize;
    };
    // The view asked for its style when the script's document was built.
    const auto built = doc()->getDefaultParagraphStyle();
    EXPECT_EQ(built->getFontName(), U"Times New Roman");
    EXPECT_TRUE(built->isLineSpacingDefined());
    EXPECT_FALSE(built->isAfterSpaceDefined());

    // Sizes that cannot be used, here 0, -4 and 5000, come out as 12 and still count as defined.
    const Case cases[] = {{"a size", 20, 20}, {"zero", 0, 12}, {"negative", -4, 12}, {"vast", 5000, 12}};
    ZRB_Preferences::setStringValue("StyleFont", "Liberation Serif");
    ZRB_Preferences::setBooleanValue("StyleBold", true);
    ZRB_Preferences::setBooleanValue("StyleUnderline", true);
    ZRB_Preferences::setDoubleValue("LineSpacing", 1.5);
    for (const Case& c : cases) {
        ZRB_Preferences::setIntegerValue("StyleTextSize", c.size);
        // The style is made from the current settings at each call, so a changed size shows
        // without reloading the script.
        const auto style = editor->ftcScript_DefaultParagraphStyle();
        ASSERT_TRUE(style) << c.what;
        EXPECT_EQ(style->getFontSize(), c.expectedSize) << c.what;
        EXPECT_TRUE(style->isFontSizeDefined()) << c.what;
    }
    const auto style = editor->ftcScript_DefaultParagraphStyle();
    EXPECT_EQ(style->getStyleName(), Text());
    EXPECT_EQ(style->getFontName(), U"Liberation Serif");
    EXPECT_TRUE(style->isFontNameDefined());
    EXPECT_TRUE(style->getBold());
    EXPECT_TRUE(style->isBoldDefined());
    EXPECT_FALSE(style->getItalic());
    // Italic was not switched on, yet it counts as defined. The settings decide it either way, and
    // off is an answer as much as on.
    EXPECT_TRUE(style->isItalicDefined());
    EXPECT_TRUE(style->getUnderline());
    EXPECT_FALSE(style->getStrikeThrough());
    EXPECT_TRUE(style->isStrikeThroughDefined());
    EXPECT_DOUBLE_EQ(style->getLineSpacing(), 1.5);
    EXPECT_TRUE(style->isLineSpacingDefined());
    // Nothing else is the settings' to say.
    EXPECT_FALSE(style->isTextColorDefined());
    EXPECT_FALSE(style->isAlignmentDefined());
    EXPECT_FALSE(style->isFirstIndentDefined());
    EXPECT_FALSE(style->isAfterSpaceDefined());
    EXPECT_FALSE(style->isBeforeSpaceDefined());

    // Changed settings reach an empty script's text to come.
    ZRB_Preferences::setIntegerValue("StyleTextSize", 24);
    load(Text());
    // Brings the 24 points stored just above to a document that is already open.
    editor->PreferencesChanged();
    EXPECT_EQ(doc()->getDefaultParagraphStyle()->getFontSize(), 24);
    EXPECT_EQ(doc()->getDefaultParagraphStyle()->getFontName(), U"Liberation Serif");
    // Text is really put in, to show that the new style is used and not merely held by the
    // document.
    view->insertText(U"new");
    EXPECT_EQ(sizeOf(0, 0, 3), 24);
    EXPECT_TRUE(bold(0, 0, 3));
}

TEST_F(ScriptEditorFormattingFixture, CommandsOnAClosedTextViewDoNothing)
{
    load(U"Hello world");
    // Drops the view's document while the window and its controls stay, so every command below
    // finds a view with nothing to work on.
    view->Event_Close();
    ASSERT_FALSE(view->getDoc());
    // The stored case and the pop-up's answer are both valid on purpose. With an unknown setting
    // the case commands would leave the text alone anyway, and the closed view would not be put to
    // the test.
    ZRB_Preferences::setIntegerValue("ChangeCase", 1);
    EditorPopupMenu::setShower([](QWidget*, const std::vector<EditorPopupItem>&) { return std::optional<int>(1); });
    const char* const commands[] = {
        "btnBold_Action", "btnItalic_Action", "btnUnderline_Action", "cvStrikethrough_Action",
        "btnAlignLeft_Action", "btnIndent_Action", "btnChangeCase_Action", "btnChangeCaseArrow_Action",
        "btnCuePoint_Action", "_Size24_Action", "_StylePlain_Action", "_LineSpacing_2_Action",
        "ApplyDefaultParagraphStyle",
    };
    // Each command still has to answer true: a view without a document is no failure to the
    // caller.
    for (const char* command : commands)
        EXPECT_TRUE(editor->runCommand(QLatin1String(command))) << command;
    // Without a document both questions are answered with no.
    EXPECT_FALSE(editor->HasEmptySelection());
    EXPECT_FALSE(editor->HasIndent());
    EXPECT_FALSE(script->Modified());
}

} // namespace
