#include "textengine/items/FTPictureSupport.h"

#include "platform/Graphics.h"
#include "platform/Picture.h"

#include <cmath>
#include <limits>

namespace FTPictureSupport {

int32_t toInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

void drawScaled(Picture& target, const Picture& source)
{
    if (target.width() < 1 || target.height() < 1 || source.width() < 1 || source.height() < 1)
        return;
    Graphics& g = target.graphics();
    g.drawPicture(source, 0, 0, target.width(), target.height(), 0, 0, source.width(), source.height());
    g.flush();
}

} // namespace FTPictureSupport
