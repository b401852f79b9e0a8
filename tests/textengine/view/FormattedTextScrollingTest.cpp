// Scroll bars, scrolling and the conversions between display and page
// coordinates. The documents are letter pages (612 x 792 pixels at 72 dpi)
// with the page gap of 10.

#include "OpenViewFixture.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraphProxy.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

// Drives a view's scroll bars through its scrolling calls, the wheel and the caret, then checks
// the bars' values against the display position they produce. The two run in opposite directions:
// a bar at 120 stands for a display position of -120 in page view. Most tests start from the same
// small view over three pages, so expected values can be worked out from the page size, the gap
// and the zoom. Other tests write the position fields directly to check the coordinate conversions
// without the bars.
class FormattedTextScrollingTest : public OpenViewFixture {
protected:
    // A 300 x 200 view (picture 284 x 184) with three pages.
    void openThreePages()
    {
        open(300, 200);
        makePages(3);
    }
    // Pairs in the order ScrollChanged passes them, y before x. Both are display positions, so
    // scrolling down or right is recorded as a negative number.
    std::vector<std::pair<int32_t, int32_t>> scrolls;
    void recordScrolls()
    {
        view->ScrollChanged = [this](int32_t y, int32_t x) { scrolls.emplace_back(y, x); };
    }
};

TEST_F(FormattedTextScrollingTest, BarRangesFollowTheDocumentAndTheScale)
{
    openThreePages();
    // The zoom applies to the page but not to the gap: at 0.5 a page takes 792 * 0.5 + 10 = 406
    // pixels, at 2 it takes 1584 + 10 = 1594. The width follows the same rule, 306 + 10 = 316 at
    // 0.5. The vertical page step is 138 at each zoom, three quarters of the visible 184, while
    // the horizontal one is half the content width, 622 / 2 = 311 at zoom 1.
    const struct {
        double scale;
        int vmax, vstep, hmax, hstep;
    } cases[] = {
        {1, 3 * 802 - 184, 138, 622 - 284, 311},
        {0.5, 3 * 406 - 184, 138, 316 - 284, 158},
        {2, 3 * 1594 - 184, 138, 1234 - 284, 617},
    };
    for (const auto& c : cases) {
        view->setScale(c.scale, true);
        EXPECT_EQ(vbar->maximum(), c.vmax) << c.scale;
        EXPECT_EQ(vbar->pageStep(), c.vstep) << c.scale;
        EXPECT_EQ(hbar->maximum(), c.hmax) << c.scale;
        EXPECT_EQ(hbar->pageStep(), c.hstep) << c.scale;
    }
}

TEST_F(FormattedTextScrollingTest, ADocumentThatFitsGivesAnEmptyRangeAndHidesAnAutoHidingBar)
{
    view->VScrollbarAutoHide = true;
    open(900, 900);
    // One page at 0.5 needs 406 pixels and fits the height, so the range collapses to 0. At 2 it
    // needs 1594, and the bar has to come back and take its room from the picture again.
    view->setScale(0.5, true);
    EXPECT_EQ(vbar->maximum(), 0);
    EXPECT_EQ(vbar->pageStep(), 0);
    EXPECT_TRUE(vbar->isHidden());
    EXPECT_EQ(view->getDisplayWidth(), 898);  // the picture took the bar's room
    view->setScale(2, true);
    EXPECT_FALSE(vbar->isHidden());
    EXPECT_EQ(view->getDisplayWidth(), 884);
    // Without auto-hide a bar stays with an empty range.
    view->setScale(0.5, true);
    EXPECT_FALSE(hbar->isHidden());
    EXPECT_EQ(hbar->maximum(), 0);
}

