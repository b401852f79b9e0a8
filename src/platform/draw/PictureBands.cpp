#include "platform/draw/PictureBands.h"

#include "platform/draw/PictureLimits.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <png.h>

#include <cstdio>
// libjpeg's header needs FILE and size_t declared before it.
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace {

constexpr uint32_t White = 0xffffffffu;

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

// Opens the buffer over the bytes, without a copy.
void openOver(QBuffer& buffer, QByteArray& array, std::string_view bytes)
{
    array = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    buffer.setBuffer(&array);
    buffer.open(QIODevice::ReadOnly);
}

// As Qt's reader tells a JPEG: by its start of image marker (libjpeg passes
// over bytes between markers).
bool looksLikeJPEG(std::string_view bytes)
{
    return bytes.size() >= 2 && uint8_t(bytes[0]) == 0xff && uint8_t(bytes[1]) == 0xd8;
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
        // The image data is taken a little at a time, so that data that
        // breaks off loses no more than the rows of its last piece.
        png_set_compression_buffer_size(png, 1024);
        rowsStarted = true;
        width = int(w);
        height = int(h);
        return true;
    }

    // The next row, as 8-bit RGBA; false when the data breaks off or is
    // damaged. The row during which the data ended, and every row after it,
    // is not read.
    bool row(unsigned char* out)
    {
        if (endedAt >= 0)
            return false;
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_read_row(png, out, nullptr);
        ++rowsRead;
        return endedAt < 0;
    }

private:
    static void read(png_structp p, png_bytep out, size_t count)
    {
        auto* self = static_cast<Png*>(png_get_io_ptr(p));
        const size_t left = self->data.size() - self->at;
        if (count > left) {
            // What there is is given, so that the rows it holds decode; the
            // rest reads as zero bytes, and the row under way is the first
            // one missing.
            if (self->endedAt < 0 && self->rowsStarted)
                self->endedAt = self->rowsRead;
            if (!self->rowsStarted)
                png_error(p, "the data ends");
            std::memcpy(out, self->data.data() + self->at, left);
            std::memset(out + left, 0, count - left);
            self->at = self->data.size();
            return;
        }
        std::memcpy(out, self->data.data() + self->at, count);
        self->at += count;
    }
    static void error(png_structp p, png_const_charp) { png_longjmp(p, 1); }
    static void warning(png_structp, png_const_charp) {}

    std::string_view data;
    size_t at = 0;
    bool rowsStarted = false;
    int rowsRead = 0;
    int endedAt = -1;
    png_structp png = nullptr;
    png_infop info = nullptr;
};

// A JPEG read scanline by scanline, from its start to its end once (a
// progressive one is gathered whole by libjpeg first, as its coefficients,
// and then given a row at a time). libjpeg's warnings are no failure: a
// picture read through them reads as Qt's reader (on the same library) shows
// it. Data that runs short (ends early, or meets a marker inside its
// compressed data) reads as libjpeg ends it: in a single-scan picture the
// band of rows that was being decoded then comes as libjpeg gives it (what
// it holds, the rest blank), the rows after it are told as missing; data
// that only lacks its end marker is whole. As for the PNG, the calls that
// may longjmp hold nothing to destroy.
class PictureBands::Jpeg {
public:
    enum class Row { Read, Missing, Failed };

    explicit Jpeg(std::string_view bytes) : data(bytes)
    {
        std::memset(&info, 0, sizeof info);
        std::memset(&errors, 0, sizeof errors);
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = &Jpeg::error;
        errors.manager.emit_message = &Jpeg::message;
        errors.owner = this;
        source.init_source = [](j_decompress_ptr) {};
        source.fill_input_buffer = &Jpeg::fill;
        source.skip_input_data = &Jpeg::skip;
        source.resync_to_restart = jpeg_resync_to_restart;
        source.term_source = [](j_decompress_ptr) {};
        source.next_input_byte = reinterpret_cast<const JOCTET*>(data.data());
        source.bytes_in_buffer = data.size();
        progress.progress_monitor = &Jpeg::progressed;
    }
    ~Jpeg()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
    Jpeg(const Jpeg&) = delete;
    Jpeg& operator=(const Jpeg&) = delete;

