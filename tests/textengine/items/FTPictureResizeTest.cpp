// The picture's resize mode: handle hit tests, the cursor, and the size that
// free and proportional drags give.

#include "EngineFixture.h"
#include "textengine/items/FTPicture.h"

#include <memory>

namespace {

// Filled with mid grey, so a pixel that shows the picture can be told from a white one that has
// not been drawn yet.
Picture solid(int w, int h)
{
    Picture p(w, h);
    p.fill(Color(0x808080));
    return p;
}

// Counts the calls of the focus pair. The overrides do not call the base versions, so nothing but
// the counters changes here.
class FocusCountingPicture : public FTPicture {
public:
    using FTPicture::FTPicture;
    void callGotFocus() override { ++gotFocus; }
    void callLostFocus() override { ++lostFocus; }
    int gotFocus = 0;
    int lostFocus = 0;
};

// A point measured from the picture's top-left corner, and the handle number expected there, with
// 0 for no handle.
struct HandleCase {
    int x, y, expected;
};

} // namespace

class FTPictureResizeTest : public EngineFixture {
protected:
    // The picture stands alone, in no paragraph or document; the view is all it is given to work
    // with.
    std::shared_ptr<FTPicture> make(int w, int h)
    {
        return std::make_shared<FTPicture>(view.get(), solid(w, h), true, false);
    }
    // The null check is fatal because the lines after it dereference the pointer. A fatal failure
    // leaves this helper but not the test that called it.
    static void expectShown(const FTPicture& p, int w, int h)
    {
        ASSERT_NE(p.getPicture(), nullptr);
        EXPECT_EQ(p.getPicture()->width(), w);
        EXPECT_EQ(p.getPicture()->height(), h);
    }
};

