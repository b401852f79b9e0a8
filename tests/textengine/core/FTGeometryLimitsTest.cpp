/*
 * Feeds ordinary and extreme numbers, infinities and not-a-number among them, to the functions
 * that bound layout measures. saturatedInt and boundLineSpacing return the bounded value, while
 * boundPage, boundParagraph and boundSurface change their arguments in place, so the tests compare
 * those arguments after the call.
 */
#include "textengine/core/FTGeometryLimits.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace FTGeometryLimits;

TEST(FTGeometryLimitsTest, SaturatedIntKeepsInRangeValuesAndClampsTheRest)
{
    const double inf = std::numeric_limits<double>::infinity();
    // In-range values are cut towards zero, so -12.9 gives -12 and not -13. Casting a double
    // beyond int32_t, or a NaN, is undefined in C++, so such values need an answer before any
    // cast.
    const struct {
        double in;
        int32_t out;
    } cases[] = {
        {0.0, 0},
        {12.9, 12},
        {-12.9, -12},
        {2147483646.5, 2147483646},
        {7e18, std::numeric_limits<int32_t>::max()},
        {-7e18, std::numeric_limits<int32_t>::min()},
        {inf, std::numeric_limits<int32_t>::max()},
        {-inf, std::numeric_limits<int32_t>::min()},
        {std::nan(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(saturatedInt(c.in), c.out) << c.in;
}

TEST(FTGeometryLimitsTest, PageOutsideTheRangeGivesTheDefaultPageAndMarginsThatFit)
{
    // Traced by the rows: margins of 6 + 6 = 12 exceed a height of 11, so all four become 1. On a
    // page 1.5 wide even these need 1 + 1 = 2, so they drop to 0 while the page itself stays.
    const struct {
        FTUtilities::DocumentMargins page;
        FTUtilities::DisplayMargins margins; // top, bottom, left, right
        FTUtilities::DocumentMargins wantPage;
        FTUtilities::DisplayMargins wantMargins;
    } cases[] = {
        // A usable page and margins stay as they are, the largest included.
        {{8.5, 11}, {0.5, 0.75, 1.25, 1}, {8.5, 11}, {0.5, 0.75, 1.25, 1}},
        {{200, 200}, {199, 1, 0, 0}, {200, 200}, {199, 1, 0, 0}},
        // Too large, too small, not a number: the default page.
        {{8.5, 13888.9}, {1, 1, 1, 1}, {8.5, 11}, {1, 1, 1, 1}},
        {{200.5, 11}, {1, 1, 1, 1}, {8.5, 11}, {1, 1, 1, 1}},
        {{0.5, 11}, {0, 0, 0, 0}, {8.5, 11}, {0, 0, 0, 0}},
        {{std::nan(""), 11}, {0, 0, 0, 0}, {8.5, 11}, {0, 0, 0, 0}},
        // Margins that leave no text area, or are negative: the default ones,
        // or none on a page too small for them.
        {{8.5, 11}, {6, 6, 1, 1}, {8.5, 11}, {1, 1, 1, 1}},
        {{8.5, 11}, {-1, 1, 1, 1}, {8.5, 11}, {1, 1, 1, 1}},
        {{1.5, 11}, {1, 1, 1, 1}, {1.5, 11}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // boundPage overwrites both arguments; the copies keep the row intact for the messages.
        FTUtilities::DocumentMargins page = c.page;
        FTUtilities::DisplayMargins margins = c.margins;
        boundPage(page, margins);
        EXPECT_EQ(page, c.wantPage) << c.page.pageWidth << " x " << c.page.pageHeight;
        EXPECT_EQ(margins, c.wantMargins) << c.page.pageWidth << " x " << c.page.pageHeight;
    }
}

TEST(FTGeometryLimitsTest, ParagraphLengthsAndSpacingStayInTheirRanges)
{
    FTUtilities::ParagraphAttributes a;
    a.beforeSpace = 1e17;
    a.afterSpace = -3;
    // A NaN compares false with every bound, so comparisons alone would not catch it; it has to
    // end as 0.
    a.leftMargin = std::nan("");
    a.rightMargin = 1e300;
    a.firstIndent = -1e17;
    a.lineSpacing = 1e9;
    boundParagraph(a);
    EXPECT_EQ(a.beforeSpace, MaximumLength);
    EXPECT_EQ(a.afterSpace, 0);
    EXPECT_EQ(a.leftMargin, 0);
    EXPECT_EQ(a.rightMargin, MaximumLength);
    // Unlike the spaces, the first indent may be negative, so it is bounded on both sides.
    EXPECT_EQ(a.firstIndent, -MaximumLength);
    EXPECT_EQ(a.lineSpacing, MaximumLineSpacing);

    // Ordinary values pass unchanged; no spacing at all is single spacing.
    FTUtilities::ParagraphAttributes b;
    b.beforeSpace = 0.25;
    b.afterSpace = 0.5;
    b.leftMargin = 1;
    b.rightMargin = 0.75;
    b.firstIndent = -0.5;
    b.lineSpacing = 1.5;
    // Comparing whole records also shows that fields not set here are left alone.
    FTUtilities::ParagraphAttributes kept = b;
    boundParagraph(kept);
    EXPECT_EQ(kept, b);
    EXPECT_EQ(boundLineSpacing(0), 1.0);
    EXPECT_EQ(boundLineSpacing(-2), 1.0);
    EXPECT_EQ(boundLineSpacing(std::nan("")), 1.0);
}

TEST(FTGeometryLimitsTest, SurfaceStaysWithinAScreen)
{
    // Side and area are bounded separately. In the last row both sides are first held to
    // MaximumSurfaceSide, then the height alone gives way until the area fits. Zero and negative
    // sides become 1.
    const struct {
        int32_t w, h, wantW, wantH;
    } cases[] = {
        {1800, 2400, 1800, 2400},
        {0, -5, 1, 1},
        {1224, 2147483647, 1224, MaximumSurfaceSide},
        {MaximumSurfaceSide * 4, MaximumSurfaceSide * 4, MaximumSurfaceSide,
         int32_t(MaximumSurfacePixels / MaximumSurfaceSide)},
    };
    for (const auto& c : cases) {
        int32_t w = c.w;
        int32_t h = c.h;
        boundSurface(w, h);
        EXPECT_EQ(w, c.wantW) << c.w << " x " << c.h;
        EXPECT_EQ(h, c.wantH) << c.w << " x " << c.h;
        // Widened before multiplying, because the product of two int32_t sides may not fit in 32
        // bits.
        EXPECT_LE(int64_t(w) * h, MaximumSurfacePixels);
    }
}
