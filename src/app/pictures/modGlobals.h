#pragma once
// Picture resizing that keeps the aspect ratio.

#include "platform/Picture.h"

#include <memory>

namespace modGlobals {

// A new picture scaled without smoothing. A landscape picture (height below
// width) takes the requested width and its height follows; any other takes
// the requested height and its width follows. The request is not a bounding
// box: the side that follows may exceed it. The source keeps its pixels and
// the result takes its resolution. Nothing for no picture.
std::shared_ptr<Picture> ResizePic(const std::shared_ptr<const Picture>& picture, int width, int height);

} // namespace modGlobals
