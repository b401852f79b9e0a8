/*
 * Reads and rewrites pixels as 32-bit values with alpha in the top byte and red, green and blue
 * below it; the source pictures stay unchanged.
 */
#include "editor/controls/ControlPictures.h"

#include <cmath>

namespace ControlPictures {

bool hasMask(const Picture& picture)
{
    for (uint32_t argb : picture.pixels()) {
        if ((argb >> 24) != 0xFFu)
            return true;
    }
    return false;
}

std::shared_ptr<Picture> CopyPicture(const Picture* source)
{
    if (!source || source->isNull())
        return nullptr;
    return std::make_shared<Picture>(*source);
}

std::shared_ptr<Picture> MakePressedIcon(const Picture& source)
{
    std::vector<uint32_t> pixels = source.pixels();
    // Rounds to the nearest level: 128 gives 89.6 and so 90. The result stays below 256, so the
    // channels can be put back without clamping.
    auto scale = [](uint32_t channel) { return static_cast<uint32_t>(std::lround(channel * 0.7)); };
    for (uint32_t& p : pixels) {
        const uint32_t r = scale((p >> 16) & 0xFF);
        const uint32_t g = scale((p >> 8) & 0xFF);
        const uint32_t b = scale(p & 0xFF);
        p = (p & 0xFF000000u) | (r << 16) | (g << 8) | b;
    }
    auto pressed = std::make_shared<Picture>(Picture::fromPixels(source.width(), source.height(), pixels));
    // fromPixels is given only size and pixels, so the display scale is carried over separately.
    pressed->setDevicePixelRatio(source.devicePixelRatio());
    return pressed;
}

} // namespace ControlPictures