TEST_F(FormattedTextScrollingTest, ScrollingToAPositionClampsAndMovesTheContent)
{
    openThreePages();
    recordScrolls();
    const int max = vbar->maximum();
    // The range ends at 3 * 802 - 184 = 2222, so a request for 2722 stops there and one for -5
    // stops at 0.
    const struct {
        int32_t to, value;
    } cases[] = {{-5, 0}, {120, 120}, {max + 500, max}, {0, 0}};
    for (const auto& c : cases) {
        view->vScrollTo(c.to);
        EXPECT_EQ(vbar->value(), c.value) << c.to;
        EXPECT_EQ(view->getYDisplayPosition(), -c.value) << c.to;
    }
    // -5 found the bar at 0 already: no scroll then; the others one each.
    EXPECT_EQ(scrolls, (std::vector<std::pair<int32_t, int32_t>>{{-120, 0}, {-max, 0}, {0, 0}}));
    scrolls.clear();
    view->hScrollTo(30);
    view->vScrollTo(120);
    // Each report carries both positions, not just the one that moved: the vertical scroll still
    // reports the -30 left by the horizontal one.
    EXPECT_EQ(scrolls, (std::vector<std::pair<int32_t, int32_t>>{{0, -30}, {-120, -30}}));
}

TEST_F(FormattedTextScrollingTest, BelowZoomOneOnlyPageViewKeepsTheBarsPixels)
{
    openThreePages();
    view->setScale(0.5, true);
    view->vScrollTo(120);
    EXPECT_EQ(view->getYDisplayPosition(), -120);
    view->setNormalViewMode();
    for (int i = 0; i < 40; ++i)
        addParagraph(U"More lines to scroll through");
    // Setting the same scale again after the paragraphs are added brings the bar's range up to
    // date. The check that follows matters because a maximum below 120 would clamp the scroll and
    // spoil the expected value.
    view->setScale(0.5, true);
    ASSERT_GE(vbar->maximum(), 120);
    view->vScrollTo(120);
    // Outside page view the bar's pixels are divided by the zoom: 120 / 0.5 = 240.
    EXPECT_EQ(view->getYDisplayPosition(), -240);
}

TEST_F(FormattedTextScrollingTest, AViewWithoutBarsNeverScrolls)
{
    open(300, 200, false);
    makePages(3);
    recordScrolls();
    view->vScrollTo(100);
    view->hScrollTo(100);
    view->scrollToCaret();
    view->Event_MouseWheel(0, 0, 3, 3);
    EXPECT_EQ(view->getYDisplayPosition(), 0);
    EXPECT_EQ(view->getXDisplayPosition(), 0);
    EXPECT_TRUE(scrolls.empty());
}

TEST_F(FormattedTextScrollingTest, DisplayAndPageCoordinatesConvertBothWays)
{
    openThreePages();
    struct Case {
        int mode;
        double scale;
        int32_t xPos, yPos;
        int32_t x, y;
        int32_t page, px, py;
        bool inverse;  // below zoom 1 the way back gives unscaled positions
    };
    // In mode 0 the scroll is added before dividing by a zoom below 1: 400 + 100 = 500, less one
    // page of 406 leaves 94, and 94 / 0.5 = 188 on page 1. In mode 1 the scroll is already in page
    // units and is added afterwards: 20 / 0.5 + 100 = 140. From zoom 1 up nothing is divided, so
    // at 2 the display y of 1600 gives 1700 - 1594 = 106.
    const Case cases[] = {
        {0, 1, 0, 0, 5, 800, 0, 5, 800, true},
        {0, 1, 0, 0, 5, 805, 1, 5, 3, true},
        {0, 2, 0, -100, 7, 50, 0, 7, 150, true},
        {0, 2, -30, -100, 7, 1600, 1, 37, 106, true},
        {0, 0.5, 0, -100, 10, 400, 1, 20, 188, false},
        {1, 0.5, 0, -100, 10, 20, 0, 20, 140, false},
        {1, 1, -30, -100, 10, 20, 0, 40, 120, true},
        {1, 2, -30, -100, 10, 20, 0, 40, 120, true},
    };
    for (const Case& c : cases) {
        view->Mode = c.mode;
        view->setScale(c.scale);
        // Writing the positions directly keeps each row independent of the bars' ranges, and a
        // zero alignment offset leaves just scroll and zoom in the sums.
        view->xDisplayPosition = c.xPos;
        view->yDisplayPosition = c.yPos;
        view->xDisplayAlignmentOffset = 0;
        // No row expects -1, so a conversion that leaves an output unwritten fails.
        int32_t page = -1, px = -1, py = -1;
        view->convertDisplayToPageCoordinates(c.x, c.y, page, px, py);
        EXPECT_EQ(page, c.page) << c.mode << " " << c.scale << " " << c.y;
        EXPECT_EQ(px, c.px) << c.mode << " " << c.scale << " " << c.y;
        EXPECT_EQ(py, c.py) << c.mode << " " << c.scale << " " << c.y;
        if (c.inverse) {
            int32_t x = 0, y = 0;
            view->convertPageToDisplayCoordinates(page, px, py, x, y);
            EXPECT_EQ(x, c.x) << c.mode << " " << c.scale << " " << c.y;
            EXPECT_EQ(y, c.y) << c.mode << " " << c.scale << " " << c.y;
        }
    }
    // Page view below zoom 1: back to the unscaled position, gaps unscaled.
    view->Mode = 0;
    view->setScale(0.5);
    view->yDisplayPosition = -100;
    int32_t x = 0, y = 0;
    view->convertPageToDisplayCoordinates(1, 20, 188, x, y);
    // The result is 790, not the 400 that led to this point: the page distance stays at 802, and
    // the scroll of 100 is divided by the zoom to 200.
    EXPECT_EQ(y, 802 + 188 - 200);
    // Just the scroll is added, 30 + 100, although the zoom is still 0.5.
    EXPECT_EQ(view->convertDisplayToAbsoluteCoordinates(30), 130);
}

