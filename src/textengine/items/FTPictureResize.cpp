// The picture item's resize mode: the mode flags, the hit tests of the
// picture and its handles, the cursor it shows and the arithmetic of a drag.

#include "textengine/items/FTPicture.h"

#include "textengine/items/FTPictureSupport.h"
#include "textengine/view/FormattedText.h"

#include "platform/draw/Cursor.h"

using FTPictureSupport::toInt;

void FTPicture::setResizeMode(bool flag)
{
    // Asking for the mode already held does nothing, so each focus call is made once per change.
    if (flag == resizeMode)
        return;
    setDrawHandles(true);
    resizeMode = flag;
    if (flag)
        callGotFocus();
    else
        callLostFocus();
}

// x and y count from the picture's top left corner, and both edges belong to the picture: at a
// drawn width of 100, x = 0 and x = 100 are both inside.
bool FTPicture::isPointWithin(int32_t x, int32_t y) const
{
    if (!getPicture() && !held)
        return false;
    int32_t width = 0;
    int32_t height = 0;
    getDrawnSize(width, height);
    return x >= 0 && x <= width && y >= 0 && y <= height;
}

// Handles are 10 pixels across and lie inside the picture. At 100 by 100 the corner handle takes
// 90 to 100 on both axes, and the middle ones take 45 to 55 along their edge. The right strip is
// tested first, so in a picture too narrow to keep the strips apart it wins over the bottom
// handle.
int32_t FTPicture::isPointInHandle(int32_t x, int32_t y) const
{
    if (!isResizable())
        return HandleNone;
    const Picture* drawn = getPicture();
    if (!drawn)
        return HandleNone;
    const int32_t w = drawn->width();
    const int32_t h = drawn->height();
    const int32_t m = (h - 10) / 2;
    const int32_t c = (w - 10) / 2;
    if (x >= w - 10 && x <= w) {
        if (y >= h - 10 && y <= h)
            return HandleBottomRight;
        if (y >= m && y <= m + 10)
            return HandleRight;
        return HandleNone;
    }
    if (x >= c && x <= c + 10)
        return (y >= h - 10 && y <= h) ? HandleBottom : HandleNone;
    return HandleNone;
}

void FTPicture::setCursor(std::optional<Qt::CursorShape> cursor)
{
    FormattedText* view = getParentControl();
    if (!view)
        return;
    // The view's default pointer is the arrow, set or not.
    const std::optional<Qt::CursorShape> shown = Cursor::shown(view);
    // An arrow request becomes an empty one before the comparison, so both forms count as the same
    // cursor.
    if (cursor == Qt::ArrowCursor)
        cursor.reset();
    if (shown == cursor)
        return;
    Cursor::show(view, cursor);
    currentCursor = cursor;
}

void FTPicture::resizePictureMouseDrag(int32_t handle, int32_t pictureX, int32_t pictureY, int32_t mouseX,
                                       int32_t mouseY, bool keepProportions)
{
    const Picture* current = getPicture();
    FormattedText* view = getParentControl();
    if (!current || !view)
        return;
    int32_t page = 0;
    // The mouse position is converted in place; from here on it is in page coordinates, as
    // pictureX and pictureY must be.
    view->convertDisplayToPageCoordinates(mouseX, mouseY, page, mouseX, mouseY);
    const int32_t w = current->width();
    const int32_t h = current->height();

    int32_t dw = 0;
    int32_t dh = 0;
    if (keepProportions) {
        // An edge handle moves one side only, so the picture's present size stands in for the
        // other.
        if (handle == HandleRight)
            findDeltas(mouseX - pictureX, h, dw, dh);
        else if (handle == HandleBottom)
            findDeltas(w, mouseY - pictureY, dw, dh);
        else
            findDeltas(mouseX - pictureX, mouseY - pictureY, dw, dh);
    } else if (handle == HandleRight) {
        // The growth is the mouse's distance from the present right edge: with the picture at 50,
        // a width of 100 and the mouse at 180, dw is 30 and the new width 130.
        dw = mouseX - (pictureX + w);
    } else if (handle == HandleBottom) {
        dh = mouseY - (pictureY + h);
    } else if (handle == HandleBottomRight) {
        dw = mouseX - (pictureX + w);
        dh = mouseY - (pictureY + h);
    } else {
        return;
    }

    int32_t maxWidth = 0;
    int32_t maxHeight = 0;
    marginBox(maxWidth, maxHeight);
    // Summed as a double, so an extreme drag saturates in toInt instead of overflowing an int.
    int32_t newWidth = toInt(double(w) + dw);
    int32_t newHeight = toInt(double(h) + dh);
    checkDimensions(newWidth, newHeight, maxWidth, maxHeight, keepProportions);

    if (display && display->width() == newWidth && display->height() == newHeight)
        resetSize();
    else
        scaledPicture = createNewPicture(newWidth, newHeight, 32);
    calculateScaleFactor();
    // Only a free drag sets a new slope (200 by 50 gives 0.25). A proportional one keeps the old,
    // so rounding to whole pixels does not make the proportions drift.
    if (!keepProportions && scaledPicture && scaledPicture->width() > 0)
        slope = double(scaledPicture->height()) / double(scaledPicture->width());
}

// Finds the size of the kept slope (height over width) nearest to both wishes: the target width is
// the mean of x and y / slope. With slope 0.5, x = 200 and y = 60 it is (60 + 100) / 1 = 160, and
// the height 80. From a current 100 by 50 at scale 1 the deltas are 60 and 30.
void FTPicture::findDeltas(int32_t x, int32_t y, int32_t& deltaWidth, int32_t& deltaHeight)
{
    const double s = displayScale();
    const double p = slope;
    // Written as a negation so that NaN is caught along with zero and negative slopes, before the
    // division by p.
    if (!(p > 0)) {
        deltaWidth = 0;
        deltaHeight = 0;
        return;
    }
    const int32_t targetWidth = toInt((y + p * x) / (2 * p));
    const int32_t targetHeight = toInt(p * targetWidth);
    int32_t cw = 0;
    int32_t ch = 0;
    getCurrentSize(cw, ch);
    deltaWidth = toInt(targetWidth - cw * s);
    deltaHeight = toInt(targetHeight - ch * s);
}
