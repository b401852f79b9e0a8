#pragma once
// Drop shadows of pictures: the shadow of a picture's shape, blurred, in a
// picture of its own that the caller places (style runs draw it under their
// text).

#include "platform/draw/Color.h"
#include "platform/draw/Picture.h"

namespace GraphicsStuff {

// The shadow of the source's opaque parts in 'colour' at 'opacity' percent
// (0 invisible, 100 full colour), blurred by 'blur' pixels. The result is
// (W + 2 x blur) x (H + 2 x blur) pixels, each truncated; the unblurred shape
// lies at (blur, blur) with blur pixels of soft edge on every side.
Picture GetPictureShadow(const Picture& source, Color colour, double blur, float opacity);

} // namespace GraphicsStuff
