// The picture item's outside forms: the pixel text of its XML element with
// the element's reader and writer, the RTF picture group and the debug lines.
//
// Pixel text: the picture's red, green and blue as a PNG, in one line of
// Base64, so that a file's size follows what its pictures show (a blank
// picture of 5,792 x 5,792 pixels takes some kilobytes, not 134 MB). The
// reader also takes the pixel text of earlier files: for each column x from
// the left, for each row y from the top, the red, green and blue bytes of
// pixel (x, y); or a layout of (W + 1) x (H + 1) cells in the same column
// order, whose extra last column and row are dropped. Either form holds no
// alpha: a picture reads back opaque.

#include "textengine/items/FTPicture.h"

#include "platform/Base64.h"
#include "platform/NumberText.h"
#include "rtf/RTFUtilities.h"
#include "rtf/RTFWriter.h"
#include "textengine/items/FTPictureSupport.h"
#include "textengine/core/FTXmlAttributes.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

using FTPictureSupport::toInt;

std::string FTPicture::getPictureHexData()
{
    if (!hexPictureCache.empty() || !originalPicture)
        return hexPictureCache;
    hexPictureCache = Base64::encode(originalPicture->toOpaquePNG());
    return hexPictureCache;
}

void FTPicture::setPictureHexData(int32_t width, int32_t height, const std::string& text)
{
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide || int64_t(width) * height > MaxPixels) {
        setPicture(*makeBlankPicture(3, 3));
        return;
    }
    const std::string bytes = Base64::decode(text);
    // A PNG of the picture's own size; a PNG of another size, or one that
    // does not decode, is read as pixel bytes like any other text.
    if (Picture::looksLikePNG(bytes) && Picture::sizeOfData(bytes) == std::make_pair(int(width), int(height))) {
        if (auto picture = Picture::fromOpaquePNG(bytes); picture && picture->width() == width
                                                          && picture->height() == height) {
            takeOriginal(std::make_shared<Picture>(std::move(*picture)));
            return;
        }
    }
    // The pixels are opaque, so the list becomes the original as it is: a
    // load holds one full-size copy of a picture, not two.
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0xffffffffu);  // opaque white
    if (!bytes.empty()) {
        const size_t exact = size_t(3) * size_t(width) * size_t(height);
        const int gridWidth = bytes.size() == exact ? width : width + 1;
        const int gridHeight = bytes.size() == exact ? height : height + 1;
        // Bytes missing from a short text read as 0 and surplus bytes are
        // ignored: nothing is read outside the decoded text.
        auto byteAt = [&bytes](size_t i) { return i < bytes.size() ? uint8_t(bytes[i]) : uint8_t(0); };
        const int columns = std::min(gridWidth, width);
        const int rows = std::min(gridHeight, height);
        for (int x = 0; x < columns; ++x) {
            size_t k = size_t(3) * size_t(x) * size_t(gridHeight);
            for (int y = 0; y < rows; ++y, k += 3)
                pixels[size_t(y) * size_t(width) + size_t(x)] =
                    0xff000000u | uint32_t(byteAt(k)) << 16 | uint32_t(byteAt(k + 1)) << 8 | byteAt(k + 2);
        }
    }
    takeOriginal(std::make_shared<Picture>(Picture::fromOpaquePixels(width, height, std::move(pixels))));
}

std::string FTPicture::getPictureRTFData()
{
    if (!rtfPictData.empty())
        return rtfPictData;
    const Picture* source = originalPicture.get();
    if (scaledPicture && (scaledHeightFactor != 1.0 || scaledWidthFactor != 1.0))
        source = scaledPicture.get();
    if (!source)
        return {};
    rtfPictData = RTFUtilities::convertPNG(*source);
    return rtfPictData;
}

void FTPicture::getRTF(RTFWriter& writer)
{
    if (callSaveRTF(writer))
        return;
    writer.startGroup();
    FTObject::getRTF(writer);
    writer.setPicture(getPictureRTFData());
    writer.endGroup();
}

void FTPicture::getXML(pugi::xml_document& xml, pugi::xml_node parent)
{
    pugi::xml_node element = callSaveXML(xml);
    if (element) {
        element = parent.append_move(element);
    } else {
        element = parent.append_child("FTPicture");
        element.append_attribute("d").set_value(getPictureHexData().c_str());
    }
    const int w = originalPicture ? originalPicture->width() : 0;
    const int h = originalPicture ? originalPicture->height() : 0;
    FTXml::setInt(element, "w", w);
    FTXml::setInt(element, "h", h);
    FTXml::setReal(element, "sw", currentWidth * scaledWidthFactor);
    FTXml::setReal(element, "sh", currentHeight * scaledHeightFactor);
    getBaseXML(xml, element);
}

FTPicture::FTPicture(FormattedText* control, pugi::xml_node element, bool newId)
    : FTObject(control, element, newId)
{
    readPictureXML(element);
}

void FTPicture::readPictureXML(pugi::xml_node element)
{
    const int32_t w = NumberText::parseInt(element.attribute("w").value());
    const int32_t h = NumberText::parseInt(element.attribute("h").value());
    // A size the file cannot mean (no pixels, or more than the item ever
    // makes) gives a small blank picture instead of a failed or huge allocation.
    const bool sizeUsable = w >= 1 && h >= 1 && w <= MaxSide && h <= MaxSide && int64_t(w) * h <= MaxPixels;
    double sw = NumberText::parseReal(element.attribute("sw").value());
    double sh = NumberText::parseReal(element.attribute("sh").value());
    if (!(std::isfinite(sw) && sw > 0))
        sw = w;
    if (!(std::isfinite(sh) && sh > 0))
        sh = h;
    // The shown size stays within the text area (keeping its proportions).
    int32_t boxWidth = 0;
    int32_t boxHeight = 0;
    marginBox(boxWidth, boxHeight);
    const double s = displayScale();
    const double maxWidth = boxWidth > 0 ? boxWidth / s : double(DefaultShownSide);
    const double maxHeight = boxHeight > 0 ? boxHeight / s : double(DefaultShownSide);
    const double fit = std::min({1.0, maxWidth / sw, maxHeight / sh});
    sw = std::max(1.0, sw * fit);
    sh = std::max(1.0, sh * fit);

    // The original, the display copy (no larger than the original at the
    // display scale) and the resized copy, all from the load's budget.
    const double boxPixels = boxWidth > 0 && boxHeight > 0 ? double(boxWidth) * boxHeight : double(MaxPixels);
    const double displayPixels = std::min({double(w) * h * s * s, boxPixels, double(MaxPixels)});
    const double shownPixels = std::min(sw * sh * s * s, double(MaxPixels));
    const auto cost = int64_t(double(w) * h + displayPixels + shownPixels);
    if (!sizeUsable || !takeLoadPixels(cost)) {
        setPicture(*makeBlankPicture(3, 3));
        callScaleChanged();
        return;
    }
    setPictureHexData(w, h, element.attribute("d").value());

    const double ow = originalPicture ? originalPicture->width() : 0;
    const double oh = originalPicture ? originalPicture->height() : 0;
    scaledWidthFactor = ow > 0 ? sw / ow : 1.0;
    scaledHeightFactor = oh > 0 ? sh / oh : 1.0;
    setPictureSize(toInt(w * scaledWidthFactor), toInt(h * scaledHeightFactor));
    callScaleChanged();
}

void FTPicture::dump(std::vector<std::string>& lines) const
{
    lines.push_back("Picture");
    lines.push_back("");
    FTObject::dump(lines);
    lines.push_back("");
}