    // Reads the header and starts the decoding; false for data that is no
    // JPEG libjpeg reads, or whose decoding would take more memory or more
    // scans than the limits allow.
    bool start(int& width, int& height)
    {
        if (setjmp(errors.jump))
            return false;
        jpeg_create_decompress(&info);
        created = true;
        info.src = &source;
        // What libjpeg holds of a picture gathered whole (a progressive
        // one's coefficients) is bounded: beyond it, having no store on disk,
        // it fails. The scans are counted as they come.
        info.mem->max_memory_to_use = long(PictureLimits::MaxDecodeBytes);
        info.progress = &progress;
        if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
            return false;
        // As Qt's reader decodes: the accurate transform, smooth upsampling,
        // four-colour pictures given as CMYK and turned into RGB below.
        info.dct_method = JDCT_ISLOW;
        info.do_fancy_upsampling = TRUE;
        info.out_color_space =
            info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK ? JCS_CMYK : JCS_RGB;
        if (info.jpeg_color_space == JCS_GRAYSCALE)
            info.out_color_space = JCS_GRAYSCALE;
        multiScan = jpeg_has_multiple_scans(&info);
        jpeg_start_decompress(&info);
        if (info.output_components != 1 && info.output_components != 3 && info.output_components != 4)
            return false;
        width = int(info.output_width);
        height = int(info.output_height);
        scanline.resize(size_t(info.output_width) * size_t(info.output_components));
        return true;
    }

    // The next row as opaque pixels.
    Row row(uint32_t* out)
    {
        if (missingFrom >= 0 && !multiScan && int(info.output_scanline) >= missingFrom) {
            return Row::Missing;
        }
        if (readScanline() != 1)
            return Row::Failed;
        const unsigned char* in = scanline.data();
        const int width = int(info.output_width);
        switch (info.output_components) {
        case 1:
            for (int x = 0; x < width; ++x, ++in)
                out[x] = 0xff000000u | uint32_t(in[0]) * 0x010101u;
            break;
        case 3:
            for (int x = 0; x < width; ++x, in += 3)
                out[x] = 0xff000000u | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
            break;
        default:
            // CMYK as Adobe writes it (inverted), as Qt's reader turns it into RGB.
            for (int x = 0; x < width; ++x, in += 4) {
                const uint32_t k = in[3];
                out[x] = 0xff000000u | (k * in[0] / 255) << 16 | (k * in[1] / 255) << 8 | (k * in[2] / 255);
            }
            break;
        }
        return Row::Read;
    }

    // Whether what was read so far is damaged: the compressed data ran
    // short, or the data of a picture gathered whole ended before its end
    // marker (after which more scans may have come).
    bool damaged() const { return missingFrom >= 0 || (multiScan && ended); }

private:
    struct Errors {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
        Jpeg* owner;
    };

    int readScanline()
    {
        if (setjmp(errors.jump))
            return -1;
        JSAMPROW rowPointer = scanline.data();
        return int(jpeg_read_scanlines(&info, &rowPointer, 1));
    }

    static Jpeg* owner(j_common_ptr common) { return reinterpret_cast<Errors*>(common->err)->owner; }

    static void error(j_common_ptr common)
    {
        auto* e = reinterpret_cast<Errors*>(common->err);
        std::longjmp(e->jump, 1);
    }
    // Warnings are no failure; the one that the compressed data ran short
    // (libjpeg gives the rest as blank) marks where the rows stop.
    static void message(j_common_ptr common, int level)
    {
        if (level < 0 && common->err->msg_code == JWRN_HIT_MARKER)
            owner(common)->ranShort();
    }
    // Called as libjpeg works through the data: a picture with more scans
    // than allowed is not read (each scan is a pass over all of it).
    static void progressed(j_common_ptr common)
    {
        if (reinterpret_cast<j_decompress_ptr>(common)->input_scan_number > PictureLimits::MaxScans)
            error(common);
    }

    // The data ran short while the band of rows under way was decoded: the
    // rows after that band are missing.
    void ranShort()
    {
        if (missingFrom >= 0)
            return;
        const int bandRows = info.max_v_samp_factor * DCTSIZE;
        missingFrom = std::max(int(info.output_scanline), (int(info.input_iMCU_row) + 1) * bandRows);
    }

