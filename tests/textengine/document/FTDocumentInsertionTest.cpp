// Inserting at the caret: typed and pasted text with and without a typing
// style, in place of a selection; tabs, items, pictures and page breaks; the
// style run at the caret.

#include "DocumentEditingFixture.h"

#include "textengine/items/FTCharacterStyle.h"

namespace {

// Edits a small document at its caret and compares the outcome with short strings: texts() for the
// wording, items() for runs, tabs and pictures, caret() for paragraph, offset and bias. A test
// builds its paragraphs, places the caret or a selection, calls one of the insert methods and then
// reads these strings. In the item strings "|" separates items, "/" separates paragraphs and
// asterisks enclose bold text. Since items() merges runs in the document itself, it belongs after
// the insertion. The event counters are shared with the setup calls, so tests set them to zero
// just before the insertion they watch.
class FTDocumentInsertionTest : public DocumentEditingFixture {
protected:
    // Every paragraph's items as ParagraphFixture describes them, joined by
    // "/", after like runs are merged and empty ones dropped.
    std::string items()
    {
        doc->optimizeAllParagraphs();
        std::string s;
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
            s.append(i ? "/" : "").append(describe(*doc->getParagraph(i)));
        return s;
    }
    // Each call makes a new style owned by the caller. A temporary passed as boldStyle().get()
    // lives until the end of that whole statement, long enough for one insertString call but not
    // for a pointer kept afterwards.
    std::shared_ptr<FTCharacterStyle> boldStyle()
    {
        auto style = std::make_shared<FTCharacterStyle>(view.get(), U"Strong");
        style->setBold(true);
        return style;
    }
    // Bold is switched off explicitly, which matches an ordinary run, so text typed with this
    // style ends up in the run around it: "abcd" with x at 2 gives "abxcd".
    std::shared_ptr<FTCharacterStyle> plainStyle()
    {
        auto style = std::make_shared<FTCharacterStyle>(view.get(), U"Plain");
        style->setBold(false);
        return style;
    }
};

TEST_F(FTDocumentInsertionTest, CuttingTextIntoPieces)
{
    // Every "\r" and tab is a piece of its own, and no empty piece appears beside one: "a\r\rb"
    // gives four pieces, not five, and "ab\r" ends with the "\r".
    const std::pair<const char32_t*, std::vector<Text>> cases[] = {
        {U"one", {U"one"}},
        {U"one\rtwo", {U"one", U"\r", U"two"}},
        {U"a\r\rb", {U"a", U"\r", U"\r", U"b"}},
        {U"\rab", {U"\r", U"ab"}},
        {U"ab\r", {U"ab", U"\r"}},
        {U"a\tb\rc", {U"a", U"\t", U"b", U"\r", U"c"}},
        {U"\t\t", {U"\t", U"\t"}},
    };
    for (const auto& [text, pieces] : cases)
        EXPECT_EQ(FTDocument::segmentString(text), pieces) << TextUtil::toUtf8(text);
}

TEST_F(FTDocumentInsertionTest, TextReplacesTheSelectionAndSplitsAtLineEnds)
{
    struct Case {
        const char* what;
        int32_t selectFrom, selectTo;  // in paragraph 0; -1: no selection
        // Read only when selectFrom is negative; the rows with a selection leave it 0.
        int32_t caretAt;
        const char32_t* text;
        const char* texts;
        const char* caret;
    };
    // Over a selection, "abc" first loses "b", then "ab" goes in at 1 and the line end moves "c"
    // to a new paragraph, where the caret follows: "aab/c". CR LF counts as one line end. The
    // control characters vanish, so three characters remain and the caret goes from 3 to 6. The
    // emoji is a single char32_t and advances the caret by one.
    const Case cases[] = {
        {"plain", -1, -1, 1, U"xy", "axybc/de", "(0,3,F)"},
        {"over a selection", 1, 2, 0, U"ab\r", "aab/c/de", "(1,0,F)"},
        {"two line ends", -1, -1, 3, U"a\r\rb", "abca//b/de", "(2,1,F)"},
        {"line feed alone", -1, -1, 1, U"\n", "a/bc/de", "(1,0,F)"},
        {"CR LF alone", -1, -1, 3, U"\r\n", "abc//de", "(1,0,F)"},
        {"mixed line ends", -1, -1, 0, U"1\r\n2\n3", "1/2/3abc/de", "(2,1,F)"},
        {"control characters", -1, -1, 3, U"x\x07y\x01z", "abcxyz/de", "(0,6,F)"},
        {"tab alone", 1, 3, 0, U"\t", "a\t/de", "(0,2,F)"},
        {"emoji", -1, -1, 1, U"\U0001F600", "a\U0001F600bc/de", "(0,2,F)"},
    };
    for (const Case& c : cases) {
        build({U"abc", U"de"});
        if (c.selectFrom >= 0)
            doc->selectSegment(0, c.selectFrom, 0, c.selectTo);
        else
            doc->setInsertionPoint(0, c.caretAt, false);
        doc->insertString(c.text, nullptr);
        EXPECT_EQ(texts(), c.texts) << c.what;
        EXPECT_EQ(caret(), c.caret) << c.what;
        EXPECT_FALSE(doc->isSelected()) << c.what;
        EXPECT_TRUE(indexesContiguous()) << c.what;
    }
}

TEST_F(FTDocumentInsertionTest, ALineEndNeverCarriesAPageBreakOver)
{
    // The text "x\ry" has to stay last, because the check after the loop sees only the document
    // left by the final round.
    for (const char32_t* text : {U"\n", U"\r\n", U"x\ry"}) {
        build({U"first", U"abc"});
        // Splitting "abc" at 1 leaves "a" with the break. If the new paragraph took it over as
        // well, "bc" would be forced onto another page.
        doc->getParagraph(1)->setPageBreak(true);
        doc->setInsertionPoint(1, 1, false);
        doc->insertString(text, boldStyle().get());
        EXPECT_TRUE(doc->getParagraph(1)->getPageBreak());
        EXPECT_FALSE(doc->getParagraph(2)->getPageBreak()) << TextUtil::toUtf8(text);
    }
    EXPECT_EQ(items(), "first/a|*x*/*y*|bc");
}

TEST_F(FTDocumentInsertionTest, TabsInTextBecomeItems)
{
    build({U"ab"});
    doc->setInsertionPoint(0, 1, false);
    // The tab counts as one position like a letter, so the caret goes from 1 to 4.
    doc->insertString(U"x\ty", nullptr);
    EXPECT_EQ(items(), "ax|T|yb");
    EXPECT_EQ(caret(), "(0,4,F)");
}

TEST_F(FTDocumentInsertionTest, EmptyTextChangesNothingEvenWithASelection)
{
    build({U"abc"});
    doc->selectSegment(0, 1, 0, 2);
    // Reset after selecting, so that only events from insertString are counted.
    selectionEvents = 0;
    doc->insertString(U"", boldStyle().get());
    EXPECT_TRUE(doc->isSelected());
    EXPECT_EQ(texts(), "abc");
    EXPECT_EQ(selectionEvents, 0);
}

TEST_F(FTDocumentInsertionTest, TheTypingStyleMakesARunOnlyWhereItChangesSomething)
{
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<FTObject>> content;
        int32_t caretAt;
        bool bold;  // the typing style: bold, or plain (bold off)
        const char32_t* text;
        const char* items;
    };
    // After a tab the bold style is not applied: x joins the plain run that follows, giving "xb".
    // At a paragraph's start it does get a run of its own. With "p\rq" the style holds for the
    // pieces on both sides of the line end.
    const Case cases[] = {
        {"bold inside a plain run", {run(U"abcd")}, 2, true, U"x", "ab|*x*|cd"},
        {"equal to the run before", {run(U"abcd")}, 2, false, U"x", "abxcd"},
        {"after a tab", {run(U"a"), tab(), run(U"b")}, 2, true, U"x", "a|T|xb"},
        {"at a paragraph's start", {run(U"ab")}, 0, true, U"x", "*x*|ab"},
        {"several pieces", {run(U"ab")}, 2, true, U"p\rq", "ab|*p*/*q*"},
    };
    for (const Case& c : cases) {
        build({});
        // Removes whatever build() put into the paragraph, so that it holds exactly the items of
        // the case.
        doc->getParagraph(0)->clearItems(-1);
        for (const auto& item : c.content)
            doc->getParagraph(0)->addObject(item);
        doc->getParagraph(0)->updatePositions(true);
        doc->setInsertionPoint(0, c.caretAt, false);
        const auto style = c.bold ? boldStyle() : plainStyle();
        doc->insertString(c.text, style.get());
        EXPECT_EQ(items(), c.items) << c.what;
    }
    // The caret after the typed text, bias false.
    EXPECT_EQ(caret(), "(1,1,F)");
}

