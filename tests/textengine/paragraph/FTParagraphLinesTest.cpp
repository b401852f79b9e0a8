/*
 * Checks how a paragraph finds the item or line at a character position and how it adds up
 * heights, lengths and widths. The lines are cut by hand from a single run, so a test chooses
 * where the wraps fall and does not depend on composition. A paragraph has to be built first and
 * laid out next, before its lines are asked for. Positions of characters count from 1, while caret
 * offsets lie between characters and count from 0. Sizes come from the fixed metrics the fixture
 * holds, which lets the expected values be exact.
 */
#include "ParagraphFixture.h"
#include "common/FixedMetrics.h"
#include "platform/system/Errors.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/core/FTUtilities.h"

#include <functional>

// Item lookup, positions, the line of a caret offset and the measures of a
// paragraph whose lines are laid out by hand.
class FTParagraphLinesTest : public ParagraphFixture {
protected:
    FTParagraphLinesTest() { FTUtilities::initialize(); }

    // Lays the paragraph out as lines holding the given numbers of characters
    // of its single run.
    void layOut(const std::shared_ptr<FTParagraph>& p, std::initializer_list<int32_t> lengths)
    {
        // Item 0 must be a style run, as the cast result is used unchecked. Offsets start at 1 and
        // both ends are inclusive: lengths 6 and 5 over "Hello world" give 1 to 6, "Hello " with
        // its space, and 7 to 11.
        auto whole = std::dynamic_pointer_cast<FTStyleRun>(p->getItem(0));
        int32_t offset = 1;
        for (int32_t n : lengths) {
            auto line = std::make_shared<FTLine>(view.get(), p, offset, 1.0);
            // Each line gets a copy to cut, so the paragraph's own run stays whole for the next
            // round.
            auto piece = whole->cloneRun();
            piece->setText(whole->getText(offset, offset + n - 1), -1);
            line->addObject(piece);
            p->appendLine(line);
            offset += n;
        }
    }

    FixedMetricsScope metrics;
};

TEST_F(FTParagraphLinesTest, ItemsHoldingPositionsAndOffsets)
{
    auto p = paragraphOf({run(U"abc"), tab()});
    struct Run {
        int32_t position, item, place;
    };
    // "abc" holds positions 1 to 3 and the tab 4. Position 0 and below give item 0 at place 0, and
    // 5, past the end, gives -1 for both.
    for (const Run& c : {Run{0, 0, 0}, Run{-3, 0, 0}, Run{1, 0, 1}, Run{3, 0, 3}, Run{4, 1, 1}, Run{5, -1, -1}}) {
        int32_t item = 9, place = 9;
        p->findRunItem(c.position, item, place);
        EXPECT_EQ(item, c.item) << c.position;
        EXPECT_EQ(place, c.place) << c.position;
    }
    int32_t item = 9, place = 9;
    paragraphOf({run(U"")})->findRunItem(1, item, place);
    EXPECT_EQ(item, -1);
    EXPECT_EQ(place, -1);

    struct Find {
        std::function<std::shared_ptr<FTParagraph>()> build;
        int32_t n;
        bool preferEmpty;
        int32_t expected;
    };
    // At offset 3 the run ending there wins unless an empty run is preferred. An offset past the
    // end gives the item count (5 gives 2), and a paragraph without items gives -1.
    const std::vector<Find> finds = {
        {[&] { return paragraphOf({run(U""), run(U"abc")}); }, 0, true, 0},
        {[&] { return paragraphOf({run(U"abc"), tab()}); }, 3, false, 0},
        {[&] { return paragraphOf({run(U"abc"), tab()}); }, 4, false, 1},
        {[&] { return paragraphOf({run(U"abc"), tab()}); }, 5, false, 2},
        {[&] { return paragraphOf({run(U"abc"), run(U""), run(U"de")}); }, 3, false, 0},
        {[&] { return paragraphOf({run(U"abc"), run(U""), run(U"de")}); }, 3, true, 1},
        {[&] { return paragraphOf({run(U"abc"), marker(), run(U""), run(U"de")}); }, 3, true, 2},
        {[&] { return paragraphOf({tab(), run(U"abc")}); }, 0, false, 0},
        {[&] { return paragraphOf({}); }, 0, false, -1},
    };
    for (size_t i = 0; i < finds.size(); ++i)
        EXPECT_EQ(finds[i].build()->findItem(finds[i].n, finds[i].preferEmpty), finds[i].expected) << "case " << i;
    // Past the end the reverse lookup falls back to item 0, unlike findItem, which gives the item
    // count.
    EXPECT_EQ(paragraphOf({run(U"abc"), tab()})->findItemReverse(9, false), 0);

    // The items hold 3, 1 and 5 characters, so position 7 is character 7 - 4 = 3 of item 2, and 10
    // lies past the 9 there are.
    auto seven = paragraphOf({run(U"abc"), tab(), run(U"defgh")});
    seven->getIndexOffsetFromPosition(7, item, place);
    EXPECT_EQ(item, 2);
    EXPECT_EQ(place, 3);
    EXPECT_EQ(seven->getPosition(item, place), 7);
    seven->getIndexOffsetFromPosition(10, item, place);
    EXPECT_EQ(item, -1);
    EXPECT_EQ(place, -1);
    for (int32_t position = 1; position <= seven->getLength(); ++position) {
        seven->getIndexOffsetFromPosition(position, item, place);
        EXPECT_EQ(seven->getPosition(item, place), position);
    }
}

