// The key path: the mapping of key presses, typing and deleting with their
// undo steps, the command table's routes and the key filter.

#include "OpenViewFixture.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FTKeyMap.h"

#include <QKeyEvent>
#include <string>
#include <vector>

namespace {

class FormattedTextKeysTest : public OpenViewFixture {
protected:
    void openWith(const Text& text)
    {
        open();
        view->setText(text);
        undo = view->getUndoManager();
        ASSERT_NE(undo, nullptr);
    }
    std::string plain() { return TextUtil::toUtf8(doc()->getText()); }
    std::string caret()
    {
        const FTInsertionOffset c = doc()->getInsertionOffset();
        return std::to_string(c.paragraph) + ":" + std::to_string(c.offset);
    }
    std::string selection()
    {
        if (!doc()->isSelected())
            return "none";
        FTInsertionOffset s = FTInsertionOffset::unset(doc());
        FTInsertionOffset e = s;
        doc()->getSelectionRange(s, e);
        return std::to_string(s.paragraph) + ":" + std::to_string(s.offset) + "-" + std::to_string(e.paragraph) +
               ":" + std::to_string(e.offset);
    }
    // A command with the modifiers of the key that brought it.
    bool command(const std::string& selector, bool shift = false, bool option = false)
    {
        view->keyContext = {shift, option, false, 0};
        const bool handled = view->TIC_DoCommand(selector);
        view->keyContext = {};
        return handled;
    }
    void type(const Text& text)
    {
        for (char32_t c : text)
            view->TIC_InsertText(Text(1, c), std::nullopt);
    }
    // Undoes every step and redoes them all, checking both ends' XML.
    void expectRoundTrip(const std::string& startXml)
    {
        const std::string endXml = doc()->getXML();
        while (undo->canUndo())
            undo->undo();
        EXPECT_EQ(doc()->getXML(), startXml);
        while (undo->canRedo())
            undo->redo();
        EXPECT_EQ(doc()->getXML(), endXml);
    }

