#pragma once
// The one size rule for pictures, from a file read to the script saved.
//
// A picture the program keeps (shows, saves as a script, copies to the
// prompter) is at most MaxSide pixels a side and MaxPixels in all: what a
// script file holds, and what its reader accepts. A picture read from outside
// (an RTF picture group) may be larger, up to MaxReadSide a side and
// MaxReadPixels in all: it is read a band of rows at a time and reduced,
// keeping its proportions, to the largest size kept (keptSize). A format that
// can only be decoded in one piece is read up to MaxWholePixels.
//
// A JPEG whose scans must be gathered whole before its rows come (a
// progressive one) is read when libjpeg needs at most MaxDecodeBytes for it
// (its coefficients, two bytes for each of its pixels' samples: as much as
// a picture read in one piece takes) and it has at most MaxScans scans (an
// encoder writes about ten; each scan is a pass over the whole picture).

#include <cstdint>
#include <utility>

namespace PictureLimits {

inline constexpr int32_t MaxSide = 32767;
inline constexpr int64_t MaxPixels = int64_t(1) << 25;

inline constexpr int32_t MaxReadSide = 65535;
inline constexpr int64_t MaxReadPixels = int64_t(1) << 28;
inline constexpr int64_t MaxWholePixels = int64_t(1) << 26;

inline constexpr int64_t MaxDecodeBytes = MaxWholePixels * 4;
inline constexpr int MaxScans = 100;

// Whether a picture of width x height is kept at its own size.
inline bool kept(int64_t width, int64_t height)
{
    return width >= 1 && height >= 1 && width <= MaxSide && height <= MaxSide && width * height <= MaxPixels;
}

// Whether a picture of width x height is read from outside at all.
inline bool readable(int64_t width, int64_t height)
{
    return width >= 1 && height >= 1 && width <= MaxReadSide && height <= MaxReadSide
           && width * height <= MaxReadPixels;
}

// The size a picture of width x height (both at least 1) is kept at: its own
// when kept(), else the largest size kept of its proportions (each side at
// least 1).
std::pair<int32_t, int32_t> keptSize(int64_t width, int64_t height);

} // namespace PictureLimits
