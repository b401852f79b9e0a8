/*
 * Holds an image in memory together with a Graphics that draws on it, and converts it to and from
 * PNG, other encoded data and plain pixel lists. The Graphics may keep a painter open on m_image,
 * so image() closes that painter before handing the pixels out, and the methods that change
 * m_image directly close it first too. The constructors and setImage bring the pixels to
 * premultiplied 32-bit ARGB, which toOpaquePNG relies on when it walks scan lines as QRgb.
 */
#include "platform/draw/Picture.h"

#include "platform/draw/PictureBands.h"
#include "platform/draw/PictureLimits.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <new>

Picture::Picture(int width, int height)
    : m_image(std::max(0, width), std::max(0, height), QImage::Format_ARGB32_Premultiplied)
{
    m_image.fill(Qt::transparent);
}

Picture::Picture(QImage image) : m_image(std::move(image))
{
    if (!m_image.isNull() && m_image.format() != QImage::Format_ARGB32_Premultiplied)
        m_image = m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

Picture::Picture(const Picture& other) : m_image(other.image()) {}

Picture& Picture::operator=(const Picture& other)
{
    if (this != &other) {
        // image() closes the other picture's painter, so its drawing so far is in the copy. The
        // own Graphics then goes while m_image is still the image it draws on. A reference taken
        // from graphics() earlier is dead after an assignment, whereas setImage keeps it alive.
        QImage copy = other.image();
        m_graphics.reset();
        m_image = std::move(copy);
    }
    return *this;
}

// The painter must end before its image is destroyed, so the Graphics goes first here, whatever
// the order of the members.
Picture::~Picture() { m_graphics.reset(); }

Graphics& Picture::graphics()
{
    // The Graphics holds the address of m_image, so a reference handed out here is tied to this
    // Picture; it lives on through flush(), which closes only the painter.
    if (!m_graphics)
        m_graphics = std::make_unique<Graphics>(&m_image);
    return *m_graphics;
}

void Picture::flush() const
{
    if (m_graphics)
        m_graphics->flush();
}

const QImage& Picture::image() const
{
    flush();
    return m_image;
}

void Picture::setDevicePixelRatio(double ratio)
{
    // Written as !(ratio > 0) so that NaN is refused along with zero and negative ratios.
    if (m_image.isNull() || !(ratio > 0) || ratio == m_image.devicePixelRatio())
        return;
    flush();
    m_image.setDevicePixelRatio(ratio);
}

void Picture::setImage(QImage image)
{
    flush();
    m_image = std::move(image);
    if (!m_image.isNull() && m_image.format() != QImage::Format_ARGB32_Premultiplied)
        m_image = m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

Color Picture::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return Color(0, 255);
    return Color::fromQColor(image().pixelColor(x, y));
}

void Picture::setPixel(int x, int y, Color c)
{
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return;
    flush();
    m_image.setPixelColor(x, y, c.toQColor());
}

void Picture::fill(Color c)
{
    flush();
    m_image.fill(c.toQColor());
}

Picture Picture::scaled(int w, int h, bool smooth) const
{
    // A null picture scaled to 10 by 10 gives 10 by 10 transparent pixels; negative sizes count as
    // 0.
    if (w <= 0 || h <= 0 || isNull())
        return Picture(std::max(0, w), std::max(0, h));
    return Picture(image().scaled(w, h, Qt::IgnoreAspectRatio,
                                  smooth ? Qt::SmoothTransformation : Qt::FastTransformation));
}

Picture Picture::mirrored(bool horizontal, bool vertical) const
{
    return Picture(image().mirrored(horizontal, vertical));
}

std::string Picture::toPNG() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image().save(&buffer, "PNG");
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::optional<Picture> Picture::fromPNG(std::string_view bytes)
{
    QImage img;
    if (!img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "PNG"))
        return std::nullopt;
    return Picture(std::move(img));
}

std::string Picture::toOpaquePNG() const
{
    const QImage& source = image();
    if (source.isNull())
        return {};
    bool opaque = true;
    for (int y = 0; y < source.height() && opaque; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        opaque = std::all_of(line, line + source.width(), [](QRgb c) { return qAlpha(c) == 255; });
    }
    QImage rgb;
    if (opaque) {
        // Opaque pixels read the same premultiplied or not: the picture's
        // memory is read as it is.
        rgb = QImage(source.constBits(), source.width(), source.height(), source.bytesPerLine(),
                     QImage::Format_RGB32);
    } else {
        // Straight alpha comes first so that a pixel keeps its full colour: premultiplied
        // 0x80800000 becomes 0x80FF0000 here and 0xFFFF0000 below, bright red and not dark red.
        rgb = source.convertToFormat(QImage::Format_ARGB32);
        if (rgb.isNull())
            throw std::bad_alloc();
        for (int y = 0; y < rgb.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(rgb.scanLine(y));
            for (int x = 0; x < rgb.width(); ++x)
                line[x] |= 0xff000000u;
        }
        // Changes only the format's label and converts no pixel; RGB32 has no alpha channel for
        // the PNG to store.
        rgb.reinterpretAsFormat(QImage::Format_RGB32);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!rgb.save(&buffer, "PNG"))
        return {};
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::optional<Picture> Picture::fromOpaquePNG(std::string_view bytes)
{
    QImage img;
    if (!img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "PNG"))
        return std::nullopt;
    // A PNG that does carry transparency loses it in this step, its pixels becoming opaque.
    if (img.format() != QImage::Format_RGB32)
        img.convertTo(QImage::Format_RGB32);
    // RGB32 pixels are opaque ARGB32 ones: the picture takes the memory over.
    img.convertTo(QImage::Format_ARGB32_Premultiplied);
    return Picture(std::move(img));
}

