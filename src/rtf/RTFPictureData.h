#pragma once
// Picture data as RTF carries it: hexadecimal text, turned into bytes and
// decoded into a picture within the size limits of PictureLimits, so that
// sizes written in a file can never make the reader allocate an image of any
// size: a picture larger than the program keeps is reduced to the size kept.

#include "platform/draw/Picture.h"
#include "platform/draw/PictureLimits.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace RTFPictureData {

// Largest width or height, in pixels, of a picture read from RTF.
inline constexpr int kMaxSide = PictureLimits::MaxReadSide;
// Largest number of pixels of a picture read from RTF.
inline constexpr long long kMaxPixels = PictureLimits::MaxReadPixels;

// Whether a picture of w x h pixels is within the limits (both sides above 0).
bool sizeAllowed(long long width, long long height);

// Bytes of hexadecimal text. Characters that are no hex digits (blanks, line
// breaks, junk) are passed over and a last unpaired digit is dropped.
std::string hexToBytes(std::string_view hex);

// Decodes image bytes in any format the platform reads, recognised from the
// data, in one piece at their own size. No picture when the data can't be
// decoded, when its size can't be told before decoding, or when that size is
// beyond the limits of a picture decoded whole.
std::optional<Picture> decode(std::string_view bytes);

// The size decode gives, told from the data's header without decoding; none
// when decode gives no picture for want of a size within the limits.
std::optional<std::pair<int, int>> sizeOf(std::string_view bytes);

// The size a picture drawn in another form (a metafile) is shown at: its goal
// size, else its own; none when neither is told or allowed.
std::optional<std::pair<int, int>> sizeTold(int width, int height, int goalWidth, int goalHeight);

// The size decodeScaled gives, told the same way.
std::optional<std::pair<int, int>> sizeScaled(std::string_view bytes, int width, int height, int goalWidth,
                                              int goalHeight);

// The decoded picture drawn at the target size when the goal size (twips,
// both at least 1) or else the pixel size (both above 0) gives one within the
// limits; otherwise the decoded picture at its own size. Either is reduced
// to the size kept when larger (PictureLimits::keptSize).
std::optional<Picture> decodeScaled(std::string_view bytes, int width, int height, int goalWidth, int goalHeight);

} // namespace RTFPictureData
