#pragma once
// Metrics of a style run, part of the engine's utility module: they measure
// on the shared context of FTUtilities and belong with the items they measure.

#include <cstdint>
#include <string_view>

class FTStyleRun;
struct TextPrefix;

namespace FTUtilities {

// In the run's font, bold and italic. The ascent and the height at the run's
// size times the scale (the ascent truncated); the width of characters
// start..end at the scaled size rounded to a whole size, floored.
int32_t getStringAscent(const FTStyleRun& run, double scale);
double getStringHeight(const FTStyleRun& run, double scale);
double getStringWidth(const FTStyleRun& run, int32_t start, int32_t end, double scale);
// That width before it is floored: the context's own, in its units of 1/64 px.
double getExactStringWidth(const FTStyleRun& run, int32_t start, int32_t end, double scale);
// The widths of the parts of text in the run's face at the size
// getStringWidth measures at: where TextPrefix calls a part's width exact,
// the floor of it is what getStringWidth gives for that part.
void measurePrefixes(const FTStyleRun& run, std::u32string_view text, double scale, TextPrefix& into);

} // namespace FTUtilities
