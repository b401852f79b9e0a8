#pragma once
// Pixel operations on pictures that the render paths and the picture resizing
// rely on: packed RGB copies into memory, a fast copy between pictures,
// mirroring in place and scaling without smoothing.

#include "platform/draw/Picture.h"

#include <cstddef>
#include <cstdint>

namespace PictureOps {

// Writes the picture's pixels as packed RGB (three bytes a pixel: red, green,
// blue), rows from the top, with no gap between rows. The block must hold
// width x height x 3 bytes; returns false (writing nothing) when it is smaller
// or the picture is empty.
bool CopyRGBtoMemoryblock(const Picture& picture, std::uint8_t* block, std::size_t size);

// Copies the width x height pixels at the source's top-left corner to the
// destination's top-left corner. The rectangle is cut to what both pictures
// hold; returns false when nothing was copied.
bool CopyPixelFast(Picture& destination, const Picture& source, int width, int height);

// Mirror the picture in place: left-right, top-bottom, or both at once.
void HMirrorPicture(Picture& picture);
void VMirrorPicture(Picture& picture);
void MirrorPicture(Picture& picture);

// A new picture of exactly width x height pixels scaled from the given one
// without smoothing; the given picture is unchanged.
Picture Scale(const Picture& picture, int width, int height);

} // namespace PictureOps