TEST_F(FormattedTextScrollingTest, RectanglesAreClippedToTheRoomTheBarsLeave)
{
    open(400, 300);
    const struct {
        int32_t x, y, w, h;
        int32_t ex, ey, ew, eh;
    } cases[] = {
        {300, 10, 120, 20, 300, 10, 85, 20},   // 20 past the right edge, bar 15: 35 shorter
        {-10, -5, 50, 30, 0, 0, 40, 25},       // left and top cut, the far edges stay
        {10, 250, 30, 100, 10, 250, 30, 35},   // the bottom bar
        {10, 10, 30, 30, 10, 10, 30, 30},      // inside: unchanged
    };
    for (const auto& c : cases) {
        int32_t x = c.x, y = c.y, w = c.w, h = c.h;
        view->constrainToDisplay(x, y, w, h);
        EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{c.ex, c.ey, c.ew, c.eh})) << c.x;
    }
    view->showVerticalScrollbar(false);
    int32_t x = 300, y = 10, w = 120, h = 20;
    view->constrainToDisplay(x, y, w, h);
    // With the vertical bar gone the limit is the view's own edge at 400, so 300 + 120 loses 20
    // instead of 35.
    EXPECT_EQ(w, 100);
}

TEST_F(FormattedTextScrollingTest, TheCaretsLineComesIntoViewWithAMargin)
{
    openThreePages();
    // Gives the top and bottom of the caret's line measured from the start of the document. The
    // paragraph's y counts from its page, hence the added page distance; the flag decides whether
    // the height stops above the caret's line or includes it.
    const auto caretBottom = [&] {
        const auto caret = doc()->getInsertionPoint();
        const auto slice = caret->getCurrentProxyParagraph();
        const int32_t offset = caret->getOffset().offset;
        return std::pair<double, double>(
            doc()->getStartOfPageDistance(slice->getAbsolutePage()) + slice->getYPosition()
                + std::trunc(slice->findLineHeightToOffset(offset, true, 1.0)),
            doc()->getStartOfPageDistance(slice->getAbsolutePage()) + slice->getYPosition()
                + std::trunc(slice->findLineHeightToOffset(offset, false, 1.0)));
    };
    const int32_t H = view->getDisplayHeight();
    // Down to the last page: the line's bottom stands 30 above the visible bottom.
    doc()->setInsertionPoint(3, 2, true);
    view->scrollToCaret();
    const auto [top3, bottom3] = caretBottom();
    // The visible bottom is the bar's value plus H, so this puts it 30 below the line: a bottom at
    // 1700 with H of 184 would give 1546.
    EXPECT_EQ(vbar->value(), static_cast<int>(bottom3) + 30 - H);
    // A line still inside the view leaves the position alone.
    const int before = vbar->value();
    view->scrollToCaret();
    EXPECT_EQ(vbar->value(), before);
    // Back up: the line's top stands 30 below the visible top.
    doc()->setInsertionPoint(2, 0, true);
    view->scrollToCaret();
    const auto [top2, bottom2] = caretBottom();
    // The bar holds whole pixels while the computed top is a double, hence the tolerance of one.
    EXPECT_NEAR(vbar->value(), top2 - 30, 1.0);
    (void)bottom2;
    (void)top3;

    // Horizontally: a caret left of the visible part comes to 30 right of its edge.
    doc()->setInsertionPoint(1, 9, true);
    const double cx = std::trunc(doc()->getInsertionPoint()->getCaretOffset(false));
    ASSERT_GT(cx, 0);
    // Places the visible left edge 10 to the right of the caret, so the caret is just out of sight
    // and a scroll is due.
    hbar->setValue(static_cast<int>(cx) + 10);
    view->scrollToCaret();
    EXPECT_EQ(hbar->value(), std::max(static_cast<int>(cx) - 30, 0));
}

