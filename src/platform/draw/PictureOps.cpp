#include "platform/draw/PictureOps.h"

#include <QImage>
#include <algorithm>
#include <cstring>

namespace PictureOps {

bool CopyRGBtoMemoryblock(const Picture& picture, std::uint8_t* block, std::size_t size)
{
    if (picture.isNull() || block == nullptr)
        return false;
    const auto rowBytes = static_cast<std::size_t>(picture.width()) * 3;
    if (size < rowBytes * static_cast<std::size_t>(picture.height()))
        return false;
    // Qt pads every scanline of an RGB888 image to four bytes, so the rows are
    // copied one by one to leave no gap between them.
    const QImage rgb = picture.image().convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(block + rowBytes * static_cast<std::size_t>(y), rgb.constScanLine(y), rowBytes);
    return true;
}

namespace {

// Takes the picture's pixels out so that they have a single owner and can be
// changed without a copy, then gives them back.
template <typename Change>
void changeInPlace(Picture& picture, Change change)
{
    QImage pixels = picture.image();
    picture.setImage(QImage());
    change(pixels);
    picture.setImage(std::move(pixels));
}

} // namespace

bool CopyPixelFast(Picture& destination, const Picture& source, int width, int height)
{
    const int w = std::min({width, source.width(), destination.width()});
    const int h = std::min({height, source.height(), destination.height()});
    if (w <= 0 || h <= 0)
        return false;
    if (&destination == &source)
        return true;
    const QImage& from = source.image();
    changeInPlace(destination, [&](QImage& to) {
        const auto bytes = static_cast<std::size_t>(w) * 4;
        for (int y = 0; y < h; ++y)
            std::memcpy(to.scanLine(y), from.constScanLine(y), bytes);
    });
    return true;
}

void HMirrorPicture(Picture& picture)
{
    changeInPlace(picture, [](QImage& pixels) { pixels.mirror(true, false); });
}

void VMirrorPicture(Picture& picture)
{
    changeInPlace(picture, [](QImage& pixels) { pixels.mirror(false, true); });
}

void MirrorPicture(Picture& picture)
{
    changeInPlace(picture, [](QImage& pixels) { pixels.mirror(true, true); });
}

Picture Scale(const Picture& picture, int width, int height)
{
    return picture.scaled(width, height, false);
}

} // namespace PictureOps
