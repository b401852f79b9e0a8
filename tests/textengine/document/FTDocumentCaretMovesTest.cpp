// Caret moves with fixed text metrics on a narrow page, so that the soft
// wraps fall at known offsets: characters across wraps and paragraph ends,
// lines at the remembered column (also on a centred paragraph), line start
// and end with either bias, and the document's ends.

#include "FormattingFixture.h"
#include "common/FixedMetrics.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"

#include <cmath>
#include <string>

namespace {

class FTDocumentCaretMovesTest : public FormattingFixture {
protected:
    // Characters are 6 pixels wide at 12 points; the text area is 1.5 inches
    // (108 pixels) wide: 18 characters a line.
    FTDocumentCaretMovesTest()
    {
        load(para(plain("aaaa bbbb cccc dddd eeee ffff gggg")) + para(plain("hi")) + para(plain(""))
             + "<FTParagraph a=\"2\"><FTStyleRun t=\"xxxx yyyy zzzz wwww\"/></FTParagraph>");
        doc->setPageSize(3.5, 11);
        doc->setMargins(1, 1, 1, 1);
        doc->markAllParagraphsDirty();
        doc->compose();
        view->initialized = true;
        view->InsertionPointChanged = [this](const FTInsertionOffset&, const FTInsertionOffset&) { ++moves; };
    }
    // The lengths of a paragraph's lines, "15+15+4".
    std::string lines(int32_t p)
    {
        std::string out;
        const auto paragraph = doc->getParagraph(p);
        for (int32_t i = 0; i < paragraph->getLineCount(); ++i)
            out.append(i ? "+" : "").append(std::to_string(paragraph->getLine(i)->getLength()));
        return out;
    }
    void place(int32_t p, int32_t o, bool bias)
    {
        doc->getInsertionPoint()->setInsertionPoint(p, o, true, bias);
        moves = 0;
    }
    std::string caret() { return doc->getInsertionOffset().dump(); }
    // Up or Down as the view asks: at the remembered column, at scale 1.
    void vertical(int32_t count)
    {
        doc->moveInsertionPointByLine(count, static_cast<int32_t>(doc->getInsertionPoint()->getCaretOffset(false)),
                                      1.0);
    }

    FixedMetricsScope metrics;
    int moves = 0;
};

TEST_F(FTDocumentCaretMovesTest, TheFixtureWrapsWhereTheTestsExpect)
{
    EXPECT_EQ(lines(0), "15+15+4");
    EXPECT_EQ(lines(1), "2");
    EXPECT_EQ(lines(3), "15+4");
}

TEST_F(FTDocumentCaretMovesTest, ColumnsOnALineBecomeOffsets)
{
    // Above the first line, below the last and right of the last line's end
    // lie outside the paragraph's text; right of another line's end is that
    // line's end.
    struct Case {
        int32_t line, x, offset;
    };
    const Case cases[] = {{-1, 50, 0}, {3, 0, 35}, {2, 24, 35}, {2, 23, 34}, {1, 200, 30}, {1, 8, 16}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.line) + " x " + std::to_string(c.x));
        EXPECT_EQ(doc->findLineOffset(doc->getParagraph(0), c.x, c.line, 1.0), c.offset);
    }
}

