/*
 * Forwards the context's device pixel ratio as a float; the system test is constantly true.
 */
#include "textengine/core/modHiDPT.h"

#include "platform/draw/Graphics.h"

namespace modHiDPT {

bool MacOS10_7_Or_Better() { return true; }

float ScalingFactor(const Graphics& g)
{
    if (!MacOS10_7_Or_Better())
        return 1.0f;
    return static_cast<float>(g.devicePixelRatio());
}

} // namespace modHiDPT