    FTCUndoManager* undo = nullptr;
};

TEST(FTKeyMapTest, KeysGiveCommandsTextOrNothing)
{
    using K = FTKeyMap::Kind;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
    struct Row {
        int key;
        Qt::KeyboardModifiers modifiers;
        Text text;
        K kind;
        std::string selector;
        bool option;
    };
    const std::vector<Row> rows = {
        {Qt::Key_Left, none, U"", K::Command, "moveLeft:", false},
        {Qt::Key_Left, shift, U"", K::Command, "moveLeftAndModifySelection:", false},
        {Qt::Key_Left, ctrl, U"", K::Command, "moveWordLeft:", true},
        {Qt::Key_Right, shiftCtrl, U"", K::Command, "moveWordRightAndModifySelection:", true},
        {Qt::Key_Up, ctrl, U"", K::Command, "moveToBeginningOfParagraph:", true},
        {Qt::Key_Down, shiftCtrl, U"", K::Command, "moveToEndOfParagraphAndModifySelection:", true},
        {Qt::Key_Home, none, U"", K::LineStart, "", false},
        {Qt::Key_End, shift, U"", K::LineEnd, "", false},
        // Ctrl means the document with Home and End: Option reads false.
        {Qt::Key_Home, ctrl, U"", K::Command, "scrollToBeginningOfDocument:", false},
        {Qt::Key_Home, shiftCtrl, U"", K::Command, "moveToBeginningOfDocumentAndModifySelection:", false},
        {Qt::Key_End, ctrl, U"", K::DocumentEnd, "", false},
        {Qt::Key_End, shiftCtrl, U"", K::Command, "moveToEndOfDocumentAndModifySelection:", false},
        {Qt::Key_PageDown, none, U"", K::Command, "pageDown:", false},
        {Qt::Key_PageUp, shift, U"", K::Command, "pageUpAndModifySelection:", false},
        {Qt::Key_PageDown, ctrl, U"", K::Command, "scrollPageDown:", true},
        {Qt::Key_Backspace, ctrl, U"\b", K::Command, "deleteWordBackward:", true},
        {Qt::Key_Delete, none, U"\x7f", K::Command, "deleteForward:", false},
        {Qt::Key_Return, none, U"\r", K::Command, "insertNewline:", false},
        {Qt::Key_Enter, Qt::KeypadModifier, U"\r", K::Command, "insertNewline:", false},
        {Qt::Key_Tab, none, U"\t", K::Command, "insertTab:", false},
        {Qt::Key_Escape, none, U"\x1b", K::Command, "cancelOperation:", false},
        {Qt::Key_A, none, U"a", K::InsertText, "", false},
        {Qt::Key_A, shift, U"A", K::InsertText, "", false},
        // AltGr composes without Alt.
        {Qt::Key_unknown, Qt::GroupSwitchModifier, U"€", K::InsertText, "", false},
        // Menu shortcuts and keys the view leaves alone.
        {Qt::Key_C, ctrl, U"\x03", K::None, "", false},
        {Qt::Key_F, Qt::AltModifier, U"f", K::None, "", false},
        {Qt::Key_Left, Qt::AltModifier, U"", K::None, "", false},
        {Qt::Key_F5, none, U"", K::None, "", false},
    };
    for (const Row& r : rows) {
        const FTKeyMap::Action a = FTKeyMap::map(r.key, r.modifiers, r.text);
        SCOPED_TRACE(r.key);
        EXPECT_EQ(a.kind, r.kind);
        EXPECT_EQ(a.selector, r.selector);
        if (a.kind != K::None) {
            EXPECT_EQ(a.option, r.option);
        }
    }
    EXPECT_EQ(FTKeyMap::normaliseLineEndings(U"a\r\nb\nc\rd"), U"a\rb\rc\rd");
}

TEST_F(FormattedTextKeysTest, TypingOverASelectionFilesADeleteStepAndUndoesWhole)
{
    openWith(U"hello world");
    const std::string start = doc()->getXML();
    doc()->selectSegment(0, 6, 0, 11);
    type(U"there");
    EXPECT_EQ(plain(), "hello there");
    EXPECT_EQ(undo->getUndoName(), U"Typing");
    undo->undo();
    EXPECT_EQ(plain(), "hello ");
    EXPECT_EQ(undo->getUndoName(), U"Delete");
    undo->redo();
    expectRoundTrip(start);

    // Typing, a caret move, typing: two typing steps.
    openWith(U"");
    type(U"ab");
    command("moveLeft:");
    type(U"c");
    EXPECT_EQ(plain(), "acb");
    undo->undo();
    EXPECT_EQ(plain(), "ab");
    undo->undo();
    EXPECT_EQ(plain(), "");
}

TEST_F(FormattedTextKeysTest, ARangeReplacedByTextCanBeBroughtBack)
{
    // Flat indexes count a paragraph end as one.
    openWith(U"one\rtwo three");
    const std::string start = doc()->getXML();
    view->TIC_InsertText(U"2", TextRange{4, 3});
    EXPECT_EQ(plain(), "one\r2 three");
    view->TIC_DeleteText(TextRange{0, 2});
    EXPECT_EQ(plain(), "e\r2 three");
    expectRoundTrip(start);

    // The pending marked text is replaced without a Delete step of its own.
    openWith(U"abc");
    view->TIC_m_incompleteTextRange = TextRange{1, 1};
    const int32_t steps = undo->getUndoCount();
    view->Event_InsertText(U"X", std::nullopt);
    EXPECT_EQ(plain(), "aXc");
    EXPECT_FALSE(view->TIC_m_incompleteTextRange.has_value());
    EXPECT_EQ(undo->getUndoCount(), steps + 1);
}

TEST_F(FormattedTextKeysTest, BackspaceAndDeleteRunsAndTheirEnds)
{
    openWith(U"abc\rdef");
    const std::string start = doc()->getXML();
    doc()->setInsertionPoint(1, 2, true);
    command("deleteBackward:");
    command("deleteBackward:");
    command("deleteBackward:"); // joins the paragraphs
    EXPECT_EQ(plain(), "abcf");
    EXPECT_EQ(caret(), "0:3");
    command("deleteForward:");
    EXPECT_EQ(plain(), "abc");
    expectRoundTrip(start);

    // Nothing to delete at the ends: no step that Undo could add back.
    for (const bool forward : {false, true}) {
        openWith(U"xy");
        if (forward)
            doc()->setInsertionPoint(0, 2, true);
        else
            doc()->setInsertionPoint(0, 0, true);
        int changes = 0;
        view->TextChanged = [&] { ++changes; };
        command(forward ? "deleteForward:" : "deleteBackward:");
        EXPECT_EQ(plain(), "xy");
        EXPECT_FALSE(undo->canUndo());
        EXPECT_EQ(changes, 1);
        view->TextChanged = nullptr;
    }

    // A read-only view deletes nothing.
    openWith(U"xy");
    doc()->setInsertionPoint(0, 2, true);
    view->ReadOnly = true;
    command("deleteBackward:");
    view->TIC_InsertText(U"z", std::nullopt);
    EXPECT_EQ(plain(), "xy");
}

TEST_F(FormattedTextKeysTest, WordDeleteFromTheCharacterNextToTheCaret)
{
    struct Row {
        Text text;
        int32_t paragraph;
        int32_t offset;
        bool forward;
        std::string after;
    };
    const std::vector<Row> rows = {
        {U"abc def", 0, 7, false, "abc "},
        // Just after a word's first letter: that letter only.
        {U"abc def", 0, 5, false, "abc ef"},
        // After the space: the space and the word before it.
        {U"abc def", 0, 4, false, "def"},
        {U"abc def", 0, 0, false, "abc def"},
        // At a word's end: the space and the next word.
        {U"abc def ghi", 0, 3, true, "abc ghi"},
        {U"abc def", 0, 4, true, "abc "},
        {U"abc def", 0, 7, true, "abc def"},
        // Through a paragraph start into the previous paragraph.
        {U"ab cd\ref", 1, 2, false, "ab "},
    };
    for (const Row& r : rows) {
        openWith(r.text);
        const std::string start = doc()->getXML();
        doc()->setInsertionPoint(r.paragraph, r.offset, true);
        command(r.forward ? "deleteWordForward:" : "deleteWordBackward:", false, true);
        SCOPED_TRACE(TextUtil::toUtf8(r.text) + " at " + std::to_string(r.offset));
        EXPECT_EQ(plain(), r.after);
        if (r.after != TextUtil::toUtf8(r.text)) {
            EXPECT_EQ(undo->getUndoName(), r.forward ? U"Forward Delete" : U"Delete");
            expectRoundTrip(start);
        } else {
            EXPECT_FALSE(undo->canUndo());
        }
    }
}

TEST_F(FormattedTextKeysTest, TheKeyPathFiltersAndLeavesMenuKeysAlone)
{
    openWith(U"");
    EXPECT_TRUE(view->callKeyDown(U"\x01"));
    EXPECT_TRUE(view->callKeyDown(U"é"));
    view->keyContext.key = Qt::Key_F5;
    EXPECT_TRUE(view->filterKeys(U"é"));
    EXPECT_FALSE(view->filterKeys(U"a"));
    view->keyContext = {};
    EXPECT_TRUE(view->filterKeys(U"\x03"));
    EXPECT_FALSE(view->filterKeys(U"\t"));
    EXPECT_EQ(plain(), "é");

    // A command key is the menus' (Backspace excepted); the update state is given back.
    view->keyContext.command = true;
    EXPECT_FALSE(view->callKeyDown(U"c"));
    EXPECT_FALSE(view->inhibitUpdates);
    EXPECT_TRUE(view->callKeyDown(U"\b"));
    view->keyContext = {};
    EXPECT_EQ(plain(), "");

    // Keypad Enter is a return whatever it carries.
    view->keyContext.key = Qt::Key_Enter;
    view->callKeyDown(U"\x03");
    view->keyContext = {};
    EXPECT_EQ(doc()->getParagraphCount(), 2);

    // KeyPress may change the key.
    view->KeyPress = [](Text& key) { key.assign(1, U'K'); };
    view->callKeyDown(U"k");
    view->KeyPress = nullptr;
    EXPECT_EQ(plain(), "\rK");

    // During a mouse press keys are swallowed.
    view->inMouseDownEvent = true;
    EXPECT_TRUE(view->callKeyDown(U"z"));
    EXPECT_TRUE(view->TIC_DoCommand("moveLeft:"));
    view->TIC_InsertText(U"z", std::nullopt);
    view->inMouseDownEvent = false;
    EXPECT_EQ(plain(), "\rK");
}

TEST_F(FormattedTextKeysTest, TheCommandTableRoutesAndRequests)
{
    openWith(U"one two\rthree four\rfive");
    doc()->setInsertionPoint(1, 5, true);

    // A selector outside the table: unhandled, nothing requested.
    view->updateFlag = false;
    EXPECT_FALSE(command("noSuchCommand:"));
    EXPECT_FALSE(view->updateFlag);
    EXPECT_FALSE(view->inhibitUpdates);

    EXPECT_TRUE(command("cancelOperation:"));
    EXPECT_TRUE(view->updateFlag);
    EXPECT_TRUE(view->scrollToCaretFlag);
    EXPECT_EQ(caret(), "1:5");

    // Word and paragraph moves read Option, not the selector.
    command("moveWordRight:");
    EXPECT_EQ(caret(), "1:6");
    command("moveWordRight:", false, true);
    EXPECT_EQ(caret(), "1:10");
    command("moveToBeginningOfParagraph:", false, true);
    EXPECT_EQ(caret(), "1:0");
    command("moveToBeginningOfParagraph:", false, true);
    EXPECT_EQ(caret(), "0:0");
    command("moveToEndOfParagraph:", false, true);
    EXPECT_EQ(caret(), "0:7");

    // Shift extends; Shift and Option by words.
    command("moveLeftAndModifySelection:", true);
    EXPECT_EQ(selection(), "0:6-0:7");
    command("moveWordLeftAndModifySelection:", true, true);
    EXPECT_EQ(selection(), "0:4-0:7");
    EXPECT_EQ(caret(), "0:4");
    // Left with a selection goes to its start and no further.
    command("moveLeft:");
    EXPECT_EQ(selection(), "none");
    EXPECT_EQ(caret(), "0:4");

    // Shift with the document keys; the page commands do not scroll back.
    doc()->setInsertionPoint(1, 2, true);
    command("moveToBeginningOfDocumentAndModifySelection:", true);
    EXPECT_EQ(selection(), "0:0-1:2");
    EXPECT_FALSE(view->scrollToCaretFlag);
    EXPECT_EQ(caret(), "0:0") << "the caret goes with the start";
    view->deselectAll();
    doc()->setInsertionPoint(1, 2, true);
    command("moveToEndOfDocumentAndModifySelection:", true);
    EXPECT_EQ(selection(), "1:2-2:4");
    EXPECT_EQ(caret(), "2:4");
    view->deselectAll();
    doc()->setInsertionPoint(1, 2, true);
    command("scrollPageDown:");
    EXPECT_FALSE(view->scrollToCaretFlag);
    EXPECT_EQ(caret(), "1:2");

    // A caret left beyond its paragraph's end is pulled back first.
    doc()->getInsertionPoint()->setInsertionPoint(2, 40, false, false);
    command("moveLeft:");
    EXPECT_EQ(caret(), "2:3");
}

TEST_F(FormattedTextKeysTest, TabsAndReturnsAreTypingSteps)
{
    openWith(U"ab");
    const std::string start = doc()->getXML();
    doc()->setInsertionPoint(0, 1, true);
    int changes = 0;
    view->TextChanged = [&] { ++changes; };
    view->insertTab(2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(plain(), "a\t\tb");
    EXPECT_EQ(undo->getUndoName(), U"Typing");
    view->insertTab(0);
    EXPECT_EQ(changes, 1);
    command("insertNewline:");
    command("insertTab:");
    EXPECT_EQ(plain(), "a\t\t\r\tb");
    view->TextChanged = nullptr;
    expectRoundTrip(start);
}

} // namespace