TEST_F(FTDocumentCaretMovesTest, CharacterMovesAndTheirBiases)
{
    struct Case {
        int32_t p, o;
        bool bias;
        int32_t count;
        const char* after;
        int moves;
    };
    const Case cases[] = {
        {0, 0, true, -1, "(0, 0, True)", 0},      // the document's start
        {0, 14, false, 1, "(0, 15, True)", 1},    // onto a wrap from the left
        {0, 16, false, -1, "(0, 15, True)", 1},   // and from the right
        {0, 15, true, 1, "(0, 16, False)", 1},
        {0, 33, false, 1, "(0, 34, False)", 1},   // onto a paragraph's end
        {0, 34, false, 1, "(1, 0, True)", 1},     // over the mark
        {1, 0, true, -1, "(0, 34, False)", 1},
        {3, 0, true, -1, "(2, 0, True)", 1},      // back into an empty paragraph
        {2, 0, true, -1, "(1, 2, False)", 1},
        {3, 19, false, 1, "(3, 19, False)", 0},   // the document's end
        {0, 2, false, 40, "(3, 3, False)", 1},    // several marks at once
        {3, 3, false, -40, "(0, 2, False)", 1},
        {0, 5, false, 0, "(0, 5, False)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p) + "," + std::to_string(c.o) + " by " + std::to_string(c.count));
        place(c.p, c.o, c.bias);
        doc->moveInsertionPoint(c.count, true);
        EXPECT_EQ(caret(), c.after);
        EXPECT_EQ(moves, c.moves);
    }
}

TEST_F(FTDocumentCaretMovesTest, UpAndDownKeepTheColumn)
{
    // From column 9 of the first line down through a short last line, a
    // two-letter paragraph and an empty one, and back up: the column returns.
    place(0, 9, false);
    const double column = doc->getInsertionPoint()->getCaretOffset(false);
    EXPECT_EQ(column, 54.0);
    const char* const down[] = {"(0, 24, False)", "(0, 34, False)", "(1, 2, False)", "(2, 0, False)"};
    for (const char* expected : down) {
        vertical(1);
        EXPECT_EQ(caret(), expected);
        EXPECT_EQ(doc->getInsertionPoint()->getCaretOffset(false), column);
    }
    const char* const up[] = {"(1, 2, False)", "(0, 34, False)", "(0, 24, False)", "(0, 9, False)"};
    for (const char* expected : up) {
        vertical(-1);
        EXPECT_EQ(caret(), expected);
    }

    // Onto the centred paragraph: the caret lands under the column, within
    // half a character, and returns to it going back up.
    place(1, 1, false);
    vertical(1);
    vertical(1);
    const FTInsertionOffset centred = doc->getInsertionOffset();
    ASSERT_EQ(centred.paragraph, 3);
    const double there = doc->getInsertionPoint()->getCaretOffset(true);
    EXPECT_LE(std::abs(there - 6.0), 3.0) << centred.dump();
    EXPECT_EQ(centred.dump(), "(3, 0, True)");
    place(3, 8, false);
    const double wide = doc->getInsertionPoint()->getCaretOffset(false);
    vertical(1);
    EXPECT_LE(std::abs(doc->getInsertionPoint()->getCaretOffset(true) - wide), 3.0) << caret();
}

TEST_F(FTDocumentCaretMovesTest, TheEdgesOfLinesAndOfTheDocument)
{
    // Up on the first line goes to the start, Down on the last to the end.
    place(0, 7, false);
    vertical(-1);
    EXPECT_EQ(caret(), "(0, 0, True)");
    place(3, 17, false);
    vertical(1);
    EXPECT_EQ(caret(), "(3, 19, False)");
    place(3, 19, false);
    vertical(1);
    EXPECT_EQ(moves, 0);

    // A remembered column of 0 onto a line that starts at a wrap stands at
    // that line's start.
    place(0, 3, false);
    doc->moveInsertionPointByLine(1, 0, 1.0);
    EXPECT_EQ(caret(), "(0, 15, True)");
    doc->moveInsertionPointByLine(1, 0, 1.0);
    EXPECT_EQ(caret(), "(0, 30, True)");

    struct Case {
        int32_t o;
        bool bias;
        const char* start;
        const char* end;
    };
    const Case cases[] = {
        {20, false, "(0, 15, True)", "(0, 30, False)"},
        {15, true, "(0, 15, True)", "(0, 30, False)"},   // at a wrap, shown on the later line
        {15, false, "(0, 0, True)", "(0, 15, False)"},   // at a wrap, shown on the earlier line
        {32, false, "(0, 30, True)", "(0, 34, False)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.o) + (c.bias ? " true" : " false"));
        place(0, c.o, c.bias);
        doc->moveInsertionPointToLineStart(true);
        EXPECT_EQ(caret(), c.start);
        place(0, c.o, c.bias);
        doc->moveInsertionPointToLineEnd(true);
        EXPECT_EQ(caret(), c.end);
    }
    place(1, 1, false);
    doc->moveInsertionPointToEnd(true);
    EXPECT_EQ(caret(), "(3, 19, False)");
    doc->moveInsertionPointToBeginning(true);
    EXPECT_EQ(caret(), "(0, 0, True)");
    EXPECT_EQ(moves, 2);
}

} // namespace
