#pragma once
// The program's clocks: microseconds and ticks (1/60 s) since the program started.

#include <cstdint>

namespace Clock {
double microseconds();
int64_t ticks();
} // namespace Clock