    // Called only once the data is used up: the picture ends there, as
    // libjpeg ends a picture whose data breaks off. A Huffman-coded picture
    // says by its warning whether its compressed data was cut; arithmetic
    // coding may end early, and fills from here.
    static boolean fill(j_decompress_ptr info)
    {
        auto* self = owner(reinterpret_cast<j_common_ptr>(info));
        self->ended = true;
        if (info->arith_code)
            self->ranShort();
        static const JOCTET end[2] = {0xff, JPEG_EOI};
        self->source.next_input_byte = end;
        self->source.bytes_in_buffer = 2;
        return TRUE;
    }
    static void skip(j_decompress_ptr info, long count)
    {
        auto* self = owner(reinterpret_cast<j_common_ptr>(info));
        if (count <= 0)
            return;
        while (size_t(count) > self->source.bytes_in_buffer) {
            count -= long(self->source.bytes_in_buffer);
            fill(info);
        }
        self->source.next_input_byte += count;
        self->source.bytes_in_buffer -= size_t(count);
    }

    std::string_view data;
    jpeg_decompress_struct info;
    Errors errors;
    jpeg_source_mgr source{};
    jpeg_progress_mgr progress{};
    bool created = false;
    bool multiScan = false;
    bool ended = false;
    int missingFrom = -1;
    std::vector<unsigned char> scanline;
};

PictureBands::PictureBands(std::string_view bytes) : data(bytes)
{
    const std::optional<std::pair<int, int>> size = Picture::sizeOfData(bytes);
    if (!size || !PictureLimits::readable(size->first, size->second))
        return;
    int rw = 0;
    int rh = 0;
    if (Picture::looksLikePNG(bytes)) {
        png = std::make_unique<Png>(bytes);
        if (png->start(rw, rh) && rw == size->first && rh == size->second)
            way = Way::Png;
        else
            png.reset();
    } else if (looksLikeJPEG(bytes)) {
        // A JPEG libjpeg does not read here is not read at all: Qt's reader
        // decodes it through the same library, without these bounds.
        jpeg = std::make_unique<Jpeg>(bytes);
        if (!jpeg->start(rw, rh) || rw != size->first || rh != size->second) {
            jpeg.reset();
            return;
        }
        way = Way::Jpeg;
    }
    if (way == Way::None) {
        // Read in one piece, within the limit of that.
        if (int64_t(size->first) * size->second > PictureLimits::MaxWholePixels)
            return;
        way = Way::Whole;
    }
    w = outWidth = size->first;
    h = outHeight = size->second;
}

PictureBands::~PictureBands() = default;

bool PictureBands::reduceTo(int width, int height)
{
    if (nextRow > 0 || w < 1 || h < 1 || width < 1 || height < 1 || width > w || height > h)
        return false;
    outWidth = width;
    outHeight = height;
    if (width == w && height == h) {
        columnOf.clear();
        return true;
    }
    columnOf.resize(size_t(w));
    columnCount.assign(size_t(width), 0);
    for (int x = 0; x < w; ++x) {
        columnOf[size_t(x)] = int(int64_t(x) * width / w);
        ++columnCount[size_t(columnOf[size_t(x)])];
    }
    sums.assign(size_t(width) * 3, 0);
    line.resize(size_t(w));
    return true;
}

bool PictureBands::readSourceRow(uint32_t* out)
{
    switch (way) {
    case Way::Png: {
        rgba.resize(size_t(w) * 4);
        if (!png->row(rgba.data()))
            return false;
        const unsigned char* c = rgba.data();
        for (int x = 0; x < w; ++x, c += 4)
            out[x] = onWhite(c[0], c[1], c[2], c[3]);
        return true;
    }
    case Way::Jpeg:
        switch (jpeg->row(out)) {
        case Jpeg::Row::Read:
            if (jpeg->damaged())
                cut = true;
            return true;
        case Jpeg::Row::Missing:
        case Jpeg::Row::Failed:
            return false;
        }
        return false;
    case Way::Whole: {
        if (whole.isNull()) {
            // Within the limits of one piece, which Qt's own default limit on
            // one picture's memory may be below.
            QByteArray array;
            QBuffer buffer;
            openOver(buffer, array, data);
            QImageReader reader(&buffer);
            reader.setDecideFormatFromContent(true);
            const int limit = QImageReader::allocationLimit();
            QImageReader::setAllocationLimit(0);
            whole = reader.read();
            QImageReader::setAllocationLimit(limit);
            if (whole.isNull() || whole.width() != w || whole.height() != h) {
                whole = QImage();
                return false;
            }
        }
        // A row at a time into straight ARGB: the picture is not held twice.
        const QImage row = whole.copy(0, nextSource, w, 1).convertToFormat(QImage::Format_ARGB32);
        const auto* c = reinterpret_cast<const QRgb*>(row.constScanLine(0));
        for (int x = 0; x < w; ++x)
            out[x] = onWhite(qRed(c[x]), qGreen(c[x]), qBlue(c[x]), qAlpha(c[x]));
        if (nextSource == h - 1)
            whole = QImage();
        return true;
    }
    case Way::None:
        break;
    }
    return false;
}

