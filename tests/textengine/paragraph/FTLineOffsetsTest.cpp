/*
 * Checks what a composed line reports about itself: the offset nearest an x, the width up to an
 * offset, ascent and descent, the item at a paragraph position, the selection box and hit tests.
 * The tests build paragraphs from runs, tabs, markers and pictures, compose them, and compare the
 * answers with pixel values worked out by hand from the fixed metrics. Tests of boxes, pictures
 * and hits draw the line first, since the coordinates they expect are those it was drawn at.
 * Offsets within a line count from 0, while item positions in a paragraph count from 1.
 */
#include "ParagraphFixture.h"
#include "common/FixedMetrics.h"
#include "platform/draw/Graphics.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/core/FTUtilities.h"

#include <climits>

// Offsets, widths and selection geometry of composed lines, with fixed
// metrics: a character is half its point size wide, its ascent three quarters
// and its height five quarters of it. The text area is one inch wide.
class FTLineOffsetsTest : public ParagraphFixture {
protected:
    FTLineOffsetsTest()
    {
        // One inch is 72 pixels, so a line holds twelve characters of 12 points (6 pixels each);
        // the expected line breaks below depend on this.
        FTUtilities::initialize();
        doc->setPageWidth(3.0);
    }

    std::shared_ptr<FTStyleRun> sized(const Text& text, int32_t size)
    {
        auto r = run(text);
        r->setFontSize(size);
        return r;
    }

    // Earlier paragraphs stay in the document, so several calls in one test build up consecutive
    // paragraphs, as the selection over three paragraphs needs.
    std::shared_ptr<FTParagraph> composed(std::initializer_list<std::shared_ptr<FTObject>> items)
    {
        auto p = paragraphOf(items);
        doc->addParagraph(p);
        p->makeDirty();
        p->composeLines();
        return p;
    }

    int32_t drawLine(FTLine& line, double x, double y)
    {
        return line.draw(nullptr, canvas.graphics(), false, 0, 0, x, y, 0, 400, 1, false, 1.0, false, false);
    }

    // As a member it is set up before the constructor's body and lasts as long as the fixture, so
    // whatever a test composes or draws is measured with fixed metrics.
    FixedMetricsScope metrics;
    Picture canvas{400, 200};
};

TEST_F(FTLineOffsetsTest, FindOffsetGoesToTheNearerSideOfACharacter)
{
    // Characters 10 pixels wide: "abcd" alone, and "abc " as the first of two lines.
    auto only = composed({sized(U"abcd", 20)});
    // Eight characters need 80 pixels and the room is 72, so the line breaks after the space and
    // keeps four characters, as many as "abcd".
    auto two = composed({sized(U"abc efgh", 20)});
    ASSERT_EQ(only->getLineCount(), 1);
    ASSERT_EQ(two->getLineCount(), 2);
    ASSERT_EQ(two->getLine(0)->getLength(), 4);
    struct Case {
        double x;
        int32_t onLastLine, onFirstLine;
    };
    // The third character spans 20 to 30, so 24 finds 2 and its middle, 25, already finds 3. From
    // x 40 on, the paragraph's last line answers 5, one more than its length, while a line that
    // wraps stops at 4. Left of the line the answer is -1.
    for (const Case& c : {Case{24, 2, 2}, Case{25, 3, 3}, Case{39, 4, 4}, Case{0, 0, 0}, Case{4, 0, 0}, Case{5, 1, 1},
                          Case{40, 5, 4}, Case{60, 5, 4}, Case{-3, -1, -1}}) {
        EXPECT_EQ(only->getLine(0)->findOffset(c.x, 1.0), c.onLastLine) << c.x;
        EXPECT_EQ(two->getLine(0)->findOffset(c.x, 1.0), c.onFirstLine) << c.x;
    }
}

