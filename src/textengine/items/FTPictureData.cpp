// The picture item's outside forms: the pixel text of its XML element with
// the element's reader and writer, the RTF picture group and the debug lines.
//
// Pixel text: for each column x from the left, for each row y from the top,
// the red, green and blue bytes of pixel (x, y), in one line of Base64. The
// reader also takes a layout of (W + 1) x (H + 1) cells in the same column
// order, whose extra last column and row are dropped, and the PNG (in
// Base64) that builds of this program wrote for a while. No form holds
// alpha: a picture reads back opaque.
//
// A held picture (not decoded at its load) writes its data back as it was
// read; only a save to the other form (a picture read from RTF saved as a
// script, or one read from a script copied as RTF) decodes it, for that
// save alone. A picture read from RTF becomes pixel text a band of rows at a
// time, never decoded whole. One whose data does not decode (damaged, or an
// element without pixel data) stays without pixels: written back as it was
// read, and saved to the other form at its size without data, never as a
// blank picture of that size.

#include "textengine/items/FTPicture.h"

#include "platform/system/Base64.h"
#include "platform/text/NumberText.h"
#include "platform/draw/PictureBands.h"
#include "platform/system/WorkPulse.h"
#include "rtf/RTFPictureData.h"
#include "rtf/RTFReader.h"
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

namespace {

// The image bytes of the one picture of an RTF picture group.
class PictureGroupReader : public RTFReader {
public:
    std::optional<std::string> bytes;
    bool ownSize = true;
    int32_t width = 0;
    int32_t height = 0;

protected:
    bool WantsPictureBytes() override { return true; }
    void AddPictureBytes(std::string data, bool own, int32_t w, int32_t h) override
    {
        if (bytes)
            return;
        bytes = std::move(data);
        ownSize = own;
        width = w;
        height = h;
    }
};

// Whether a pixel text holds any pixel data: a Base64 character at least.
bool holdsPixelData(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), Base64::isDigit);
}

// Whether a pixel text in the column layout holds fewer bytes than a picture
// of width x height pixels (a PNG, which builds of this program wrote for a
// while, is not).
bool isShortPixelText(std::string_view text, int64_t width, int64_t height)
{
    if (text.substr(0, 11) == "iVBORw0KGgo")  // the PNG signature in Base64
        return false;
    const auto characters = std::count_if(text.begin(), text.end(), Base64::isDigit);
    return int64_t(characters) < 4 * width * height;
}

// The picture of a pixel text (either layout, or a PNG) of width x height
// pixels; none for a size the item does not make.
std::shared_ptr<Picture> decodePixelText(int32_t width, int32_t height, std::string_view text)
{
    if (!FTPicture::pixelSizeUsable(width, height))
        return nullptr;
    const std::string bytes = Base64::decode(text);
    // A PNG of the picture's own size; a PNG of another size, or one that
    // does not decode, is read as pixel bytes like any other text.
    if (Picture::looksLikePNG(bytes) && Picture::sizeOfData(bytes) == std::make_pair(int(width), int(height))) {
        if (auto picture = Picture::fromOpaquePNG(bytes); picture && picture->width() == width
                                                          && picture->height() == height)
            return std::make_shared<Picture>(std::move(*picture));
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
        const size_t cells = size_t(3) * size_t(gridWidth) * size_t(gridHeight);
        std::string padded;
        const std::string* source = &bytes;
        if (bytes.size() < cells) {
            padded = bytes;
            padded.resize(cells, '\0');
            source = &padded;
        }
        const auto* cell = reinterpret_cast<const unsigned char*>(source->data());
        // The cells go column by column, the pixels row by row: a band of
        // columns is filled at a time, each row's stretch of it in one go.
        constexpr int Band = 16;
        const size_t columnBytes = size_t(3) * size_t(gridHeight);
        for (int x0 = 0; x0 < width; x0 += Band) {
            const int n = std::min(Band, width - x0);
            for (int y = 0; y < height; ++y) {
                uint32_t* row = pixels.data() + size_t(y) * size_t(width) + size_t(x0);
                const unsigned char* k = cell + size_t(x0) * columnBytes + size_t(3) * size_t(y);
                for (int i = 0; i < n; ++i, k += columnBytes)
                    row[i] = 0xff000000u | uint32_t(k[0]) << 16 | uint32_t(k[1]) << 8 | k[2];
            }
        }
    }
    return std::make_shared<Picture>(Picture::fromOpaquePixels(width, height, std::move(pixels)));
}

// The pictures handed over by the XML written under the running Handover.
struct HandedOver {
    std::shared_ptr<const Picture> original;
    std::shared_ptr<const FTPicture::Held> held;
};
thread_local std::vector<HandedOver>* handedOver = nullptr;

constexpr const char* kHandoverAttribute = "handover";

// The picture an element names, when handed over under the running Handover.
const HandedOver* handedOverFor(pugi::xml_node element)
{
    if (!handedOver)
        return nullptr;
    const pugi::xml_attribute key = element.attribute(kHandoverAttribute);
    if (!key)
        return nullptr;
    const int32_t index = NumberText::parseInt(key.value()) - 1;
    if (index < 0 || size_t(index) >= handedOver->size())
        return nullptr;
    return &(*handedOver)[size_t(index)];
}

} // namespace

