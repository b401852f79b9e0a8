// The selection's rectangle in window coordinates and the timing report.

#include "OpenViewFixture.h"
#include "textengine/paragraph/FTLine.h"

#include <vector>

namespace {

class FormattedTextSelectionTest : public OpenViewFixture {
protected:
    std::vector<int32_t> rectangle()
    {
        int32_t x = 0, y = 0, w = 0, h = 0;
        view->findSelectionRectangle(x, y, w, h);
        return {x, y, w, h};
    }
    std::vector<int32_t> ownRectangle() const { return {view->x(), view->y(), view->width(), view->height()}; }
    // The selection box of a paragraph's first line as last drawn.
    std::vector<int32_t> lineBox(int32_t paragraph)
    {
        int32_t x = 0, y = 0, w = 0, h = 0;
        EXPECT_TRUE(doc()->getParagraph(paragraph)->getLine(0)->getSelectionDimensions(x, y, w, h));
        return {x, y, w, h};
    }
};

TEST_F(FormattedTextSelectionTest, WithoutASelectionTheRectangleIsTheViews)
{
    open(700, 1000, false);
    makePages(2);
    EXPECT_EQ(rectangle(), ownRectangle());
    // A selection that only covers an empty paragraph draws no selected line.
    doc()->selectSegment(0, 0, 0, 1);
    view->update(true, true);
    ASSERT_TRUE(doc()->isSelected());
    EXPECT_EQ(rectangle(), ownRectangle());
}

TEST_F(FormattedTextSelectionTest, ATextSelectionInPageView)
{
    open(700, 1000, false);
    makePages(2);
    // One line on page 0.
    doc()->selectSegment(1, 0, 1, 4);
    view->update(true, true);
    const auto box = lineBox(1);
    EXPECT_GT(box[2], 0);
    EXPECT_EQ(rectangle(), (std::vector<int32_t>{view->x() + box[0], view->y() + box[1], box[2], box[3]}));

    // From page 0 to page 1: the rectangle spans the gap between the pages.
    doc()->selectSegment(1, 0, 2, 4);
    view->update(true, true);
    const auto first = lineBox(1);
    const auto last = lineBox(2);
    const auto r = rectangle();
    EXPECT_EQ(r[1], view->y() + first[1]);
    EXPECT_EQ(r[3], 802 + last[1] + last[3] - first[1]);
}

TEST_F(FormattedTextSelectionTest, NormalViewPositionsAlreadyHoldTheScroll)
{
    open(400, 300, true);
    view->setNormalViewMode();
    for (int i = 0; i < 40; ++i)
        addParagraph(U"Line of text");
    view->vScrollTo(50);
    doc()->selectSegment(10, 0, 10, 4);
    view->update(true, true);
    const auto box = lineBox(10);
    EXPECT_EQ(rectangle(), (std::vector<int32_t>{view->x() + box[0], view->y() + box[1], box[2], box[3]}));
}

TEST_F(FormattedTextSelectionTest, TheTimingReportOfANewView)
{
    FormattedText fresh;
    EXPECT_EQ(fresh.getOptimizationData(), "Key strokes = 0 Total time = 0.000000000 Average Time = 0.000000000\n"
                                           "Updates = 0 Total time = 0.000000000 Average Time = 0.000000000\n");
}

} // namespace