TEST_F(FTDocumentInsertionTest, ItemsAndPicturesMoveTheCaretOneOn)
{
    build({U"abc", U"de"});
    doc->setInsertionPoint(0, 1, false);
    doc->insertObject(marker());
    EXPECT_EQ(items(), "a|M|bc/de");
    EXPECT_EQ(caret(), "(0,2,F)") << "one on also for an item of length 0";

    doc->selectSegment(1, 0, 1, 1);
    // Placing the caret keeps the selection, so the picture replaces the selected "d" and only "e"
    // is left behind it.
    doc->setInsertionPoint(1, 0, false);
    // The width 936 is twice the 468 available, so both sides are halved and the height goes from
    // 100 to 50.
    doc->insertPicture(picture(936, 100));
    EXPECT_EQ(items(), "a|M|bc/|P|e") << "the run before a picture stays";
    EXPECT_EQ(caret(), "(1,1,F)");
    EXPECT_FALSE(doc->isSelected());
    // The caret stands at 1, just behind the picture, and the lookup still finds it there.
    const auto inserted = doc->getPictureAtOffset(doc->getInsertionOffset());
    ASSERT_TRUE(inserted);
    int32_t w = 0, h = 0;
    inserted->getCurrentSize(w, h);
    EXPECT_EQ(w, 468) << "fitted to the text area";
    EXPECT_EQ(h, 50);

    // Offset 2 is the paragraph's end, after the picture and "e". The expected string ends in "|"
    // because an empty run remains behind the new picture.
    doc->setInsertionPoint(1, 2, false);
    doc->insertObject(picture(10, 10));
    EXPECT_EQ(items(), "a|M|bc/|P|e|P|");
    EXPECT_EQ(caret(), "(1,3,F)");
}