bool Picture::looksLikePNG(std::string_view bytes)
{
    static constexpr std::string_view signature("\x89PNG\r\n\x1a\n", 8);
    return bytes.substr(0, signature.size()) == signature;
}

std::optional<Picture> Picture::fromData(std::string_view bytes)
{
    // A JPEG is read by the band reader, whose libjpeg works within bounds of
    // memory and scans that Qt's reader does not set, up to the size Qt's
    // reader would allocate by default.
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xff && uint8_t(bytes[1]) == 0xd8) {
        const std::optional<std::pair<int, int>> size = sizeOfData(bytes);
        // The size is known before the band reader decodes a pixel, and the product is taken in 64
        // bits: 50000 by 50000 is 2500000000, more than a 32-bit int holds.
        if (!size || int64_t(size->first) * size->second > PictureLimits::MaxWholePixels)
            return std::nullopt;
        return PictureBands::read(bytes, size->first, size->second);
    }
    QImage img;
    if (!img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())))
        return std::nullopt;
    return Picture(std::move(img));
}

std::vector<uint32_t> Picture::pixels() const
{
    // Each value is 0xAARRGGBB with straight alpha, 255 being opaque, the reverse of Color's
    // alpha; pixel (x, y) lands at y * w + x.
    const QImage straight = image().convertToFormat(QImage::Format_ARGB32);
    const int w = straight.width();
    std::vector<uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(straight.height()));
    for (int y = 0; y < straight.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        std::copy(line, line + w, out.begin() + static_cast<std::ptrdiff_t>(y) * w);
    }
    return out;
}

// Writes the columns one after another, each from top to bottom with three bytes a pixel, so out
// must have room for 3 * count * height bytes. Columns outside the picture are skipped: their
// bytes stay as they were and the other columns keep their places.
void Picture::columnsRGB(int x0, int count, char* out) const
{
    const QImage& source = image();
    const int first = std::max(0, x0);
    const int end = std::min(source.width(), x0 + count);
    const size_t rows = size_t(source.height());
    const QImage::Format format = source.format();
    const bool direct = format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_ARGB32
                        || format == QImage::Format_RGB32;
    const bool premultiplied = format == QImage::Format_ARGB32_Premultiplied;
    // Each row's stretch of the columns is read in one go; the bytes of the
    // columns are written as so many streams.
    for (size_t y = 0; y < rows; ++y) {
        const QRgb* line = direct ? reinterpret_cast<const QRgb*>(source.constScanLine(int(y))) : nullptr;
        for (int x = first; x < end; ++x) {
            QRgb c = direct ? line[x] : source.pixel(x, int(y));
            if (premultiplied && qAlpha(c) != 255)
                c = qUnpremultiply(c);
            // With 4 rows and x0 = 10, pixel (12, 1) goes to byte 3 * (2 * 4 + 1) = 27.
            char* to = out + 3 * (size_t(x - x0) * rows + y);
            to[0] = char(qRed(c));
            to[1] = char(qGreen(c));
            to[2] = char(qBlue(c));
        }
    }
}

bool Picture::isOpaque() const
{
    const QImage& image = this->image();
    if (image.isNull())
        return false;
    if (!image.hasAlphaChannel())
        return true;
    // Of the formats with alpha only these two are looked through; another one counts as not
    // opaque without a look at its pixels.
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_ARGB32)
        return false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

Picture Picture::fromOpaquePixels(int width, int height, std::vector<uint32_t>&& pixels)
{
    // A list longer than the picture is accepted and its tail ignored; a shorter one gives a
    // transparent picture. The alpha bytes are not checked, so the caller must supply 0xFF in each
    // pixel.
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        return Picture(width, height);
    // Opaque pixels read the same premultiplied or not, so the list can be
    // the image's memory as it is; the image frees it when it goes.
    auto* owned = new std::vector<uint32_t>(std::move(pixels));
    QImage image(reinterpret_cast<uchar*>(owned->data()), width, height, width * 4,
                 QImage::Format_ARGB32_Premultiplied,
                 [](void* list) { delete static_cast<std::vector<uint32_t>*>(list); }, owned);
    if (image.isNull()) {
        delete owned;
        throw std::bad_alloc();
    }
    return Picture(std::move(image));
}

Picture Picture::fromPixels(int width, int height, const std::vector<uint32_t>& pixels)
{
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        return Picture(width, height);
    QImage straight(width, height, QImage::Format_ARGB32);
    if (straight.isNull())
        return Picture(width, height);
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(straight.scanLine(y));
        const auto from = pixels.begin() + static_cast<std::ptrdiff_t>(y) * width;
        std::copy(from, from + width, line);
    }
    // The list holds straight alpha, and the constructor premultiplies it: 0x80FF0000 is stored as
    // 0x80800000.
    return Picture(std::move(straight));
}

std::optional<std::pair<int, int>> Picture::sizeOfData(std::string_view bytes)
{
    if (bytes.empty())
        return std::nullopt;
    // Wraps the caller's bytes without copying them; the buffer and reader end with this call, so
    // the bytes need to last no longer.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    return std::make_pair(size.width(), size.height());
}
