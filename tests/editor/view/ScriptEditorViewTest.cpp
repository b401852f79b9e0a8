// The script editor view: spelling of paragraphs, the spelling and edit
// context menus with their actions, the replacement of a word as one undo
// step, Select All and the vertical bar's height. Spelling uses the real
// en_US dictionary.

#include "ScriptEditorFixture.h"
#include "editor/spelling/SSCESuggestionList.h"

#include <algorithm>
#include <utility>

namespace {

using Ranges = std::vector<std::pair<int, int>>;
using ScriptEditorView = ScriptEditorFixture;

Ranges reportedRanges(const std::vector<FTSpellCheckWord>& words)
{
    Ranges out;
    for (const auto& w : words)
        out.emplace_back(w.wordStart, w.wordEnd);
    return out;
}

const std::vector<Text> kEditMenu = {U"Undo", U"Redo", U"-",      U"Cut", U"Copy",
                                     U"Paste", U"Delete", U"-", U"Select All"};

TEST_F(ScriptEditorView, SpellCheckParagraphReportsEachMisspellingUnlessSwitchedOff)
{
    open();
    const std::pair<Text, Ranges> cases[] = {
        {U"This is fine.", {}},
        {U"A smple line", {{3, 7}}},
        {U"\U0001F600 smple and smple", {{3, 7}, {13, 17}}},
        {U"Don't wrrite 42 times", {{7, 12}}},
    };
    for (const auto& [paragraph, expected] : cases)
        EXPECT_EQ(reportedRanges(view->raiseSpellCheckParagraph(paragraph)), expected) << TextUtil::toUtf8(paragraph);

    view->SpellCheckEnabled = false;
    EXPECT_TRUE(view->raiseSpellCheckParagraph(U"A smple line").empty());
    // The base's event goes to the view's own answer, not to an owner.
    EXPECT_TRUE(view->callSpellCheckParagraphEvent(U"A smple line").empty());
    view->SpellCheckEnabled = true;
    EXPECT_EQ(reportedRanges(view->callSpellCheckParagraphEvent(U"A smple line")), (Ranges{{3, 7}}));
}

TEST_F(ScriptEditorView, SuggestionReplacesTheWordAsOnePasteStep)
{
    open();
    setText(U"This smple test.");
    caretAt(0, 7);

    const auto menu = contextMenu();
    const auto names = captions(menu);
    ASSERT_GE(names.size(), 4u);
    // Suggestions first (tag 3), then a separator, Ignore and Learn Word.
    EXPECT_EQ(std::vector<Text>(names.end() - 3, names.end()), (std::vector<Text>{U"-", U"Ignore", U"Learn Word"}));
    EXPECT_NE(std::find(names.begin(), names.end() - 3, U"simple"), names.end() - 3);
    for (size_t i = 0; i + 3 < menu.size(); ++i)
        EXPECT_EQ(menu[i].tag, "3") << TextUtil::toUtf8(menu[i].text);
    EXPECT_EQ(menu[menu.size() - 2].tag, "2");
    EXPECT_EQ(menu.back().tag, "1");
    EXPECT_TRUE(menu[menu.size() - 3].separator);
    // The word is selected before the menu shows.
    EXPECT_EQ(selection(), (std::vector<int>{0, 5, 0, 10}));
    EXPECT_EQ(view->selectedWord(), U"smple");

    int changes = 0;
    view->TextChanged = [&] { ++changes; };
    choose(menu, U"simple");
    EXPECT_EQ(text(), U"This simple test.");
    EXPECT_GT(changes, 0);
    ASSERT_EQ(view->getUndoManager()->getUndoCount(), 1);
    EXPECT_EQ(view->getUndoManager()->getUndoName(), U"Paste");

    // Undo from the edit menu (the caret now sits at a word's end) gives the
    // old word back, selected; Redo puts the suggestion again.
    caretAt(0, 11);
    const auto editMenu = contextMenu();
    ASSERT_EQ(captions(editMenu), kEditMenu);
    EXPECT_TRUE(editMenu[0].enabled);
    EXPECT_FALSE(editMenu[1].enabled);
    choose(editMenu, U"Undo");
    EXPECT_EQ(text(), U"This smple test.");
    EXPECT_EQ(selection(), (std::vector<int>{0, 5, 0, 10}));
    view->runEditCommand(ftcScriptEditor::TagRedo);
    EXPECT_EQ(text(), U"This simple test.");
}

TEST_F(ScriptEditorView, SuggestionAtACaretWithoutSelectionIsInsertedThere)
{
    open();
    setText(U"one two");
    caretAt(0, 3);
    view->raiseContextualMenuAction({U"three", "3"});
    EXPECT_EQ(text(), U"onethree two");
    view->runEditCommand(ftcScriptEditor::TagUndo);
    EXPECT_EQ(text(), U"one two");

    // A read-only view keeps its text and files no step.
    view->setReadOnly(true);
    view->raiseContextualMenuAction({U"three", "3"});
    EXPECT_EQ(text(), U"one two");
    EXPECT_EQ(view->getUndoManager()->getRedoCount(), 1);
}

TEST_F(ScriptEditorView, LearnWordAndIgnoreAcceptTheWordFromThenOn)
{
    open();
    setText(U"Velorinn prompts wrld");
    SSCESpellChecker& checker = SpellCheckUtilities::getSpellChecker();
    const std::pair<int, Text> cases[] = {{3, U"Learn Word"}, {19, U"Ignore"}};
    for (const auto& [offset, action] : cases) {
        caretAt(0, offset);
        const auto menu = contextMenu();
        const Text word = view->selectedWord();
        ASSERT_FALSE(checker.checkWord(word)) << TextUtil::toUtf8(word);
        choose(menu, action);
        EXPECT_TRUE(checker.checkWord(word)) << TextUtil::toUtf8(action);
        // The text is untouched, and the word now gets the edit menu.
        EXPECT_EQ(text(), U"Velorinn prompts wrld");
        caretAt(0, offset);
        EXPECT_EQ(captions(contextMenu()), kEditMenu);
    }
}

TEST_F(ScriptEditorView, EditMenuWhereNoMisspelledWordSurroundsTheCaret)
{
    open();
    setText(U"A smple, test");
    // Word edges, punctuation and a correct word; the menu is built for the
    // caret, whatever the click's point.
    for (int offset : {0, 2, 7, 8, 11}) {
        caretAt(0, offset);
        const auto menu = contextMenu();
        ASSERT_EQ(captions(menu), kEditMenu) << offset;
        const std::vector<std::string> tags = {"4", "5", "", "6", "7", "8", "9", "", "10"};
        for (size_t i = 0; i < menu.size(); ++i)
            EXPECT_EQ(menu[i].tag, tags[i]);
        EXPECT_TRUE(menu[2].separator && menu[7].separator);
        // No history, and no clipboard commands bound: only Select All.
        const std::vector<bool> enabled = {false, false, true, false, false, false, false, true, true};
        for (size_t i = 0; i < menu.size(); ++i) {
            if (!menu[i].separator) {
                EXPECT_EQ(menu[i].enabled, enabled[i]) << TextUtil::toUtf8(menu[i].text);
            }
        }
        EXPECT_FALSE(doc()->isSelected());
    }

    // A bound command is enabled while it says it is available, and runs.
    int cuts = 0;
    bool available = true;
    view->setEditCommand(ftcScriptEditor::TagCut, {[&] { ++cuts; }, [&] { return available; }});
    EXPECT_TRUE(contextMenu()[3].enabled);
    available = false;
    const auto menu = contextMenu();
    EXPECT_FALSE(menu[3].enabled);
    choose(menu, U"Cut");
    EXPECT_EQ(cuts, 1);

    choose(contextMenu(), U"Select All");
    EXPECT_EQ(selection(), (std::vector<int>{0, 0, 0, 13}));
}

TEST_F(ScriptEditorView, SpellingMenuIgnoresTheSwitchAndSaysWhenThereIsNoSuggestion)
{
    open();
    view->SpellCheckEnabled = false;
    setText(U"qxzqxzqxzqxzq");
    caretAt(0, 4);
    std::shared_ptr<SSCESuggestionList> engineSuggestions;
    SpellCheckUtilities::getSpellChecker().Suggest(U"qxzqxzqxzqxzq", 25, engineSuggestions);
    if (engineSuggestions && engineSuggestions->count() > 0)
        GTEST_SKIP() << "the dictionary offers a suggestion for the nonsense word";
    const auto menu = contextMenu();
    EXPECT_EQ(captions(menu), (std::vector<Text>{U"<No Suggestions>", U"-", U"Ignore", U"Learn Word"}));
    EXPECT_TRUE(menu[0].enabled);
    EXPECT_TRUE(menu[0].tag.empty());
    choose(menu, U"<No Suggestions>");
    EXPECT_EQ(text(), U"qxzqxzqxzqxzq");
    EXPECT_EQ(view->getUndoManager()->getUndoCount(), 0);
}

TEST_F(ScriptEditorView, SelectAllLeavesAnEmptyDocumentAlone)
{
    open();
    setText(U"");
    ASSERT_EQ(doc()->getParagraphCount(), 1);
    const FTInsertionOffset before = doc()->getInsertionOffset();
    EXPECT_TRUE(view->_EditSelectAll_Action());
    EXPECT_FALSE(doc()->isSelected());
    EXPECT_EQ(doc()->getInsertionOffset().paragraph, before.paragraph);
    EXPECT_EQ(doc()->getInsertionOffset().offset, before.offset);

    setText(U"Line one\rLine two");
    view->EditSelectAllAction();
    EXPECT_EQ(selection(), (std::vector<int>{0, 0, 1, 8}));
}

TEST_F(ScriptEditorView, VerticalBarAsTallAsTheViewIsMadeTwoShorter)
{
    // A visible horizontal bar of no height leaves the vertical bar as tall
    // as the view.
    open(400, 300, 0);
    ASSERT_NE(vbar, nullptr);
    EXPECT_EQ(vbar->height(), 298);
    EXPECT_EQ(vbar->y(), 1);
    view->resize(420, 250);
    view->resize(); // a hidden widget gets no resize event
    EXPECT_EQ(vbar->height(), 248);
}

TEST_F(ScriptEditorView, VerticalBarOfAnotherHeightIsLeftAsPlaced)
{
    open(400, 300, 15);
    ASSERT_NE(vbar, nullptr);
    EXPECT_EQ(vbar->height(), 285);
}

} // namespace
