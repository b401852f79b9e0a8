/*
 * Turns real sizes into saturated whole pixels and repaints one picture into another at the
 * target's size, flushing the drawing before it returns; if either picture has a side below one
 * pixel, the target stays untouched.
 */
#include "textengine/items/FTPictureSupport.h"

#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "textengine/core/FTGeometryLimits.h"

#include <cmath>
#include <limits>

namespace FTPictureSupport {

int32_t toInt(double value) { return FTGeometryLimits::saturatedInt(value); }

void drawScaled(Picture& target, const Picture& source)
{
    if (target.width() < 1 || target.height() < 1 || source.width() < 1 || source.height() < 1)
        return;
    Graphics& g = target.graphics();
    g.drawPicture(source, 0, 0, target.width(), target.height(), 0, 0, source.width(), source.height());
    g.flush();
}

} // namespace FTPictureSupport
