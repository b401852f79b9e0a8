#pragma once
// Picture helpers of the drawn controls (picture buttons, toolbar). A
// picture's mask is its alpha: mask grey g is transparency g (black opaque,
// white invisible), so a Color's alpha reads a mask level directly.

#include "platform/draw/Picture.h"

#include <memory>

namespace ControlPictures {

// True when some pixel is not fully opaque: the picture carries a mask.
bool hasMask(const Picture& picture);
// A copy of the picture, its mask included; null for no picture.
std::shared_ptr<Picture> CopyPicture(const Picture* source);
// A copy whose every pixel keeps hue and saturation at 70 % of its value
// (each channel at 70 % of its level); the mask is unchanged.
std::shared_ptr<Picture> MakePressedIcon(const Picture& source);

} // namespace ControlPictures
