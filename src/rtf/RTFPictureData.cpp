/*
 * Turns the picture data of an RTF text into pictures within fixed size limits, and works out
 * sizes without decoding. hexToBytes yields the bytes, sizeOf reads only their header, and decode
 * builds the picture once that size has passed. sizeScaled and decodeScaled share targetSize, so
 * both choose the drawing size by the same rule.
 */
#include "rtf/RTFPictureData.h"

namespace RTFPictureData {

bool sizeAllowed(long long width, long long height) { return PictureLimits::readable(width, height); }

std::string hexToBytes(std::string_view hex)
{
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    // Holds the first digit of a pair, or -1 when none is waiting. Other characters are skipped
    // even between the two digits, and an unpaired last digit is dropped: "4a 4B7" gives the bytes
    // 0x4A and 0x4B.
    int high = -1;
    for (char c : hex) {
        int value;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        else
            continue;
        if (high < 0) {
            high = value;
        } else {
            bytes.push_back(static_cast<char>(high * 16 + value));
            high = -1;
        }
    }
    return bytes;
}

std::optional<std::pair<int, int>> sizeOf(std::string_view bytes)
{
    if (bytes.empty())
        return std::nullopt;
    const std::optional<std::pair<int, int>> size = Picture::sizeOfData(bytes);
    if (!size || !sizeAllowed(size->first, size->second))
        return std::nullopt;
    return size;
}

std::optional<Picture> decode(std::string_view bytes)
{
    // The size is read from the header first, so that no image beyond the limits
    // is ever allocated.
    const std::optional<std::pair<int, int>> size = sizeOf(bytes);
    // The product is taken in 64 bits because 65536 x 65536 would not fit an int. sizeOf does not
    // apply this pixel limit, so a size it returns is no promise that decode succeeds.
    if (!size || int64_t(size->first) * size->second > PictureLimits::MaxWholePixels)
        return std::nullopt;
    std::optional<Picture> picture = Picture::fromData(bytes);
    // The decoded picture is checked again, since its real size need not match what the header
    // said.
    if (!picture || picture->isNull() || !sizeAllowed(picture->width(), picture->height()))
        return std::nullopt;
    return picture;
}

namespace {

// The size decodeScaled draws a picture at; none when it keeps the picture's own.
std::optional<std::pair<int, int>> targetSize(int width, int height, int goalWidth, int goalHeight)
{
    // Goal sizes are twips: 20 to the pixel at 72 pixels per inch.
    const bool useGoal = goalWidth >= 1 && goalHeight >= 1;
    // The goal counts only when both sides are positive; otherwise the given width and height are
    // used. A goal of 1440 x 720 twips becomes 72 x 36 pixels, and the division drops any
    // remainder.
    const int targetWidth = useGoal ? goalWidth / 20 : width;
    const int targetHeight = useGoal ? goalHeight / 20 : height;
    if (!sizeAllowed(targetWidth, targetHeight))
        return std::nullopt;
    return PictureLimits::keptSize(targetWidth, targetHeight);
}

} // namespace

std::optional<std::pair<int, int>> sizeTold(int width, int height, int goalWidth, int goalHeight)
{
    // Needs no picture bytes. An empty result means that the told size is not allowed and the
    // picture's own size would decide.
    return targetSize(width, height, goalWidth, goalHeight);
}

std::optional<std::pair<int, int>> sizeScaled(std::string_view bytes, int width, int height, int goalWidth,
                                              int goalHeight)
{
    const std::optional<std::pair<int, int>> own = sizeOf(bytes);
    // Unreadable bytes give no size, even when the told size would be usable, just as decodeScaled
    // gives no picture for them.
    if (!own)
        return own;
    const std::optional<std::pair<int, int>> target = targetSize(width, height, goalWidth, goalHeight);
    return target ? target : PictureLimits::keptSize(own->first, own->second);
}

std::optional<Picture> decodeScaled(std::string_view bytes, int width, int height, int goalWidth, int goalHeight)
{
    std::optional<Picture> picture = decode(bytes);
    if (!picture)
        return picture;
    std::optional<std::pair<int, int>> target = targetSize(width, height, goalWidth, goalHeight);
    // Without a usable told size the picture's own size is used, still passed through keptSize, so
    // it may be scaled all the same.
    if (!target)
        target = PictureLimits::keptSize(picture->width(), picture->height());
    // A picture that already has the target size is returned as it is, which saves a scaling pass.
    if (target->first == picture->width() && target->second == picture->height())
        return picture;
    return picture->scaled(target->first, target->second);
}

} // namespace RTFPictureData