bool PictureBands::sourceRow(uint32_t* out)
{
    if (!whiteRest) {
        if (readSourceRow(out)) {
            ++nextSource;
            return true;
        }
        // Not one row: nothing that decodes.
        if (nextSource == 0 || way == Way::Whole) {
            broken = true;
            return false;
        }
        // The rows from here on are missing: white.
        whiteRest = true;
        cut = true;
    }
    std::fill_n(out, w, White);
    ++nextSource;
    return true;
}

bool PictureBands::next(int count, std::vector<uint32_t>& pixels, int& rows)
{
    rows = 0;
    if (broken || way == Way::None || outWidth < 1 || outHeight < 1 || nextRow >= outHeight)
        return false;
    const int n = std::clamp(count, 1, outHeight - nextRow);
    pixels.resize(size_t(n) * size_t(outWidth));
    for (int r = 0; r < n; ++r) {
        uint32_t* out = pixels.data() + size_t(r) * size_t(outWidth);
        if (columnOf.empty()) {
            if (!sourceRow(out))
                return false;
            continue;
        }
        // The source rows of this row, averaged over the columns each given
        // column covers.
        std::fill(sums.begin(), sums.end(), 0u);
        const int y = nextRow + r;
        uint32_t count = 0;
        while (nextSource < h && int(int64_t(nextSource) * outHeight / h) == y) {
            if (!sourceRow(line.data()))
                return false;
            for (int x = 0; x < w; ++x) {
                const uint32_t c = line[size_t(x)];
                uint32_t* s = sums.data() + size_t(3) * size_t(columnOf[size_t(x)]);
                s[0] += (c >> 16) & 0xff;
                s[1] += (c >> 8) & 0xff;
                s[2] += c & 0xff;
            }
            ++count;
        }
        for (int x = 0; x < outWidth; ++x) {
            const uint32_t k = std::max<uint32_t>(1, count * columnCount[size_t(x)]);
            const uint32_t* s = sums.data() + size_t(3) * size_t(x);
            out[x] = 0xff000000u | ((s[0] + k / 2) / k) << 16 | ((s[1] + k / 2) / k) << 8 | ((s[2] + k / 2) / k);
        }
    }
    nextRow += n;
    rows = n;
    return true;
}

bool PictureBands::decodes(std::string_view bytes, bool* damaged)
{
    PictureBands bands(bytes);
    if (damaged)
        *damaged = false;
    if (bands.w < 1 || bands.h < 1)
        return false;
    std::vector<uint32_t> band;
    int rows = 0;
    const int count = std::max(1, (1 << 20) / bands.w);
    while (bands.next(count, band, rows)) {
    }
    if (damaged)
        *damaged = bands.cut;
    return !bands.failed();
}

std::optional<Picture> PictureBands::read(std::string_view bytes, int width, int height, bool* damaged)
{
    if (damaged)
        *damaged = false;
    PictureBands bands(bytes);
    if (!bands.reduceTo(width, height))
        return std::nullopt;
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    std::vector<uint32_t> band;
    const int count = std::max(1, (1 << 22) / width);
    int rows = 0;
    int y = 0;
    while (bands.next(count, band, rows)) {
        std::copy_n(band.data(), size_t(rows) * size_t(width), pixels.data() + size_t(y) * size_t(width));
        y += rows;
    }
    if (bands.failed() || y != height)
        return std::nullopt;
    if (damaged)
        *damaged = bands.cut;
    return Picture::fromOpaquePixels(width, height, std::move(pixels));
}
