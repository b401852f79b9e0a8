#pragma once
// Draws the engine's description of a frame into one OpenGL surface, its
// context current, with fixed-function OpenGL under the display context's
// projection: nothing of what the frame shows is decided here.
//
// The bands are cut into 128 x 128 tiles, each uploaded into the context's
// texture slot for it only when the slot holds another band or an older
// version of it; a frame binds the tiles and translates them by the real
// scroll position, so between whole pixels the rows blend (linear
// sampling) and at whole pixels the frame shows the band's pixels
// unchanged. The marks, the time box and the strip follow, the strip
// upright over everything and only on the operator's output.

#include "prompter/engine/PrompterFrame.h"

#include <cstdint>

class clsDisplayContext;

namespace PrompterGLFrame {

// Tile columns for a frame of that width: one more than fit whole.
int32_t Columns(int32_t width);

// The frame into the context, mirrored as the output shows it.
void Draw(const PrompterFrame& frame, clsDisplayContext& context, PrompterFrame::Output output);

} // namespace PrompterGLFrame