TEST_F(FTLineOffsetsTest, OffsetsAndXRoundTripOverMixedItems)
{
    // "ab" at 12 points, "CD" at 24, a tab to the stop at 0.75 inch, "ef".
    auto p = composed({sized(U"ab", 12), sized(U"CD", 24), tab(), sized(U"ef", 12)});
    // The stop is added after the first composition, so the paragraph has to be made dirty and
    // composed again before the tab can reach it.
    p->addTabStop(1, 0.75);
    p->makeDirty();
    p->composeLines();
    ASSERT_EQ(p->getLineCount(), 1);
    const std::shared_ptr<FTLine> line = p->getLine(0);
    ASSERT_EQ(line->getLength(), 7);
    for (double s : {1.0, 2.0}) {
        // The edges at scale 1 are 12 after "ab", 36 after "CD", 54 at the tab stop (0.75 of 72)
        // and 66 after "ef". Offsets past the end give the full width, negative ones 0.
        EXPECT_EQ(line->getOffsetWidth(2, s), 12 * s);
        EXPECT_EQ(line->getOffsetWidth(4, s), 36 * s);
        // The tab reaches its stop from where the text before it ends.
        EXPECT_EQ(line->getOffsetWidth(5, s), 54 * s);
        EXPECT_EQ(line->getOffsetWidth(7, s), 66 * s);
        EXPECT_EQ(line->getOffsetWidth(99, s), 66 * s);
        EXPECT_EQ(line->getOffsetWidth(0, s), 0);
        EXPECT_EQ(line->getOffsetWidth(-2, s), 0);
        // The tab splits at its middle like a character: it runs from 36 to 54, so x 44 finds
        // offset 4 and x 45 finds 5.
        for (int32_t k = 0; k < 7; ++k) {
            const double left = line->getOffsetWidth(k, s);
            const double right = line->getOffsetWidth(k + 1, s);
            EXPECT_EQ(line->findOffset(left, s), k) << "scale " << s << " offset " << k;
            EXPECT_EQ(line->findOffset((left + right) / 2 - 1, s), k) << "scale " << s << " offset " << k;
            EXPECT_EQ(line->findOffset((left + right) / 2, s), k + 1) << "scale " << s << " offset " << k;
        }
        EXPECT_EQ(line->findOffset(66 * s, s), 8);
    }
}

TEST_F(FTLineOffsetsTest, AscentAndDescentAtAnOffset)
{
    auto p = composed({sized(U"ab", 12), sized(U"CD", 24)});
    const std::shared_ptr<FTLine> line = p->getLine(0);
    struct Case {
        int32_t offset;
        double ascent, descent;
    };
    // An offset takes its values from the character before it: 2, between the runs, still gives
    // the 9 and 6 of 12 points, and 3 gives the 18 and 12 of 24 points. An offset far past the end
    // does not take the last run's values.
    for (const Case& c : {Case{0, 9, 6}, Case{1, 9, 6}, Case{2, 9, 6}, Case{3, 18, 12}, Case{4, 18, 12},
                          Case{99, 9, 6}}) {
        EXPECT_EQ(line->getOffsetAscent(c.offset, 1.0), c.ascent) << c.offset;
        EXPECT_EQ(line->getOffsetDecent(c.offset, 1.0), c.descent) << c.offset;
    }
    EXPECT_EQ(line->getOffsetAscent(3, 2.0), 36);
}

TEST_F(FTLineOffsetsTest, EmptyParagraphLine)
{
    auto p = composed({run(U"")});
    const std::shared_ptr<FTLine> line = p->getLine(0);
    // Even x 0 finds 1 here, the length plus one, whereas a line with text finds 0 there.
    for (double x : {0.0, 3.0, 500.0})
        EXPECT_EQ(line->findOffset(x, 1.0), 1) << x;
    for (int32_t k : {0, 1, 5})
        EXPECT_EQ(line->getOffsetWidth(k, 1.0), 0) << k;
    EXPECT_EQ(line->getOffsetAscent(0, 1.0), 9);
}

TEST_F(FTLineOffsetsTest, ItemFromAParagraphPosition)
{
    auto p = composed({run(U"aaaa "), marker(), bold(U"bbbb cccc")});
    ASSERT_EQ(p->getLineCount(), 2);
    const std::shared_ptr<FTLine> first = p->getLine(0);
    const std::shared_ptr<FTLine> second = p->getLine(1);
    // "aaaa " takes positions 1 to 5 and the marker none, so "bbbb " takes 6 to 10 and "cccc" 11
    // to 14. A line returns null for positions outside its own range, even when the neighbouring
    // line holds them.
    ASSERT_EQ(second->getParagraphOffset(), 11);
    EXPECT_EQ(TextUtil::toUtf8(first->getItemFromOffset(5)->getText(false)), "aaaa ");
    // The marker's position belongs to the character there.
    EXPECT_EQ(TextUtil::toUtf8(first->getItemFromOffset(6)->getText(false)), "bbbb ");
    EXPECT_EQ(first->getItemFromOffset(0), nullptr);
    EXPECT_EQ(first->getItemFromOffset(11), nullptr);
    EXPECT_EQ(second->getItemFromOffset(10), nullptr);
    EXPECT_EQ(TextUtil::toUtf8(second->getItemFromOffset(14)->getText(false)), "cccc");
    EXPECT_EQ(second->getItemFromOffset(15), nullptr);
}

