#include "platform/draw/PictureLimits.h"

#include <algorithm>
#include <cmath>

namespace PictureLimits {

std::pair<int32_t, int32_t> keptSize(int64_t width, int64_t height)
{
    width = std::max<int64_t>(1, width);
    height = std::max<int64_t>(1, height);
    if (kept(width, height))
        return {int32_t(width), int32_t(height)};
    double f = std::min({1.0, double(MaxSide) / double(width), double(MaxSide) / double(height),
                         std::sqrt(double(MaxPixels) / (double(width) * double(height)))});
    // Rounding may leave the product a little over: the factor shrinks until
    // it is not.
    for (;;) {
        const int64_t w = std::clamp<int64_t>(int64_t(double(width) * f), 1, MaxSide);
        const int64_t h = std::clamp<int64_t>(int64_t(double(height) * f), 1, MaxSide);
        if (w * h <= MaxPixels)
            return {int32_t(w), int32_t(h)};
        f *= 0.9999;
    }
}

} // namespace PictureLimits