TEST_F(FTParagraphLinesTest, TheBiasChoosesTheSideOfASoftWrap)
{
    auto p = paragraphOf({run(U"Hello world")});
    int32_t line = 9, inLine = 9;
    p->findLine(0, 3, false, line, inLine);
    EXPECT_EQ(line, 0);  // no lines yet
    EXPECT_EQ(inLine, 0);

    layOut(p, {6, 5});
    struct Case {
        int32_t first, offset;
        bool bias;
        int32_t line, inLine;
    };
    const Case cases[] = {
        {0, 6, false, 0, 6}, {0, 6, true, 1, 0}, {0, 0, true, 0, 0},  {0, 4, false, 0, 4},
        {0, 11, false, 1, 5}, {0, 11, true, 1, 5}, {0, 12, false, 1, 5}, {1, 2, false, 1, 5},
        {1, 8, true, 1, 2},
    };
    for (const auto& c : cases) {
        p->findLine(c.first, c.offset, c.bias, line, inLine);
        EXPECT_EQ(line, c.line) << c.first << "/" << c.offset << "/" << c.bias;
        EXPECT_EQ(inLine, c.inLine) << c.first << "/" << c.offset << "/" << c.bias;
    }
}

TEST_F(FTParagraphLinesTest, PositionsAtLineBoundaries)
{
    auto p = paragraphOf({run(U"Hello world")});
    // The insertion offset reaches its paragraph through the document by index, so it must be
    // added first.
    doc->addParagraph(p);
    layOut(p, {6, 5});
    struct Case {
        int32_t offset;
        bool bias;
        bool between, atStart;
    };
    const Case cases[] = {
        {6, true, true, true}, {6, false, true, false}, {0, true, true, true}, {4, false, false, false},
        {11, true, true, false},
    };
    for (const auto& c : cases) {
        FTInsertionOffset position(doc, 0, c.offset, c.bias);
        // Starts as the opposite of the expected value, so a call that leaves it unset fails.
        bool atStart = !c.atStart;
        EXPECT_EQ(position.isBetweenLines(atStart), c.between) << c.offset << "/" << c.bias;
        EXPECT_EQ(atStart, c.atStart) << c.offset << "/" << c.bias;
        EXPECT_EQ(position.isBetweenLines(), c.between) << c.offset << "/" << c.bias;
    }
    EXPECT_THROW(FTInsertionOffset(doc, 5, 0, true).isBetweenLines(), NilObjectException);
}

TEST_F(FTParagraphLinesTest, HeightsAndLengthsOfLineRanges)
{
    auto p = paragraphOf({run(U"aaaa bbbb cccc")});
    p->setBeforeSpace(0.25);
    p->setAfterSpace(0.5);
    layOut(p, {5, 5, 4});
    const double lineHeight = p->getLine(0)->getHeight(1);  // 15 for size 12
    ASSERT_EQ(lineHeight, 15);
    // The spaces are 0.25 * 72 = 18 before and 0.5 * 72 = 36 after. The 36 joins the sum when the
    // range ends exactly on the last line's index.
    EXPECT_EQ(p->getHeight(true, 0, 2, 1), 18 + 3 * 15 + 36);
    EXPECT_EQ(p->getHeight(false, 1, 5, 1), 2 * 15);  // stops at the last line; 5 is not the last index
    EXPECT_EQ(p->getHeight(false, 2, 2, 2), 2 * (15 + 36));
    EXPECT_EQ(p->getHeight(true, 2, 1, 1), 0);
    EXPECT_EQ(p->getBaseLineOffset(1, 2), 2 * (6 + 9));
    view->setScale(2);
    // The view's scale counts as well as the argument: 1 on a view at 2 gives the same 30 as
    // above.
    EXPECT_EQ(p->getBaseLineOffset(1, 1), 2 * (6 + 9));

    EXPECT_EQ(p->getLineCount(), 3);
    EXPECT_EQ(p->getLine(-1), nullptr);
    EXPECT_EQ(p->getLine(3), nullptr);
    EXPECT_EQ(p->getLineLength(0, -1), 0);
    EXPECT_EQ(p->getLineLength(0, 2), 14);
    EXPECT_EQ(p->getLineLength(1, 1), 5);
    EXPECT_THROW(p->getLineLength(2, 3), OutOfBoundsException);

    auto single = paragraphOf({run(U"abcd")});
    single->setBeforeSpace(0.25);
    single->setAfterSpace(0.5);
    layOut(single, {4});
    // A single line is both first and last, so both spaces count: 2 * 69 = 138.
    EXPECT_EQ(single->getHeight(true, 0, 0, 2), 2 * (18 + 15 + 36));
}

TEST_F(FTParagraphLinesTest, WidthOnOneLineAndTabsBeforeAnItem)
{
    auto t = tab();
    t->setTabPosition(1.0);  // 72 points from a pen at 0
    auto p = paragraphOf({run(U"ab"), t, run(U""), marker(), run(U"cd")});
    EXPECT_EQ(p->getSingleLineWidth(), 12 + 72 + 0 + 0 + 12);
    // The result is the tab's width, or 0 when no tab comes before the item, not a plain yes or
    // no.
    EXPECT_EQ(p->isPreviousItemTab(2), 72);
    EXPECT_EQ(p->isPreviousItemTab(4), 72);  // an empty run and a marker between
    EXPECT_EQ(p->isPreviousItemTab(1), 0);
    EXPECT_EQ(p->isPreviousItemTab(0), 0);
    auto q = paragraphOf({tab(), run(U"x"), run(U"y")});
    EXPECT_EQ(q->isPreviousItemTab(2), 0);  // text between
}