FTPicture::Handover::Handover()
{
    if (handedOver)
        return;
    handedOver = new std::vector<HandedOver>;
    owner = true;
}

FTPicture::Handover::~Handover()
{
    if (!owner)
        return;
    delete handedOver;
    handedOver = nullptr;
}

bool FTPicture::pixelSizeUsable(int64_t width, int64_t height)
{
    return width >= 1 && height >= 1 && width <= MaxSide && height <= MaxSide && width * height <= MaxPixels;
}

std::string FTPicture::pixelText(const Picture& picture)
{
    const int width = picture.width();
    const int height = picture.height();
    if (picture.isNull() || width < 1 || height < 1)
        return {};
    // The bytes go column by column while a picture is stored row by row: a
    // band of columns is gathered at a time and encoded onto the text. A
    // band's bytes are a multiple of three, so the bands' Base64 joins into
    // that of the whole.
    constexpr int Band = 16;
    const size_t rows = size_t(height);
    std::string text;
    text.reserve(size_t(width) * rows * 4);
    std::string band(3 * Band * rows, '\0');
    for (int x0 = 0; x0 < width; x0 += Band) {
        const int columns = std::min(Band, width - x0);
        picture.columnsRGB(x0, columns, band.data());
        Base64::appendEncoded(text, std::string_view(band.data(), 3 * size_t(columns) * rows));
        WorkPulse::tick(WorkPulse::BigStep);
    }
    return text;
}

std::string FTPicture::getPictureHexData()
{
    if (held) {
        if (held->form == Held::Form::Xml)
            return held->data;
        return heldPixelText();
    }
    if (!hexPictureCache.empty() || !originalPicture)
        return hexPictureCache;
    hexPictureCache = pixelText(*originalPicture);
    return hexPictureCache;
}

std::optional<Picture> FTPicture::decodeHeld() const
{
    if (!held || !held->readable)
        return std::nullopt;
    if (held->form == Held::Form::Xml) {
        std::shared_ptr<Picture> picture = decodePixelText(held->width, held->height, held->data);
        if (!picture)
            return std::nullopt;
        return Picture(*picture);
    }
    PictureGroupReader reader;
    reader.parse("{\\rtf1 " + held->data + "}");
    // It reads as it was measured at its load, or not at all.
    if (!reader.bytes || reader.width != held->width || reader.height != held->height)
        return std::nullopt;
    // A PNG or a JPEG a band of rows at a time, reduced when larger than kept.
    if (reader.ownSize)
        return PictureBands::read(*reader.bytes, held->width, held->height);
    std::optional<Picture> picture = RTFPictureData::decode(*reader.bytes);
    if (picture && (picture->width() != reader.width || picture->height() != reader.height))
        picture = picture->scaled(reader.width, reader.height);
    if (!picture || picture->width() != held->width || picture->height() != held->height)
        return std::nullopt;
    // The original copy is flattened onto white; so is this one.
    Picture flat(picture->width(), picture->height());
    flat.fill(Colors::White);
    flat.graphics().drawPicture(*picture, 0, 0);
    flat.graphics().flush();
    return flat;
}

std::string FTPicture::heldPixelText() const
{
    if (!held || !held->readable || held->form != Held::Form::Rtf)
        return {};
    PictureGroupReader reader;
    reader.parse("{\\rtf1 " + held->data + "}");
    if (!reader.bytes || reader.width != held->width || reader.height != held->height)
        return {};
    // A picture drawn at another size than its own is made whole.
    if (!reader.ownSize) {
        const std::optional<Picture> picture = decodeHeld();
        return picture ? pixelText(*picture) : std::string();
    }
    // Reduced on the way when larger than kept.
    PictureBands bands(*reader.bytes);
    bands.reduceTo(held->width, held->height);
    const int width = bands.width();
    const int height = bands.height();
    if (width != held->width || height != held->height || width < 1 || height < 1)
        return {};
    // Each pixel is three bytes, one Base64 group of four characters: a
    // pixel's characters have their own place in the text (column by
    // column), and the rows are written there as they are read.
    std::string text(size_t(4) * size_t(width) * size_t(height), 'A');
    const size_t columnChars = size_t(4) * size_t(height);
    const int bandRows = std::max(1, HeldBandPixels / width);
    std::vector<uint32_t> band;
    int rows = 0;
    int y0 = 0;
    while (bands.next(bandRows, band, rows)) {
        for (int r = 0; r < rows; ++r) {
            const uint32_t* pixel = band.data() + size_t(r) * size_t(width);
            char* to = text.data() + size_t(4) * size_t(y0 + r);
            for (int x = 0; x < width; ++x, to += columnChars)
                Base64::encodeGroup(pixel[x] & 0xffffffu, to);
        }
        y0 += rows;
        WorkPulse::tick(WorkPulse::BigStep);
    }
    if (bands.failed() || y0 != height)
        return {};
    return text;
}