TEST_F(FTDocumentInsertionTest, APictureTheViewRefusesChangesNothing)
{
    view->AllowPictures = false;
    build({U"abc"});
    doc->setInsertionPoint(0, 1, false);
    // The selection is there to show when the refusal happens: if the selected text were deleted
    // before the view is asked, "ac" would remain.
    doc->selectSegment(0, 1, 0, 2);
    caretEvents = 0;
    selectionEvents = 0;
    doc->insertPicture(picture());
    doc->insertObject(picture());
    EXPECT_EQ(texts(), "abc");
    EXPECT_TRUE(doc->isSelected());
    EXPECT_EQ(caret(), "(0,1,F)");
    EXPECT_EQ(caretEvents + selectionEvents, 0);
}

TEST_F(FTDocumentInsertionTest, APageBreakStartsTheSecondPart)
{
    build({U"abc", U"de"});
    // A break at offset 0 still splits the paragraph. The first part is an empty paragraph without
    // the break, and "de" moves to index 2 with the break and the caret.
    doc->insertPageBreak(doc->newInsertionOffset(1, 0));
    EXPECT_EQ(texts(), "abc//de");
    EXPECT_FALSE(doc->getParagraph(1)->getPageBreak());
    EXPECT_TRUE(doc->getParagraph(2)->getPageBreak());
    EXPECT_EQ(caret(), "(2,0,F)");

    // The tab goes to the offset passed in, although the caret is in paragraph 2 at that moment;
    // the caret then moves there, behind the tab.
    doc->insertTabCharacter(doc->newInsertionOffset(0, 1));
    EXPECT_EQ(items(), "a|T|bc//de");
    EXPECT_EQ(caret(), "(0,2,F)");
}

TEST_F(FTDocumentInsertionTest, TheStyleRunAtTheCaret)
{
    build({});
    const auto ab = run(U"ab");
    const auto pic = picture();
    doc->getParagraph(0)->clearItems(-1);
    for (const auto& item : std::vector<std::shared_ptr<FTObject>>{pic, ab, tab(), run(U"c")})
        doc->getParagraph(0)->addObject(item);
    doc->getParagraph(0)->updatePositions(true);
    struct Case {
        int32_t offset;
        std::shared_ptr<FTStyleRun> expected;
    };
    // The items cover picture 0-1, "ab" 1-3, tab 3-4 and "c" 4-5. At 4 the caret touches "c", but
    // with bias false the search goes back over the tab and finds "ab". At 0 no run precedes the
    // caret.
    const Case cases[] = {{0, nullptr}, {2, ab}, {3, ab}, {4, ab}};
    for (const Case& c : cases) {
        doc->setInsertionPoint(0, c.offset, false);
        EXPECT_EQ(doc->getCurrentStyleRun(), c.expected) << c.offset;
    }
    // The caret is still at 4, where the loop just found "ab", so the null result comes from
    // resize mode alone.
    doc->setResizePicture(pic, doc->getParagraph(0));
    EXPECT_EQ(doc->getCurrentStyleRun(), nullptr) << "resize mode";
}

} // namespace
