#pragma once
// Queries of the desktop: double-click interval, OS version.

namespace SystemInfo {
// The desktop's double-click interval in milliseconds (500 without a GUI).
int doubleClickIntervalMs();
// The operating system's version; missing parts are 0.
void systemVersion(int& major, int& minor, int& maintenance);
} // namespace SystemInfo