TEST_F(FTPictureResizeTest, HandleHitAreasOfALargePicture)
{
    auto picture = make(100, 80);
    // On 100 x 80 the handle boxes start at (90, 70), (90, 35) and (45, 70) and reach 10 further
    // with both ends included. So (92, 45) still hits the right handle, (92, 50) falls between two
    // boxes, and (101, 80) is one past the corner.
    const HandleCase cases[] = {{95, 75, 8}, {100, 80, 8}, {90, 35, 5}, {92, 45, 5}, {45, 75, 7},
                                {55, 70, 7}, {50, 50, 0}, {101, 80, 0}, {92, 50, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(picture->isPointInHandle(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(FTPictureResizeTest, SmallPictureFindsMiddleHandlesAndTestsTheCornerFirst)
{
    auto picture = make(15, 15);
    picture->setResizeMode(true);
    // At 15 x 15 the bottom box starts at x = 15 / 2 - 5 = 2 and the corner box at x = 5. They
    // overlap from 5 on, so x = 3 finds the bottom handle and x = 5 goes to the corner.
    EXPECT_EQ(picture->isPointInHandle(3, 14), FTPicture::HandleBottom);
    EXPECT_EQ(picture->isPointInHandle(5, 14), FTPicture::HandleBottomRight);
}

TEST_F(FTPictureResizeTest, PointWithinIncludesBothEnds)
{
    auto picture = make(60, 40);
    EXPECT_TRUE(picture->isPointWithin(0, 0));
    EXPECT_TRUE(picture->isPointWithin(60, 40));
    EXPECT_FALSE(picture->isPointWithin(-1, 0));
    EXPECT_FALSE(picture->isPointWithin(61, 10));
}

TEST_F(FTPictureResizeTest, ModeChangesCallTheFocusPairOnce)
{
    auto picture = std::make_shared<FocusCountingPicture>(view.get(), solid(20, 20), true, false);
    picture->setDrawHandles(false);
    picture->setResizeMode(true);
    // Repeating the mode already set must not report focus again.
    picture->setResizeMode(true);
    EXPECT_EQ(picture->gotFocus, 1);
    EXPECT_TRUE(picture->isResizeMode());
    EXPECT_TRUE(picture->getDrawHandles());
    // Handles are switched off again to show that leaving the mode turns them back on too, not
    // just entering it.
    picture->setDrawHandles(false);
    picture->setResizeMode(false);
    EXPECT_EQ(picture->lostFocus, 1);
    EXPECT_TRUE(picture->getDrawHandles());
}

TEST_F(FTPictureResizeTest, FreeDragOfTheRightHandleChangesTheShape)
{
    auto picture = make(200, 100);
    // The width is the mouse's distance from the picture's left, 322 - 72 = 250. The right handle
    // ignores the vertical distance of 40, so the height stays 100, the slope becomes 100 / 250
    // and the width factor 250 / 200.
    picture->resizePictureMouseDrag(FTPicture::HandleRight, 72, 20, 322, 60, false);
    expectShown(*picture, 250, 100);
    EXPECT_DOUBLE_EQ(picture->getSlope(), 0.4);
    EXPECT_DOUBLE_EQ(picture->getScaledWidthFactor(), 1.25);
    EXPECT_DOUBLE_EQ(picture->getWidth(1.0, 0), 250.0);

    // A free drag with no handle changes nothing.
    picture->resizePictureMouseDrag(FTPicture::HandleNone, 72, 20, 500, 500, false);
    expectShown(*picture, 250, 100);
}

TEST_F(FTPictureResizeTest, ProportionalCornerDragFollowsTheSlope)
{
    auto picture = make(200, 100);
    // At slope 0.5 a height of 100 asks for a width of 200 while the mouse asks for 300. The
    // result lies midway, at 250, and the height follows as 250 * 0.5 = 125.
    picture->resizePictureMouseDrag(FTPicture::HandleBottomRight, 0, 0, 300, 100, true);
    expectShown(*picture, 250, 125);

    // The measured height includes twice the descent.
    auto withDescent = make(200, 100);
    withDescent->setDescent(4.0);
    withDescent->resizePictureMouseDrag(FTPicture::HandleBottomRight, 0, 0, 300, 100, true);
    // Twice the descent of 4 comes off the height, 125 - 8 = 117, and the width stays 250.
    expectShown(*withDescent, 250, 117);
}

TEST_F(FTPictureResizeTest, DragBehindTheTopLeftGivesTheSmallestPicture)
{
    auto picture = make(200, 100);
    // The mouse lies 50 before the origin on both axes, which would give negative sizes. The
    // result stops at a small positive size that keeps the 2 to 1 shape.
    picture->resizePictureMouseDrag(FTPicture::HandleBottomRight, 100, 100, 50, 50, true);
    expectShown(*picture, 6, 3);
}

TEST_F(FTPictureResizeTest, DragsAreHeldToTheMarginBox)
{
    auto picture = make(200, 100);
    picture->resizePictureMouseDrag(FTPicture::HandleBottomRight, 0, 0, 2000, 1500, false);
    // 6.5 x 9 inches at 72 points an inch. A free drag cuts each side by itself, so the shape is
    // not kept.
    expectShown(*picture, 468, 648);
}

TEST_F(FTPictureResizeTest, DraggingBackToTheDisplaySizeDropsTheResizedCopy)
{
    auto picture = make(200, 100);
    picture->resizePictureMouseDrag(FTPicture::HandleRight, 0, 0, 250, 50, false);
    // The copy must exist first, or the null check after the second drag would prove nothing.
    ASSERT_NE(picture->getScaledPicture(), nullptr);
    picture->resizePictureMouseDrag(FTPicture::HandleRight, 0, 0, 200, 50, false);
    EXPECT_EQ(picture->getScaledPicture(), nullptr);
    EXPECT_DOUBLE_EQ(picture->getScaledWidthFactor(), 1.0);
    EXPECT_DOUBLE_EQ(picture->getScaledHeightFactor(), 1.0);
}

TEST_F(FTPictureResizeTest, MouseIsTakenFromTheViewIntoPageCoordinates)
{
    // Scrolled down by 40 pixels in the normal view: the mouse at view y 60
    // lies at page y 100.
    view->Mode = 1;
    view->yDisplayPosition = -40;
    auto picture = make(200, 100);
    picture->resizePictureMouseDrag(FTPicture::HandleBottom, 0, 0, 0, 60, false);
    expectShown(*picture, 200, 100);
    // View y 110 is page y 150, which becomes the height. The drag before it landed on page y 100,
    // the height already there, and so changed nothing.
    picture->resizePictureMouseDrag(FTPicture::HandleBottom, 0, 0, 0, 110, false);
    expectShown(*picture, 200, 150);
}

TEST_F(FTPictureResizeTest, ResizeCallsDrawTheDisplayCopyAndMarkTheEncodingsStale)
{
    auto picture = make(200, 100);
    picture->updateData(true);
    picture->resizePictureMouseDrag(FTPicture::HandleRight, 0, 0, 300, 50, false);
    // Column 250 lies beyond the original width of 200. The drag alone leaves it white, and the
    // picture's pixels arrive with callResize.
    EXPECT_EQ(picture->getPicture()->pixel(250, 50), Colors::White);
    picture->callResize();
    EXPECT_EQ(picture->getPicture()->pixel(250, 50), Color(0x808080));
    // Redrawing during a drag leaves the encodings marked as current; callResized, at the end, is
    // what marks them stale.
    EXPECT_FALSE(picture->getNeedsUpdate());
    picture->callResized();
    EXPECT_TRUE(picture->getNeedsUpdate());
}

TEST_F(FTPictureResizeTest, CursorIsShownOverTheViewAndClearedWithNone)
{
    auto picture = make(20, 20);
    picture->setCursor(Qt::SizeFDiagCursor);
    EXPECT_EQ(picture->getCurrentCursor(), Qt::SizeFDiagCursor);
    EXPECT_TRUE(view->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(view->cursor().shape(), Qt::SizeFDiagCursor);
    picture->setCursor(std::nullopt);
    EXPECT_FALSE(picture->getCurrentCursor().has_value());
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
}
