#pragma once
// Display scaling: how many device pixels one pixel of a drawing context or
// of a window has (1 on an ordinary display, 2 on a high-resolution one).

#include "platform/draw/WindowScale.h"

class Graphics;

namespace modHiDPT {

// Whether the system can report display scale factors. Qt reports a device
// pixel ratio for every window and paint device, so the answer is true.
bool MacOS10_7_Or_Better();
// The device pixel ratio of the drawing context's target.
float ScalingFactor(const Graphics& g);
// The device pixel ratio of the window (1.0 for no window): any window or
// widget of the program. The engine names no widget class: the platform
// answers for the window (windowScale).
template <class Window> float ScalingFactor(const Window* window)
{
    if (!window || !MacOS10_7_Or_Better())
        return 1.0f;
    return windowScale(window);
}

} // namespace modHiDPT
