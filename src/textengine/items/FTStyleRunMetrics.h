#pragma once
// Metrics of a style run, part of the engine's utility module: they measure
// on the shared context of FTUtilities and belong with the items they measure.

#include <cstdint>

class FTStyleRun;

namespace FTUtilities {

// In the run's font, bold and italic. The ascent and the height at the run's
// size times the scale (the ascent truncated); the width of characters
// start..end at the scaled size rounded to a whole size, floored.
int32_t getStringAscent(const FTStyleRun& run, double scale);
double getStringHeight(const FTStyleRun& run, double scale);
double getStringWidth(const FTStyleRun& run, int32_t start, int32_t end, double scale);

} // namespace FTUtilities
