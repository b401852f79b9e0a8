// The view as the system's text input sees it: the flat index, the answers
// to the input method's questions, and marked text from QInputMethodEvents
// (growing preedit, commit, discard, a caret move in mid-composition).

#include "OpenViewFixture.h"
#include "textengine/items/FTMarker.h"
#include "textengine/items/FTPicture.h"
#include "textengine/undo/FTCUndoManager.h"

#include <QCoreApplication>
#include <QInputMethodEvent>

namespace {

// Sends QInputMethodEvents to a view and checks its answers to index, text, font and rectangle
// questions. Each test fills the view through the fixture, places the caret or selection on the
// document, then composes or asks. The marked text sits in the document itself while composing, so
// the tests compare the plain text, the incomplete range and the undo history after each event.
// Comparing the whole XML with a copy taken beforehand shows that a discard or an undo leaves no
// trace. Positions appear either as paragraph and offset or as one flat index over the whole text.
class FormattedTextInputMethodTest : public OpenViewFixture {
protected:
    // Must run first in each test, since the view and document are used only after open().
    void openWith(const Text& text)
    {
        open();
        view->AllowPictures = true;
        view->setText(text);
        view->updateFull();
    }
    std::string plain() { return TextUtil::toUtf8(doc()->getText()); }
    // Sends marked text the way Qt does. Each call carries the whole composition so far, not just
    // the new letters, and an empty string cancels it. sendEvent delivers synchronously, so the
    // result can be checked on the next line.
    void preedit(const QString& text)
    {
        QInputMethodEvent event(text, {});
        QCoreApplication::sendEvent(view.get(), &event);
    }
    // The event has no preedit text, only the commit string. replaceFrom is relative to the caret
    // and may be negative; with both defaults at 0 nothing around the caret is replaced.
    void commit(const QString& text, int replaceFrom = 0, int replaceLength = 0)
    {
        QInputMethodEvent event;
        event.setCommitString(text, replaceFrom, replaceLength);
        QCoreApplication::sendEvent(view.get(), &event);
    }
    std::shared_ptr<FTPicture> picture()
    {
        Picture image(20, 10);
        image.fill(Color(0x3366CC));
        return std::make_shared<FTPicture>(view.get(), image, true, false);
    }
};

TEST_F(FormattedTextInputMethodTest, FlatIndexAndPositionsConvertBothWays)
{
    // The paragraph break takes one index, so the length is 2 + 1 + 2 = 5. Index 2 is the end of
    // the first paragraph and index 3 the start of the second.
    openWith(U"ab\rcd");
    EXPECT_EQ(view->Event_TextLength(), 5);
    const struct {
        int32_t paragraph, offset, index;
    } cases[] = {{0, 0, 0}, {0, 2, 2}, {1, 0, 3}, {1, 2, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(view->TIC_GetOffsetFromInsertionOffset(doc()->newInsertionOffset(c.paragraph, c.offset)), c.index);
        const FTInsertionOffset back = view->TIC_GetInsertionOffsetFromOffset(c.index);
        EXPECT_EQ(back.paragraph, c.paragraph) << c.index;
        EXPECT_EQ(back.offset, c.offset) << c.index;
    }
    // An index outside the text is clamped: 9 gives the end of the last paragraph, -4 the start of
    // the first.
    const FTInsertionOffset past = view->TIC_GetInsertionOffsetFromOffset(9);
    EXPECT_EQ(std::make_pair(past.paragraph, past.offset), std::make_pair(1, 2));
    const FTInsertionOffset before = view->TIC_GetInsertionOffsetFromOffset(-4);
    EXPECT_EQ(std::make_pair(before.paragraph, before.offset), std::make_pair(0, 0));
    EXPECT_TRUE(before.bias);

    // One empty paragraph: length 0, every index is its start.
    view->setText(U"");
    EXPECT_EQ(view->Event_TextLength(), 0);
    EXPECT_EQ(view->TIC_GetInsertionOffsetFromOffset(3).offset, 0);
}

TEST_F(FormattedTextInputMethodTest, QueriesOverParagraphEndsAPictureAndAnEmoji)
{
    // With the picture added, the flat indices are a 0, emoji 1, b 2, break 3, x 4, picture 5, y
    // 6, making a length of 7. The emoji counts one here although UTF-16 needs two units for it.
    openWith(U"a\U0001F600b\rxy");
    // A picture between x and y counts one; a marker counts nothing.
    doc()->setInsertionPoint(1, 1, false);
    view->insertObject(picture());
    doc()->setInsertionPoint(1, 2, false);
    view->insertObject(std::make_shared<FTMarker>(view.get(), 1));
    ASSERT_EQ(doc()->getParagraph(1)->getLength(), 3);
    EXPECT_EQ(view->Event_TextLength(), 7);

    // The expected font and size come from the run at index 0, so the table need not name the
    // default font.
    const std::shared_ptr<FTStyleRun> run = view->TIC_GetStyleRunAtOffset(0);
    ASSERT_NE(run, nullptr);
    const struct {
        int index;
        bool hasFont;
        const char32_t* character;
    } cases[] = {
        {0, true, U"a"}, {1, true, U"\U0001F600"}, {2, true, U"b"}, {3, false, U"\r"}, // paragraph end
        {4, true, U"x"}, {5, false, U""},                                              // the picture
        {6, true, U"y"}, {7, false, U""},                                              // the text's end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(view->Event_FontNameAtLocation(c.index), c.hasFont ? run->font() : Text()) << c.index;
        EXPECT_EQ(view->Event_FontSizeAtLocation(c.index), c.hasFont ? run->fontSize() : 0) << c.index;
        // The picture's text is not compared; only its empty font name and zero size are.
        if (c.index != 5) {
            EXPECT_EQ(view->Event_TextForRange(TextRange{c.index, 1}), Text(c.character)) << c.index;
        }
    }
    EXPECT_EQ(view->Event_TextForRange(TextRange{1, 4}), Text(U"\U0001F600b\rx"));
    EXPECT_EQ(view->Event_TextForRange(std::nullopt), Text());

    // The selection and the caret as flat ranges; a caret has length 0.
    doc()->setInsertionPoint(1, 0, false);
    EXPECT_EQ(view->Event_SelectedRange(), (TextRange{4, 0}));
    // From index 1 to index 4 + 1 = 5, hence length 4. The absolute position below is the
    // selection's end in the same flat count; in UTF-16 units it would be 6.
    doc()->selectSegment(0, 1, 1, 1);
    EXPECT_EQ(view->Event_SelectedRange(), (TextRange{1, 4}));
    EXPECT_EQ(view->inputMethodQuery(Qt::ImAbsolutePosition).toInt(), 5);

    // Qt's questions: the caret's paragraph, counted in Qt's characters.
    doc()->deselectAll();
    doc()->setInsertionPoint(0, 2, false);
    EXPECT_EQ(view->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("a\U0001F600b"));
    // One unit for the a and two for the emoji make 3, though the document offset is 2.
    EXPECT_EQ(view->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
    EXPECT_EQ(view->inputMethodQuery(Qt::ImTextBeforeCursor).toString(), QStringLiteral("a\U0001F600"));
    EXPECT_EQ(view->inputMethodQuery(Qt::ImTextAfterCursor).toString(), QStringLiteral("b"));
    EXPECT_TRUE(view->inputMethodQuery(Qt::ImEnabled).toBool());
}

TEST_F(FormattedTextInputMethodTest, RectangleStandsAtTheCaretAndShortensTheRangeToItsLine)
{
    openWith(U"one two three");
    // The caret coordinates are set by hand, so the rectangle can be checked against known
    // numbers.
    view->TIC_xCaret = 40;
    view->TIC_yCaret = 7;
    view->setNormalViewMode();
    // The range is passed as a variable because the call writes back the part it covers: the text
    // has 13 characters, so from 9 only 13 - 9 = 4 remain of the 10 asked for.
    TextRange range{9, 10};
    const auto rect = view->Event_RectForRange(range);
    ASSERT_TRUE(rect.has_value());
    EXPECT_EQ(range.Length, 4);
    EXPECT_EQ(rect->Left, view->xDisplayAlignmentOffset + 40);
    EXPECT_EQ(rect->Top, 7);
    EXPECT_EQ(rect->Width, 0);
    EXPECT_GT(rect->Height, 10);
    // A point outside the text gives -1, not the nearest character.
    EXPECT_EQ(view->Event_CharacterAtPoint(-500, -500), -1);
}

TEST_F(FormattedTextInputMethodTest, GrowingPreeditThenCommitLeavesOneTypingStep)
{
    openWith(U"ab");
    doc()->setInsertionPoint(0, 1, false);
    const std::string start = doc()->getXML();
    preedit(QStringLiteral("k"));
    preedit(QStringLiteral("ka"));
    preedit(QStringLiteral("kan"));
    // Each preedit replaces the one before; if they added up, the text would hold "kkakan".
    EXPECT_EQ(plain(), "akanb");
    EXPECT_EQ(view->Event_IncompleteTextRange(), (TextRange{1, 3}));
    // Marked text is not undoable until it is committed.
    EXPECT_FALSE(view->getUndoManager()->isUndoable());

    commit(QStringLiteral("漢"));
    EXPECT_EQ(plain(), "a漢b");
    EXPECT_FALSE(view->Event_IncompleteTextRange().has_value());
    // The caret stands behind the one committed character, at 1 + 1 = 2, not behind the three
    // marked ones.
    EXPECT_EQ(view->Event_SelectedRange(), (TextRange{2, 0}));
    ASSERT_EQ(view->getUndoManager()->getUndoCount(), 1);
    EXPECT_EQ(view->getUndoManager()->getUndoName(), U"Typing");
    view->getUndoManager()->undo();
    EXPECT_EQ(doc()->getXML(), start);
    view->getUndoManager()->redo();
    EXPECT_EQ(plain(), "a漢b");
}

TEST_F(FormattedTextInputMethodTest, CompositionOverASelectionIsADeleteStepThenATypingStep)
{
    // The Edit menu names the two steps apart: "Undo Typing", then "Undo Delete".
    openWith(U"");
    // Replacing the selection must give the same two steps whether the text arrives as a preedit
    // first or as a commit alone.
    for (const bool throughPreedit : {true, false}) {
        view->setText(U"hello world");
        view->updateFull();
        const std::string start = doc()->getXML();
        doc()->selectSegment(0, 0, 0, 5);
        if (throughPreedit)
            preedit(QStringLiteral("hi"));
        commit(QStringLiteral("hi"));
        SCOPED_TRACE(throughPreedit ? "preedit, then commit" : "commit alone");
        EXPECT_EQ(plain(), "hi world");
        ASSERT_EQ(view->getUndoManager()->getUndoCount(), 2);
        EXPECT_EQ(view->getUndoManager()->getUndoName(), U"Typing");
        view->editUndoAction();
        EXPECT_EQ(view->getUndoManager()->getUndoName(), U"Delete");
        view->editUndoAction();
        EXPECT_EQ(doc()->getXML(), start);
    }
}

TEST_F(FormattedTextInputMethodTest, DiscardRestoresAndACaretMoveEndsTheComposition)
{
    openWith(U"hello world");
    doc()->setInsertionPoint(0, 5, false);
    const std::string start = doc()->getXML();
    preedit(QStringLiteral("xy"));
    EXPECT_EQ(plain(), "helloxy world");
    // The empty preedit takes the marked text out again and leaves no undo step.
    preedit(QString());
    EXPECT_EQ(doc()->getXML(), start);
    EXPECT_FALSE(view->getUndoManager()->isUndoable());

    // A caret move in mid-composition keeps the marked text as typed text;
    // the next preedit starts afresh at the caret, leaving it alone.
    preedit(QStringLiteral("zz"));
    // The caret is moved on the document, not through the view, and the composition must still
    // end.
    doc()->setInsertionPoint(0, 0, false);
    EXPECT_FALSE(view->Event_IncompleteTextRange().has_value());
    preedit(QStringLiteral("Q"));
    commit(QStringLiteral("Q"));
    EXPECT_EQ(plain(), "Qhellozz world");
    // Both stay undoable, each where it was typed.
    view->getUndoManager()->undo();
    // The last composition goes first: the Q at the start, then the "zz" behind "hello".
    EXPECT_EQ(plain(), "hellozz world");
    view->getUndoManager()->undo();
    EXPECT_EQ(doc()->getXML(), start);
}

TEST_F(FormattedTextInputMethodTest, CommitWithAReplacementRangeAndAnEditAroundTheComposition)
{
    openWith(U"teh cat");
    doc()->setInsertionPoint(0, 3, false);
    // Qt's replacement counts from the caret: the three letters before it.
    commit(QStringLiteral("the"), -3, 3);
    EXPECT_EQ(plain(), "the cat");
    EXPECT_TRUE(view->getUndoManager()->isUndoable());

    // Text inserted while composing ends the composition: the marked text
    // stays, a later preedit does not replace what lies at the old range,
    // and the history, which no longer fits, is emptied.
    doc()->setInsertionPoint(0, 7, false);
    preedit(QStringLiteral("s"));
    view->insertText(U"?");
    EXPECT_FALSE(view->Event_IncompleteTextRange().has_value());
    preedit(QStringLiteral("!"));
    commit(QStringLiteral("!"));
    EXPECT_EQ(plain(), "the cats?!");
    // Only the "!" is left to undo; the earlier step that put in "the" went with the emptied
    // history.
    EXPECT_EQ(view->getUndoManager()->getUndoCount(), 1);
    view->getUndoManager()->undo();
    EXPECT_EQ(plain(), "the cats?");
}

TEST_F(FormattedTextInputMethodTest, ReadOnlyViewTakesNoMarkedText)
{
    openWith(U"abc");
    view->setReadOnly(true);
    // The commit follows a preedit, so neither the marked x nor the committed y may reach the
    // text.
    preedit(QStringLiteral("x"));
    commit(QStringLiteral("y"));
    EXPECT_EQ(plain(), "abc");
}

} // namespace
