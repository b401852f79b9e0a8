#pragma once
// Display scaling: how many device pixels one pixel of a drawing context or
// of a window has (1 on an ordinary display, 2 on a high-resolution one).

class Graphics;
class QWidget;

namespace modHiDPT {

// Whether the system can report display scale factors. Qt reports a device
// pixel ratio for every window and paint device, so the answer is true.
bool MacOS10_7_Or_Better();
// The device pixel ratio of the drawing context's target.
float ScalingFactor(const Graphics& g);
// The device pixel ratio of the window (1.0 for no window).
float ScalingFactor(const QWidget* window);

} // namespace modHiDPT
