#pragma once
// Queries of the desktop: double-click interval, highlight colour, OS version.

#include "platform/Color.h"

namespace SystemInfo {
// The desktop's double-click interval in milliseconds (500 without a GUI).
int doubleClickIntervalMs();
// The selection highlight colour of the desktop's palette.
Color highlightColor();
// The operating system's version; missing parts are 0.
void systemVersion(int& major, int& minor, int& maintenance);
} // namespace SystemInfo