TEST_F(FTLineOffsetsTest, SelectionAcrossLines)
{
    auto p = composed({run(U"aaaa bbbb cccc dddd eeee")});
    ASSERT_EQ(p->getLineCount(), 3);  // "aaaa bbbb ", "cccc dddd ", "eeee"
    // Lines are 15 pixels high, so they are stacked at y 0, 15 and 30; the selection boxes below
    // report these places.
    for (int32_t i = 0; i < 3; ++i)
        drawLine(*p->getLine(i), 0, 15 * i);

    doc->setSelectionRange(0, 2, 0, 13);  // "aa bbbb " and "ccc"
    for (int32_t i = 0; i < 3; ++i)
        drawLine(*p->getLine(i), 0, 15 * i);
    const std::shared_ptr<FTLine> l0 = p->getLine(0);
    const std::shared_ptr<FTLine> l1 = p->getLine(1);
    const std::shared_ptr<FTLine> l2 = p->getLine(2);
    EXPECT_TRUE(l0->isLineSelected());
    EXPECT_FALSE(l0->isFirstPositionSelected());
    EXPECT_TRUE(l0->isLastPositionSelected());
    EXPECT_TRUE(l1->isLineSelected());
    EXPECT_FALSE(l1->isLastPositionSelected());
    EXPECT_FALSE(l2->isLineSelected());

    int32_t x = 0, y = 0, w = 0, h = 0;
    EXPECT_TRUE(l0->getSelectionDimensions(x, y, w, h));
    // Two unselected characters put the left edge at 12, and the eight selected ones are 48 wide.
    EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{12, 0, 48, 15}));
    EXPECT_TRUE(l1->getSelectionDimensions(x, y, w, h));
    // Three characters make 18; the box of this selection, which ends inside the line, is one
    // pixel wider.
    EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{0, 15, 19, 15}));
    EXPECT_FALSE(l2->getSelectionDimensions(x, y, w, h));
    // The variables still hold the second line's box, so this also shows that a line without
    // selection overwrites them.
    EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{INT_MAX, INT_MAX, 0, 0}));

    // A selection that begins at a line's start selects its first position.
    doc->setSelectionRange(0, 10, 0, 13);
    // Offset 10 is both the end of the first line and the start of the second; a selection
    // starting there leaves the first line out. No redraw is needed for the answer to change.
    EXPECT_FALSE(l0->isLineSelected());
    EXPECT_TRUE(l1->isFirstPositionSelected());
}

TEST_F(FTLineOffsetsTest, SelectionBoxOfItemsSideBySide)
{
    composed({run(U"first")});
    auto p = composed({sized(U"ab", 12), sized(U"CD", 24)});
    composed({run(U"last")});
    ASSERT_EQ(p->getAbsoluteIndex(), 1);
    doc->setSelectionRange(0, 1, 2, 1);  // the middle paragraph lies wholly inside
    const std::shared_ptr<FTLine> line = p->getLine(0);
    drawLine(*line, 5, 7);
    int32_t x = 0, y = 0, w = 0, h = 0;
    EXPECT_TRUE(line->getSelectionDimensions(x, y, w, h));
    // The box starts where the line was drawn, spans both runs (12 + 24) and takes the height of
    // the taller one, 30.
    EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{5, 7, 36, 30}));
    EXPECT_TRUE(line->isFirstPositionSelected());
    EXPECT_TRUE(line->isLastPositionSelected());
}

TEST_F(FTLineOffsetsTest, PictureCoordinatesAndPointsOnTheLine)
{
    auto pic = picture(20, 10);
    auto p = composed({run(U"aaaaaaaaaa"), pic});
    ASSERT_EQ(p->getLineCount(), 2);
    drawLine(*p->getLine(0), 3, 0);
    drawLine(*p->getLine(1), 3, 40);
    // Values other than 0 show that a failed search resets both coordinates.
    int32_t x = 9, y = 9;
    EXPECT_FALSE(p->getLine(0)->findPictureCoordinates(*pic, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    int32_t lineX = 0, baseline = 0;
    p->getLine(1)->getDrawnPosition(lineX, baseline);
    EXPECT_TRUE(p->getLine(1)->findPictureCoordinates(*pic, x, y));
    EXPECT_EQ(x, 3);
    // The picture's y is the line's baseline, not the 40 passed as the line's y.
    EXPECT_EQ(y, baseline);

    // "abcd" drawn at (10, 20): 24 wide, 15 high, bounds included.
    auto q = composed({run(U"abcd")});
    const std::shared_ptr<FTLine> line = q->getLine(0);
    drawLine(*line, 10, 20);
    struct Case {
        int32_t x, y;
        bool inside, vertically;
    };
    for (const Case& c : {Case{10, 20, true, true}, Case{34, 35, true, true}, Case{35, 30, false, true},
                          Case{9, 30, false, true}, Case{20, 19, false, false}, Case{20, 36, false, false},
                          Case{500, 25, false, true}}) {
        // With the last argument true only the height counts, so x 500 is accepted at y 25.
        EXPECT_EQ(line->isPointInLine(c.x, c.y, false), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(line->isPointInLine(c.x, c.y, true), c.vertically) << c.x << "," << c.y;
    }
    // Zoomed in, the line reaches as far as it was drawn.
    view->setScale(2.0);
    // The arguments are the same as before, so the wider reach comes from the view's scale: 10 +
    // 48 = 58, between the two points tested.
    drawLine(*line, 10, 20);
    EXPECT_TRUE(line->isPointInLine(57, 30, false));
    EXPECT_FALSE(line->isPointInLine(59, 30, false));
}