void FTPicture::setPictureHexData(int32_t width, int32_t height, std::string_view text)
{
    std::shared_ptr<Picture> picture = decodePixelText(width, height, text);
    if (!picture) {
        setPicture(*makeBlankPicture(3, 3));
        return;
    }
    takeOriginal(std::move(picture));
}

std::string FTPicture::getPictureRTFData()
{
    if (held) {
        if (held->form == Held::Form::Rtf)
            return held->data;
        std::optional<Picture> picture = decodeHeld();
        if (!picture)
            return {};
        // A resized picture travels at the size it is drawn at.
        if (scaledWidthFactor != 1.0 || scaledHeightFactor != 1.0) {
            int32_t width = 0;
            int32_t height = 0;
            getDrawnSize(width, height);
            picture = picture->scaled(width, height);
        }
        return RTFUtilities::convertPNG(*picture);
    }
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
        pugi::xml_attribute d = element.append_attribute("d");
        // The text is copied once, into the element, from where it is kept.
        if (handedOver && (held || originalPicture)) {
            handedOver->push_back({originalPicture, held});
            FTXml::setInt(element, kHandoverAttribute, int32_t(handedOver->size()));
        } else if (held && held->form == Held::Form::Xml) {
            d.set_value(held->data.c_str(), held->data.size());
        } else if (held) {
            const std::string text = getPictureHexData();
            d.set_value(text.c_str(), text.size());
        } else {
            getPictureHexData();
            d.set_value(hexPictureCache.c_str(), hexPictureCache.size());
        }
    }
    int64_t w = 0;
    int64_t h = 0;
    originalSize(w, h);
    FTXml::setInt(element, "w", int32_t(w));
    FTXml::setInt(element, "h", int32_t(h));
    FTXml::setReal(element, "sw", currentWidth * scaledWidthFactor);
    FTXml::setReal(element, "sh", currentHeight * scaledHeightFactor);
    getBaseXML(xml, element);
}

FTPicture::FTPicture(FormattedText* control, pugi::xml_node element, bool newId)
    : FTObject(control, element, newId)
{
    readPictureXML(element);
}

FTPicture::FTPicture(FormattedText* control, pugi::xml_node element, bool newId, CustomElement)
    : FTObject(control, element, newId)
{
    readPictureXML(element, true);
}

void FTPicture::readPictureXML(pugi::xml_node element, bool blankWithoutPixels)
{
    const int32_t w = NumberText::parseInt(element.attribute("w").value());
    const int32_t h = NumberText::parseInt(element.attribute("h").value());
    // A size that is no size gives a small blank picture; one larger than
    // the item makes pictures is held, as a picture beyond the load's budget.
    const bool sizeUsable = pixelSizeUsable(w, h);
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
    if (w < 1 || h < 1) {
        setPicture(*makeBlankPicture(3, 3));
        callScaleChanged();
        return;
    }
    // The size the picture is shown at, as a whole number of points.
    const auto shown = [&](double ow, double oh) {
        return std::make_pair(double(toInt(w * (ow > 0 ? sw / ow : 1.0))), double(toInt(h * (oh > 0 ? sh / oh : 1.0))));
    };
    // A picture without pixel data (no "d", or no Base64 in it) is held as
    // well, as it was read: a save writes it back without pixels, never as
    // a blank picture of its size.
    const pugi::xml_attribute d = element.attribute("d");
    // A picture handed over is taken as it is: its pixels are shared, and
    // cost the load nothing.
    const HandedOver* handed = handedOverFor(element);
    if (handed && handed->held) {
        hold(handed->held, shown(w, h));
        callScaleChanged();
        return;
    }
    if (handed && handed->original && handed->original->width() == w && handed->original->height() == h) {
        takeOriginal(std::make_shared<Picture>(*handed->original));
        // Its encodings are made only if asked for: the copy is not saved.
        needsUpdate = false;
    } else if (const bool readable = blankWithoutPixels || holdsPixelData(d.value());
               !readable || !sizeUsable || !takeLoadPixels(cost)) {
        auto data = std::make_shared<Held>();
        data->form = Held::Form::Xml;
        data->data.assign(d.value());
        data->width = w;
        data->height = h;
        data->readable = readable;
        hold(std::move(data), shown(w, h));
        callScaleChanged();
        return;
    } else {
        setPictureHexData(w, h, d.value());
        // A text shorter than the picture's pixels (the missing bytes read as
        // 0) is the picture's pixel text as it is: a save writes back what
        // was read, not the whole picture it decodes to, until the picture
        // changes.
        if (originalPicture && isShortPixelText(d.value(), w, h))
            hexPictureCache.assign(d.value());
    }

    const double ow = originalPicture ? originalPicture->width() : 0;
    const double oh = originalPicture ? originalPicture->height() : 0;
    scaledWidthFactor = ow > 0 ? sw / ow : 1.0;
    scaledHeightFactor = oh > 0 ? sh / oh : 1.0;
    const auto [width, height] = shown(ow, oh);
    setPictureSize(width, height);
    callScaleChanged();
}

void FTPicture::dump(std::vector<std::string>& lines) const
{
    lines.push_back("Picture");
    lines.push_back("");
    FTObject::dump(lines);
    lines.push_back("");
}
