#pragma once
// Picture resizing that keeps the aspect ratio, and pictures stored as text.

#include "platform/draw/Picture.h"

#include <memory>
#include <string>

namespace modGlobals {

// A new picture scaled without smoothing. A landscape picture (height below
// width) takes the requested width and its height follows; any other takes
// the requested height and its width follows. The request is not a bounding
// box: the side that follows may exceed it. The source keeps its pixels and
// the result takes its resolution. Nothing for no picture.
std::shared_ptr<Picture> ResizePic(const std::shared_ptr<const Picture>& picture, int width, int height);

// The picture held in standard Base64 text (line breaks skipped), as the
// settings store the standby picture. Nothing when the text decodes to no
// bytes or the bytes are no readable picture.
std::shared_ptr<Picture> PictureFromBase64(const std::string& text);

} // namespace modGlobals
