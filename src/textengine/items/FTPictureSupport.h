#pragma once
// Small helpers of the picture item: reals made whole pixel counts and
// pictures drawn into one another at another size.

#include <cstdint>

class Picture;

namespace FTPictureSupport {

// Truncated toward zero and held to the 32-bit range; NaN gives 0.
int32_t toInt(double value);

// Draws the whole source into the whole target, scaled to the target's size.
void drawScaled(Picture& target, const Picture& source);

} // namespace FTPictureSupport
