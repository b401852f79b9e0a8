/*
 * Turns unusable lengths and sizes into ones that layout and drawing can work with, keeping no
 * state between calls. A page or a set of margins is accepted or replaced as a whole, while
 * paragraph lengths and surface sides are each brought to the nearest end of their range.
 */
#include "textengine/core/FTGeometryLimits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace FTGeometryLimits {

int32_t saturatedInt(double value)
{
    if (std::isnan(value))
        return 0;
    // The ends are tested before the cast, because casting a double outside the int32_t range is
    // undefined.
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

namespace {

bool usableSide(double inches)
{
    return std::isfinite(inches) && inches >= MinimumPageSide && inches <= MaximumPageSide;
}

bool marginsFit(const FTUtilities::DisplayMargins& m, const FTUtilities::DocumentMargins& page)
{
    for (const double v : {m.topMargin, m.bottomMargin, m.leftMargin, m.rightMargin})
        if (!std::isfinite(v) || v < 0)
            return false;
    return m.leftMargin + m.rightMargin <= page.pageWidth && m.topMargin + m.bottomMargin <= page.pageHeight;
}

double clampFinite(double value, double low, double high, double otherwise)
{
    // NaN compares false with both ends, so std::clamp would hand it back unchanged; infinities do
    // clamp.
    return std::isnan(value) ? otherwise : std::clamp(value, low, high);
}

} // namespace

void boundPage(FTUtilities::DocumentMargins& page, FTUtilities::DisplayMargins& margins)
{
    // The page is settled first, since the margins are judged against it. On a page 1 inch wide
    // the default margins need 2, so all four become 0.
    if (!usableSide(page.pageWidth) || !usableSide(page.pageHeight))
        page = DefaultPage;
    if (!marginsFit(margins, page))
        margins = marginsFit(DefaultMargins, page) ? DefaultMargins : FTUtilities::DisplayMargins{};
}

double boundSpace(double inches) { return clampFinite(inches, 0.0, MaximumLength, 0.0); }

double boundMargin(double inches) { return clampFinite(inches, 0.0, MaximumLength, 0.0); }

double boundIndent(double inches) { return clampFinite(inches, -MaximumLength, MaximumLength, 0.0); }

double boundLineSpacing(double factor)
{
    // The negated test catches NaN too; positive infinity passes it and becomes
    // MaximumLineSpacing.
    if (!(factor > 0))
        return 1.0;
    return std::min(factor, MaximumLineSpacing);
}

void boundParagraph(FTUtilities::ParagraphAttributes& a)
{
    a.beforeSpace = boundSpace(a.beforeSpace);
    a.afterSpace = boundSpace(a.afterSpace);
    a.leftMargin = boundMargin(a.leftMargin);
    a.rightMargin = boundMargin(a.rightMargin);
    a.firstIndent = boundIndent(a.firstIndent);
    a.lineSpacing = boundLineSpacing(a.lineSpacing);
}

void boundSurface(int32_t& width, int32_t& height)
{
    width = std::clamp(width, 1, MaximumSurfaceSide);
    height = std::clamp(height, 1, MaximumSurfaceSide);
    // 16384 × 16384 is over the limit of 37748736 pixels, so the height drops to 2304.
    if (int64_t(width) * height > MaximumSurfacePixels)
        height = std::max<int32_t>(1, int32_t(MaximumSurfacePixels / width));
}

} // namespace FTGeometryLimits
