/*
 * Maps a source rectangle in points onto the pixels of the bitmap that suits the target, for the
 * graphics to scale into the destination.
 */
#include "app/pictures/HIDPI.h"

#include "app/pictures/HIDPIPicture.h"
#include "platform/draw/Graphics.h"

namespace HIDPI {

void drawPicture(Graphics& g, const HIDPIPicture& picture, double left, double top, double width, double height,
                 double sourceLeft, double sourceTop, double sourceWidth, double sourceHeight)
{
    if (sourceWidth == -1)
        sourceWidth = picture.width();
    if (sourceHeight == -1)
        sourceHeight = picture.height();
    if (!picture.isValid())
        return;
    const Picture* bitmap = picture.representationFor(g.devicePixelRatio());
    // setSize accepts zero or negative sizes, which must not reach the divisions below.
    if (bitmap == nullptr || bitmap->isNull() || picture.width() <= 0 || picture.height() <= 0)
        return;
    // Source rectangles are in points; the bitmap may hold more pixels a point.
    const double kx = bitmap->width() / double(picture.width());
    // With 128 pixels over 64 points the factor is 2, so a source offset of 10 becomes pixel 20.
    const double ky = bitmap->height() / double(picture.height());
    g.drawPicture(*bitmap, left, top, width, height, sourceLeft * kx, sourceTop * ky, sourceWidth * kx,
                  sourceHeight * ky);
}

} // namespace HIDPI
