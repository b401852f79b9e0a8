#pragma once
// Picture data as RTF carries it: hexadecimal text, turned into bytes and
// decoded into a picture within fixed size limits, so that sizes written in a
// file can never make the reader allocate an image of any size.

#include "platform/Picture.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace RTFPictureData {

// Largest width or height, in pixels, of a picture read from RTF.
inline constexpr int kMaxSide = 16384;
// Largest number of pixels of a picture read from RTF.
inline constexpr long long kMaxPixels = 40LL * 1000 * 1000;

// Whether a picture of w x h pixels is within the limits (both sides above 0).
bool sizeAllowed(long long width, long long height);

// Bytes of hexadecimal text. Characters that are no hex digits (blanks, line
// breaks, junk) are passed over and a last unpaired digit is dropped.
std::string hexToBytes(std::string_view hex);

// Decodes image bytes in any format the platform reads, recognised from the
// data. No picture when the data can't be decoded, when its size can't be
// told before decoding, or when that size is beyond the limits.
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
// limits; otherwise the decoded picture at its own size.
std::optional<Picture> decodeScaled(std::string_view bytes, int width, int height, int goalWidth, int goalHeight);

} // namespace RTFPictureData
