#pragma once
// The ranges the engine lays out in. Lengths that come from a file (a script
// or an RTF text) pass these checks on every path, so a document that one
// format accepts reads back unchanged through the other; and every real that
// drawing or pagination turns into pixels is converted by saturatedInt, so an
// extreme value gives an extreme pixel, never undefined behaviour.

#include "textengine/core/FTRecords.h"

#include <cstdint>

namespace FTGeometryLimits {

// A page side, inches. A larger page is no page any printer or screen uses.
constexpr double MinimumPageSide = 1.0;
constexpr double MaximumPageSide = 200.0;
// Spaces before and after a paragraph and the paragraph's indents, inches:
// never more than the largest page.
constexpr double MaximumLength = MaximumPageSide;
// Line spacing, as a factor on a line's height.
constexpr double MaximumLineSpacing = 100.0;
// The offscreen picture a page is drawn into: no side beyond what a screen
// can show, and no more pixels than a large screen holds.
constexpr int32_t MaximumSurfaceSide = 16384;
constexpr int64_t MaximumSurfacePixels = int64_t(8192) * 4608;

// The page that a file gets when its own page is unusable, and its margins.
inline constexpr FTUtilities::DocumentMargins DefaultPage{8.5, 11.0};
inline constexpr FTUtilities::DisplayMargins DefaultMargins{1.0, 1.0, 1.0, 1.0};

// The real as a 32-bit integer, its fraction dropped; beyond the range it
// gives the nearest end, and NaN gives 0.
int32_t saturatedInt(double value);

// A page within the sides above, otherwise the default page; margins that are
// finite, not negative and leave the page a text area, otherwise the default
// margins (or none, when even they do not fit).
void boundPage(FTUtilities::DocumentMargins& page, FTUtilities::DisplayMargins& margins);

// Space before or after a paragraph: 0 to MaximumLength; NaN gives 0.
double boundSpace(double inches);
// A paragraph's left or right margin: 0 to MaximumLength; NaN gives 0.
double boundMargin(double inches);
// A first-line indent, which may hang to the left: ±MaximumLength; NaN gives 0.
double boundIndent(double inches);
// Line spacing: a positive factor up to MaximumLineSpacing; anything not
// positive (or NaN) gives single spacing, 1.
double boundLineSpacing(double factor);
// All of a paragraph's lengths and its line spacing, as above.
void boundParagraph(FTUtilities::ParagraphAttributes& attributes);

// The size of an offscreen surface: at least 1 × 1, no side beyond
// MaximumSurfaceSide and no more than MaximumSurfacePixels (the height gives
// way first).
void boundSurface(int32_t& width, int32_t& height);

} // namespace FTGeometryLimits
