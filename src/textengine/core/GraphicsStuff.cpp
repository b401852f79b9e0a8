/*
 * Builds a drop shadow from a picture's alpha channel alone. The alpha is copied into a float
 * plane with a margin on every side, blurred by a row pass and then a column pass, and finally
 * turned into pixels of one colour with varying alpha. The plane is row by row, width x height,
 * and both passes rewrite it in place for the caller.
 */
#include "textengine/core/GraphicsStuff.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace GraphicsStuff {

namespace {

// One pass of a normalised Gaussian kernel along rows (horizontal) or columns.
void blurPass(std::vector<float>& plane, int width, int height, const std::vector<float>& kernel, bool horizontal)
{
    const int radius = static_cast<int>(kernel.size() / 2);
    std::vector<float> out(plane.size(), 0.0f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum = 0.0f;
            for (int k = -radius; k <= radius; ++k) {
                const int sx = horizontal ? x + k : x;
                const int sy = horizontal ? y : y + k;
                // Samples beyond the plane count as zero and the sum is not rescaled, so coverage
                // fades towards the border.
                if (sx < 0 || sy < 0 || sx >= width || sy >= height)
                    continue;
                sum += plane[static_cast<size_t>(sy) * width + sx] * kernel[static_cast<size_t>(k + radius)];
            }
            out[static_cast<size_t>(y) * width + x] = sum;
        }
    }
    // The pass writes to a second buffer because later pixels still need their neighbours'
    // unblurred values.
    plane.swap(out);
}

std::vector<float> gaussianKernel(double blur)
{
    // The soft edge reaches 'blur' pixels out: three standard deviations.
    const int radius = static_cast<int>(std::ceil(blur));
    // The floor of 0.5 keeps the divisor below away from zero: blur 1 gives radius 1 and sigma
    // 0.5, blur 3 gives radius 3 and sigma 1.
    const double sigma = std::max(blur / 3.0, 0.5);
    std::vector<float> kernel(static_cast<size_t>(2 * radius + 1));
    double total = 0.0;
    for (int i = -radius; i <= radius; ++i) {
        const double v = std::exp(-(i * i) / (2.0 * sigma * sigma));
        kernel[static_cast<size_t>(i + radius)] = static_cast<float>(v);
        total += v;
    }
    // Weights that sum to 1 leave the inside of a large opaque area at full coverage.
    for (float& v : kernel)
        v = static_cast<float>(v / total);
    return kernel;
}

} // namespace

Picture GetPictureShadow(const Picture& source, Color colour, double blur, float opacity)
{
    const double b = std::max(0.0, blur);
    const int sourceWidth = source.width();
    const int sourceHeight = source.height();
    // Source width 10 with blur 2.5 gives width 15 and offset 2, leaving 2 pixels on the left and
    // 3 on the right.
    const int width = std::max(0, static_cast<int>(sourceWidth + 2 * b));
    const int height = std::max(0, static_cast<int>(sourceHeight + 2 * b));
    Picture result(width, height);
    const double strength = std::clamp(static_cast<double>(opacity), 0.0, 100.0) / 100.0;
    // Even with nothing to draw, the result keeps the enlarged size.
    if (width == 0 || height == 0 || strength <= 0.0 || source.isNull())
        return result;

    // The source's coverage, placed with 'blur' pixels of room on every side.
    const int offset = static_cast<int>(b);
    std::vector<float> plane(static_cast<size_t>(width) * height, 0.0f);
    const std::vector<uint32_t> pixels = source.pixels();
    for (int y = 0; y < sourceHeight; ++y) {
        const uint32_t* line = pixels.data() + static_cast<size_t>(y) * sourceWidth;
        const int ty = y + offset;
        if (ty < 0 || ty >= height)
            continue;
        for (int x = 0; x < sourceWidth; ++x) {
            const int tx = x + offset;
            if (tx < 0 || tx >= width)
                continue;
            plane[static_cast<size_t>(ty) * width + tx] = (line[x] >> 24) / 255.0f;
        }
    }

    if (b > 0.0) {
        const std::vector<float> kernel = gaussianKernel(b);
        blurPass(plane, width, height, kernel, true);
        blurPass(plane, width, height, kernel, false);
    }

    // Coloured coverage.
    const uint32_t rgb = uint32_t(colour.red()) << 16 | uint32_t(colour.green()) << 8 | uint32_t(colour.blue());
    std::vector<uint32_t> out(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        uint32_t* line = out.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            // Float rounding can lift a sum slightly above 1, and the clamp keeps alpha within
            // 255. Coverage 0.5 at opacity 50 gives 63.75, rounded to 64.
            const double coverage = std::clamp(static_cast<double>(plane[static_cast<size_t>(y) * width + x]), 0.0, 1.0);
            const int a = static_cast<int>(std::lround(coverage * strength * 255.0));
            line[x] = uint32_t(a) << 24 | rgb;
        }
    }
    return Picture::fromPixels(width, height, out);
}

} // namespace GraphicsStuff
