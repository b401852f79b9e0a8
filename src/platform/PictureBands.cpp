#include "platform/PictureBands.h"

#include "platform/Picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace {

// A straight ARGB pixel laid onto white.
inline uint32_t onWhite(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    if (a == 255)
        return 0xff000000u | r << 16 | g << 8 | b;
    const uint32_t white = 255 * (255 - a);
    r = (r * a + white + 127) / 255;
    g = (g * a + white + 127) / 255;
    b = (b * a + white + 127) / 255;
    return 0xff000000u | r << 16 | g << 8 | b;
}

// Rows [first, first + count) of an image, laid onto white.
void copyRows(const QImage& source, int first, int count, uint32_t* out)
{
    const QImage image = source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_RGB32
                             ? source
                             : source.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    for (int y = 0; y < count; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(first + y));
        for (int x = 0; x < width; ++x) {
            const QRgb c = line[x];
            *out++ = image.format() == QImage::Format_RGB32 ? (0xff000000u | c)
                                                            : onWhite(qRed(c), qGreen(c), qBlue(c), qAlpha(c));
        }
    }
}

// Opens the buffer over the bytes, without a copy.
void openOver(QBuffer& buffer, QByteArray& array, std::string_view bytes)
{
    array = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    buffer.setBuffer(&array);
    buffer.open(QIODevice::ReadOnly);
}

} // namespace

// A PNG read row by row. The libpng calls sit in functions of their own that
// hold nothing to destroy, as an error leaves them by longjmp.
class PictureBands::Png {
public:
    explicit Png(std::string_view bytes) : data(bytes)
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &Png::error, &Png::warning);
        if (png)
            info = png_create_info_struct(png);
    }
    ~Png()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;

    // Reads the header and sets the rows up as 8-bit RGBA; false for data
    // that is no PNG, or an interlaced one (whose rows come in seven passes).
    bool start(int& width, int& height)
    {
        if (!png || !info)
            return false;
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_set_read_fn(png, this, &Png::read);
        png_read_info(png, info);
        png_uint_32 w = 0;
        png_uint_32 h = 0;
        int depth = 0;
        int colour = 0;
        int interlace = 0;
        png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
        if (interlace != PNG_INTERLACE_NONE)
            return false;
        png_set_expand(png);
        png_set_scale_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
        png_read_update_info(png, info);
        if (png_get_rowbytes(png, info) != size_t(w) * 4)
            return false;
        width = int(w);
        height = int(h);
        return true;
    }

    // The next row, as 8-bit RGBA; false when the data breaks off or is damaged.
    bool row(unsigned char* out)
    {
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_read_row(png, out, nullptr);
        return true;
    }

private:
    static void read(png_structp p, png_bytep out, size_t count)
    {
        auto* self = static_cast<Png*>(png_get_io_ptr(p));
        if (count > self->data.size() - self->at)
            png_error(p, "the data ends");
        std::memcpy(out, self->data.data() + self->at, count);
        self->at += count;
    }
    static void error(png_structp p, png_const_charp) { png_longjmp(p, 1); }
    static void warning(png_structp, png_const_charp) {}

    std::string_view data;
    size_t at = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
};

PictureBands::PictureBands(std::string_view bytes, int maxSide, int64_t maxPixels) : data(bytes)
{
    const std::optional<std::pair<int, int>> size = Picture::sizeOfData(bytes);
    if (!size || size->first < 1 || size->second < 1 || size->first > maxSide || size->second > maxSide
        || int64_t(size->first) * size->second > maxPixels)
        return;
    if (Picture::looksLikePNG(bytes)) {
        png = std::make_unique<Png>(bytes);
        int pw = 0;
        int ph = 0;
        if (png->start(pw, ph) && pw == size->first && ph == size->second) {
            way = Way::Png;
        } else {
            png.reset();
        }
    }
    if (way == Way::None) {
        QByteArray array;
        QBuffer buffer;
        openOver(buffer, array, bytes);
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        way = reader.canRead() && reader.supportsOption(QImageIOHandler::ClipRect) ? Way::Clipped : Way::Whole;
    }
    w = size->first;
    h = size->second;
}

PictureBands::~PictureBands() = default;

bool PictureBands::next(int count, std::vector<uint32_t>& pixels, int& rows)
{
    rows = 0;
    if (broken || w < 1 || h < 1 || nextRow >= h)
        return false;
    const int n = std::clamp(count, 1, h - nextRow);
    pixels.resize(size_t(n) * size_t(w));
    switch (way) {
    case Way::Png: {
        std::vector<unsigned char> line(size_t(w) * 4);
        for (int y = 0; y < n; ++y) {
            if (!png->row(line.data())) {
                broken = true;
                return false;
            }
            uint32_t* out = pixels.data() + size_t(y) * size_t(w);
            const unsigned char* c = line.data();
            for (int x = 0; x < w; ++x, c += 4)
                out[x] = onWhite(c[0], c[1], c[2], c[3]);
        }
        break;
    }
    case Way::Clipped: {
        // Each band is a read of its own, which decodes the rows above it
        // again but keeps only its own.
        QByteArray array;
        QBuffer buffer;
        openOver(buffer, array, data);
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        reader.setClipRect(QRect(0, nextRow, w, n));
        const QImage band = reader.read();
        if (band.isNull() || band.width() != w || band.height() != n) {
            broken = true;
            return false;
        }
        copyRows(band, 0, n, pixels.data());
        break;
    }
    case Way::Whole: {
        if (whole.empty()) {
            // Within the limits given, which Qt's own default limit on one
            // picture's memory may be below.
            const int limit = QImageReader::allocationLimit();
            QImageReader::setAllocationLimit(0);
            const std::optional<Picture> picture = Picture::fromData(data);
            QImageReader::setAllocationLimit(limit);
            if (!picture || picture->width() != w || picture->height() != h) {
                broken = true;
                return false;
            }
            whole.resize(size_t(w) * size_t(h));
            copyRows(picture->image(), 0, h, whole.data());
        }
        std::copy_n(whole.data() + size_t(nextRow) * size_t(w), pixels.size(), pixels.data());
        break;
    }
    case Way::None:
        broken = true;
        return false;
    }
    nextRow += n;
    rows = n;
    if (nextRow == h)
        whole = std::vector<uint32_t>();
    return true;
}

bool PictureBands::decodes(std::string_view bytes, int maxSide, int64_t maxPixels)
{
    PictureBands bands(bytes, maxSide, maxPixels);
    if (bands.w < 1 || bands.h < 1)
        return false;
    if (bands.way == Way::Clipped) {
        // The last row alone: every row above it is decoded on the way.
        bands.nextRow = bands.h - 1;
        std::vector<uint32_t> row;
        int rows = 0;
        return bands.next(1, row, rows);
    }
    std::vector<uint32_t> band;
    int rows = 0;
    const int count = std::max(1, (1 << 20) / bands.w);
    while (bands.next(count, band, rows)) {
    }
    return !bands.failed();
}
