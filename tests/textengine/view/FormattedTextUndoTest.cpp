// The view's insertions with an undo step, its replacements of the whole
// content and the typing style binding.

#include "OpenViewFixture.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/items/FTPicture.h"
#include "textengine/undo/FTCUndoManager.h"

#include <functional>

namespace {

class FormattedTextUndoTest : public OpenViewFixture {
protected:
    void openWith(const Text& text)
    {
        open();
        view->setText(text);
        undo = view->getUndoManager();
        ASSERT_NE(undo, nullptr);
    }
    std::string plain() { return TextUtil::toUtf8(doc()->getText()); }
    // Undoes every step, expecting the document as it started, then redoes
    // every step, expecting it as edited.
    void expectUndoneThenRedone(const std::string& start, const std::string& edited)
    {
        while (undo->isUndoable())
            undo->undo();
        EXPECT_EQ(doc()->getXML(), start);
        while (undo->isRedoable())
            undo->redo();
        EXPECT_EQ(doc()->getXML(), edited);
    }

    FTCUndoManager* undo = nullptr;
};

TEST_F(FormattedTextUndoTest, InsertsWithUndoArePasteStepsThatRoundTrip)
{
    openWith(U"hello world");
    const std::string start = doc()->getXML();
    doc()->selectSegment(0, 0, 0, 5);
    view->InsertTextWithUndo(U"goodbye\rcruel");
    const std::string pasted = doc()->getXML();
    EXPECT_EQ(plain(), "goodbye\rcruel world");
    EXPECT_EQ(undo->getUndoName(), U"Paste");
    doc()->setInsertionPoint(1, 5, false);
    view->InsertRTFWithUndo("{\\rtf1\\ansi {\\b bold}}");
    const std::string rtf = doc()->getXML();
    EXPECT_NE(rtf, pasted);
    undo->undo();
    EXPECT_EQ(doc()->getXML(), pasted);
    undo->undo();
    EXPECT_EQ(doc()->getXML(), start);
    FTInsertionOffset s = FTInsertionOffset::unset(doc());
    FTInsertionOffset e = FTInsertionOffset::unset(doc());
    doc()->getSelectionRange(s, e);
    EXPECT_EQ(s.offset, 0);
    EXPECT_EQ(e.offset, 5);
    undo->redo();
    EXPECT_EQ(doc()->getXML(), pasted);
    undo->redo();
    EXPECT_EQ(doc()->getXML(), rtf);
}

TEST_F(FormattedTextUndoTest, AnInsertThatInsertsNothingLeavesTextAndListsAlone)
{
    openWith(U"abc def");
    view->InsertTextWithUndo(U"x");
    const std::string before = doc()->getXML();
    const int32_t count = undo->getUndoCount();
    doc()->setInsertionPoint(0, 2, false);
    view->InsertTextWithUndo(U"");
    EXPECT_EQ(doc()->getXML(), before);
    EXPECT_EQ(undo->getUndoCount(), count);
    // A read-only view inserts nothing.
    view->ReadOnly = true;
    view->InsertTextWithUndo(U"y");
    EXPECT_EQ(doc()->getXML(), before);
    view->ReadOnly = false;
    undo->undo();
    EXPECT_EQ(plain(), "abc def");
}

// A selection may begin behind its first paragraph's mark (where a click to
// the right of the paragraph's last line leaves the caret): deletion and
// insertion then act at that paragraph's end, and so must the steps that
// take them back.
TEST_F(FormattedTextUndoTest, ASelectionBeginningBehindAParagraphMarkIsReplacedAndUndoneExactly)
{
    const struct {
        const char* name;
        std::function<void()> replace;
    } replacements[] = {
        {"typing", [&] { for (char32_t c : Text(U"\u03B1\u03B2 \u03B3")) view->TIC_InsertText(Text(1, c), std::nullopt); }},
        {"typing a return", [&] { for (char32_t c : Text(U"\u03B1\r\u03B2")) view->TIC_InsertText(Text(1, c), std::nullopt); }},
        {"plain paste", [&] { view->InsertTextWithUndo(U"xy\rz"); }},
        {"RTF paste", [&] { view->InsertRTFWithUndo("{\\rtf1\\ansi {\\b\\fs32 Q}}"); }},
        {"page break", [&] { view->insertPageBreak(); }},
    };
    for (const auto& r : replacements)
        for (const bool toRightToLeftEnd : {false, true}) {
            SCOPED_TRACE(std::string(r.name) + (toRightToLeftEnd ? ", to a paragraph's end" : ", into a paragraph"));
            openWith(U"First paragraph\rBetween\r\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD\rNext\rLast");
            doc()->changeBoldStyle(doc()->newInsertionOffset(2, 0), doc()->newInsertionOffset(3, 4), true);
            undo->clear();
            const std::string start = doc()->getXML();
            const int32_t end = toRightToLeftEnd ? doc()->getParagraph(2)->getLength() : 3;
            FTInsertionOffset from(doc(), 0, doc()->getParagraph(0)->getLength() + 1, false);
            FTInsertionOffset to(doc(), 2, end, false);
            doc()->selectSegment(from, to);
            r.replace();
            const std::string edited = doc()->getXML();
            expectUndoneThenRedone(start, edited);
        }
}

// An empty paragraph's own XML range holds no paragraph: its alignment comes
// back with it whole. The XML of part of a paragraph taken after the whole
// script's (a save brings every paragraph to its normal form) holds that
// part only.
TEST_F(FormattedTextUndoTest, AnEmptyParagraphsAlignmentAndAPartAfterASaveComeBackExactly)
{
    openWith(U"one\r\rtwo three\tfour");
    doc()->changeItalicStyle(doc()->newInsertionOffset(2, 0), doc()->newInsertionOffset(2, 3), true);
    undo->clear();
    const std::string start = doc()->getXML();
    FTInsertionOffset behindMark(doc(), 1, 1, false);
    doc()->setInsertionPoint(&behindMark, true);
    view->changeCenterAlignment();
    ASSERT_EQ(doc()->getParagraph(1)->getParagraphAttributes().alignment, 2);
    undo->undo();
    EXPECT_EQ(doc()->getXML(), start);


    openWith(U"First\rSecond one\tbetween");
    doc()->changeItalicStyle(doc()->newInsertionOffset(1, 0), doc()->newInsertionOffset(1, 6), true);
    const auto part = [&] { return doc()->getXML(doc()->newInsertionOffset(1, 8), doc()->newInsertionOffset(1, 10)); };
    const std::string before = part();
    const std::string saved = doc()->getXML();
    EXPECT_EQ(part(), before);
    // The page break's step keeps the XML of the part it replaced.
    undo->clear();
    doc()->selectSegment(1, 8, 1, 10);
    view->insertPageBreak();
    undo->undo();
    EXPECT_EQ(doc()->getXML(), saved);
}

TEST_F(FormattedTextUndoTest, ReplacingTheWholeContentClearsTheHistory)
{
    openWith(U"one");
    view->InsertTextWithUndo(U"two");
    ASSERT_TRUE(undo->isUndoable());
    const std::string xml = doc()->getXML();
    const struct {
        const char* name;
        std::function<void()> replace;
    } cases[] = {
        {"text", [&] { view->setText(U"new"); }},
        {"xml", [&] { view->setXML(xml); }},
        {"rtf", [&] { view->setRTF("{\\rtf1\\ansi new}"); }},
    };
    for (const auto& c : cases) {
        view->InsertTextWithUndo(U"more");
        undo->undo();
        ASSERT_TRUE(undo->isRedoable());
        view->InsertTextWithUndo(U"more");
        c.replace();
        EXPECT_FALSE(undo->isUndoable()) << c.name;
        EXPECT_FALSE(undo->isRedoable()) << c.name;
    }
    EXPECT_EQ(plain(), "new");
    // deleteAll leaves the history to its caller, also in a read-only view.
    view->InsertTextWithUndo(U"x");
    view->ReadOnly = true;
    view->deleteAll();
    EXPECT_EQ(plain(), "");
    EXPECT_TRUE(undo->isUndoable());
}

// A return typed in the typing style leaves that style's empty run at the
// next paragraph's start; a page break there leaves it alone in the first
// paragraph. The step of the typing puts back whole paragraphs, in their
// saved form without that run: the page break's steps put back whole
// paragraphs too, or its redo would split another paragraph than it did.
TEST_F(FormattedTextUndoTest, APageBreakAfterAReturnInTheTypingStyleIsRedoneExactly)
{
    openWith(U"First\rSecond");
    const std::string start = doc()->getXML();
    doc()->setInsertionPoint(0, 0, false);
    view->changeSize(9);
    for (char32_t c : Text(U"a\r"))
        view->TIC_InsertText(Text(1, c), std::nullopt);
    view->insertPageBreak();
    const std::string edited = doc()->getXML();
    expectUndoneThenRedone(start, edited);
}

// An empty paragraph's format is its one empty run's: keys that take what was
// typed into it, or that join it to a neighbour, leave that run as it was
// once undone; so do they an empty run behind a tab.
TEST_F(FormattedTextUndoTest, AnEmptyParagraphKeepsItsFormatThroughUndo)
{
    const auto at = [&](int32_t paragraph, int32_t offset) {
        doc()->setInsertionPoint(paragraph, offset, false);
        undo->startNewInsertion(doc()->getInsertionOffset());
    };
    const struct {
        const char* name;
        std::function<void()> edit;
        std::function<void()> before = [] {};
    } cases[] = {
        {"a tab and keys typed",
         [&] {
             at(1, 0);
             view->TIC_DoCommand("insertTab:");
             for (char32_t c : Text(U"ab"))
                 view->TIC_InsertText(Text(1, c), std::nullopt);
         }},
        {"Delete at the end of the paragraph before", [&] { at(0, 3); view->TIC_DoCommand("deleteForward:"); }},
        {"Backspace in it", [&] { at(1, 0); view->TIC_DoCommand("deleteBackward:"); }},
        // The empty run behind a paragraph's last tab is dropped by a join.
        {"Backspace joining a paragraph that ends in a tab to it",
         [&] {
             at(2, 0);
             view->TIC_DoCommand("deleteBackward:");
         },
         [&] {
             at(2, 9);
             view->TIC_DoCommand("insertTab:");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith(U"one\r\rtwo three");
        doc()->changeBoldStyle(doc()->newInsertionOffset(1, 0), doc()->newInsertionOffset(2, 3), true);
        c.before();
        undo->clear();
        const std::string start = doc()->getXML();
        c.edit();
        const std::string edited = doc()->getXML();
        ASSERT_NE(edited, start);
        expectUndoneThenRedone(start, edited);
    }
}

TEST_F(FormattedTextUndoTest, APageBreakAndADeletionAreStepsOfTheirOwn)
{
    openWith(U"abcdef");
    const std::string start = doc()->getXML();
    doc()->selectSegment(0, 1, 0, 2);
    view->saveUndoDelete(U"Cut");
    view->deleteSelected();
    EXPECT_EQ(undo->getUndoName(), U"Cut");
    doc()->setInsertionPoint(0, 3, false);
    view->insertPageBreak();
    EXPECT_EQ(undo->getUndoName(), U"Page Break");
    EXPECT_EQ(doc()->getParagraphCount(), 2);
    EXPECT_TRUE(doc()->getParagraph(1)->getParagraphAttributes().pageBreak);
    undo->undo();
    undo->undo();
    EXPECT_EQ(doc()->getXML(), start);
}

TEST_F(FormattedTextUndoTest, TheTypingStyleBinding)
{
    openWith(U"plain");
    EXPECT_EQ(view->getCurrentStyleBinding(), nullptr);
    // Another kind of item changes nothing; null drops the binding.
    view->setStyleBinding(std::make_shared<FTPicture>(view.get(), Picture(4, 4), true, false));
    EXPECT_EQ(view->getCurrentStyleBinding(), nullptr);

    doc()->setInsertionPoint(0, 5, false);
    std::shared_ptr<FTCharacterStyle> style;
    std::shared_ptr<FTStyleRun> run;
    view->findInsertionReferences(style, run);
    ASSERT_NE(style, nullptr);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(style, view->getCurrentStyleBinding());
    // A second call keeps the binding it finds.
    std::shared_ptr<FTCharacterStyle> again;
    view->findInsertionReferences(again, run);
    EXPECT_EQ(again, style);

    view->setStyleBinding(nullptr);
    EXPECT_EQ(view->getCurrentStyleBinding(), nullptr);
    doc()->selectSegment(0, 1, 0, 3);
    view->setSelectStyleBinding();
    EXPECT_NE(view->getCurrentStyleBinding(), nullptr);
    view->deleteAll();
    EXPECT_EQ(view->getCurrentStyleBinding(), nullptr);

    // In an empty paragraph an empty run is made at the caret.
    run.reset();
    view->findInsertionReferences(style, run);
    EXPECT_NE(run, nullptr);
    EXPECT_NE(style, nullptr);
}

} // namespace
