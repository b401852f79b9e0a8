#pragma once
// Drawing of high-resolution pictures into any graphics.

class Graphics;
class HIDPIPicture;

namespace HIDPI {

// A logical size in points.
struct size {
    float width = 0;
    float height = 0;
};

// Draws the source rectangle of the picture (logical points; a source width
// or height of exactly -1 means the picture's whole width or height) scaled
// into the destination rectangle of the graphics. On a target whose device
// pixel ratio is above 1 the double-resolution pixels are used where the
// picture has them. An empty picture draws nothing.
void drawPicture(Graphics& g, const HIDPIPicture& picture, double left, double top, double width, double height,
                 double sourceLeft, double sourceTop, double sourceWidth, double sourceHeight);

} // namespace HIDPI