TEST_F(FormattedTextScrollingTest, EditViewNeverScrollsSidewaysAndAnUnplacedCaretScrollsNothing)
{
    openThreePages();
    view->setEditViewMode(0.06);
    // The maximum is raised by hand because a bar clamps its value to its range; without it 200
    // might not hold and the check would prove nothing.
    hbar->setMaximum(500);
    hbar->setValue(200);
    doc()->setInsertionPoint(1, 0, true);
    view->scrollToCaret();
    EXPECT_EQ(hbar->value(), 200);

    vbar->setMaximum(500);
    vbar->setValue(50);
    doc()->getInsertionPoint()->reset();
    view->scrollToCaret();
    EXPECT_EQ(vbar->value(), 50);
}

TEST_F(FormattedTextScrollingTest, ScrollingToTheSelectionKeepsIt)
{
    openThreePages();
    doc()->selectSegment(3, 0, 3, 4);
    view->scrollToSelection();
    // The third page starts at 2 * 802 = 1604, so the bar must pass 1604 less the display height
    // before any of that page shows.
    EXPECT_GT(vbar->value(), 2 * 802 - view->getDisplayHeight());
    FTInsertionOffset start = FTInsertionOffset::unset(), end = FTInsertionOffset::unset();
    doc()->getSelectionRange(start, end);
    EXPECT_EQ(start.paragraph, 3);
    EXPECT_EQ(start.offset, 0);
    EXPECT_EQ(end.offset, 4);
}

TEST_F(FormattedTextScrollingTest, DraggingOutsideTheViewScrollsToThePoint)
{
    openThreePages();
    vbar->setValue(100);
    view->scrollToMouse(10, -10);
    EXPECT_EQ(vbar->value(), 90);
    view->scrollToMouse(10, 50);
    EXPECT_EQ(vbar->value(), 90);
    // The bar moves by the distance the point lies outside: 25 below the edge takes 90 to 115,
    // just as 10 above took 100 to 90.
    view->scrollToMouse(10, view->getDisplayHeight() + 25);
    EXPECT_EQ(vbar->value(), 115);
}

TEST_F(FormattedTextScrollingTest, TheWheelMovesEachBarByItsDeltaTimesFour)
{
    openThreePages();
    vbar->setValue(100);
    hbar->setValue(50);
    view->Event_MouseWheel(0, 0, 0, 3);
    EXPECT_EQ(vbar->value(), 112);
    EXPECT_EQ(hbar->value(), 50);
    // The last argument is the factor: -2 * 4 takes the horizontal bar from 50 to 42. The vertical
    // delta of 5 has no bar to act on and is dropped.
    view->mouseWheelScroll(hbar, nullptr, -2, 5, 4);
    EXPECT_EQ(hbar->value(), 42);
    EXPECT_EQ(vbar->value(), 112);
}

} // namespace
