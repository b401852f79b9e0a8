// Pictures read a band of rows at a time give the pixels a decoding in one
// piece gives (translucent ones laid onto white), for every kind of PNG and
// for JPEG; damaged data is told as such. The reader keeps every picture
// whose size its header tells: one it is not asked to decode, one that does
// not decode and one beyond the limits, each given as its group with the
// size and whether it reads.

#include "RecordingReader.h"
#include "common/EncodedImage.h"
#include "common/ProgressiveJpeg.h"
#include "platform/draw/PictureBands.h"
#include "platform/draw/PictureLimits.h"
#include "rtf/RTFPictureData.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// A picture whose every pixel differs from its neighbours, with alpha.
QImage pattern(int width, int height, QImage::Format format)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba((x * 7 + y) % 256, (y * 5) % 256, (x * y) % 256, (x * 3 + y * 11) % 256));
    return image.convertToFormat(format);
}

// Every row of the bands, read in bands of 'rows'.
std::vector<uint32_t> readBands(const std::string& bytes, int rows, bool& failed)
{
    PictureBands bands(bytes);
    std::vector<uint32_t> all;
    std::vector<uint32_t> band;
    int count = 0;
    while (bands.next(rows, band, count))
        all.insert(all.end(), band.begin(), band.begin() + ptrdiff_t(count) * bands.width());
    failed = bands.failed();
    return all;
}

// The picture decoded in one piece, laid onto white.
std::vector<uint32_t> onWhite(const std::string& bytes)
{
    QImage image = QImage::fromData(QByteArray::fromStdString(bytes)).convertToFormat(QImage::Format_ARGB32);
    QImage white(image.size(), QImage::Format_ARGB32);
    white.fill(Qt::white);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            const int a = qAlpha(c);
            const auto mix = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
            white.setPixel(x, y, qRgb(mix(qRed(c)), mix(qGreen(c)), mix(qBlue(c))));
        }
    std::vector<uint32_t> out;
    for (int y = 0; y < white.height(); ++y)
        for (int x = 0; x < white.width(); ++x)
            out.push_back(white.pixel(x, y));
    return out;
}

// A smooth picture: red across, green down, blue along the diagonal.
QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / (width - 1), y * 255 / (height - 1),
                                      (x + y) * 255 / (width + height - 2)));
    return image;
}

} // namespace

TEST(RTFPictureDataBands, EveryKindOfPngAndJpegReadsAsInOnePiece)
{
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"RGB PNG", encodedBytes(pattern(37, 23, QImage::Format_RGB32), "png")},
        {"translucent PNG", encodedBytes(pattern(37, 23, QImage::Format_ARGB32), "png")},
        {"grey PNG", encodedBytes(pattern(37, 23, QImage::Format_Grayscale8), "png")},
        {"16-bit PNG", encodedBytes(pattern(37, 23, QImage::Format_RGBA64), "png")},
        {"palette PNG",
         encodedBytes(pattern(37, 23, QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8), "png")},
        {"one-bit PNG",
         encodedBytes(pattern(37, 23, QImage::Format_RGB32).convertToFormat(QImage::Format_Mono), "png")},
        {"JPEG", encodedBytes(pattern(37, 23, QImage::Format_RGB32), "jpeg")},
        {"progressive JPEG", jpegBytes(pattern(37, 23, QImage::Format_RGB32), true)},
        {"grey JPEG", encodedBytes(pattern(37, 23, QImage::Format_Grayscale8), "jpeg")},
        {"BMP", encodedBytes(pattern(37, 23, QImage::Format_RGB32), "bmp")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool damaged = true;
        EXPECT_TRUE(PictureBands::decodes(c.bytes, &damaged));
        EXPECT_FALSE(damaged);
        const std::vector<uint32_t> whole = onWhite(c.bytes);
        for (int rows : {1, 5, 23, 100}) {
            bool failed = true;
            const std::vector<uint32_t> read = readBands(c.bytes, rows, failed);
            EXPECT_FALSE(failed) << rows;
            ASSERT_EQ(read.size(), whole.size()) << rows;
            for (size_t i = 0; i < read.size(); ++i) {
                // Opaque, and within rounding of the picture laid onto white.
                ASSERT_EQ(read[i] >> 24, 0xffu) << i;
                ASSERT_LE(std::abs(qRed(read[i]) - qRed(whole[i])), 1) << rows << " " << i;
                ASSERT_LE(std::abs(qGreen(read[i]) - qGreen(whole[i])), 1) << rows << " " << i;
                ASSERT_LE(std::abs(qBlue(read[i]) - qBlue(whole[i])), 1) << rows << " " << i;
            }
        }
    }
}

TEST(RTFPictureDataBands, DataThatBreaksOffKeepsItsRowsAndIsToldDamaged)
{
    // Cut PNG and JPEG keep the rows they hold, the rest white; a cut
    // progressive JPEG keeps the scans it holds.
    // Each pixel its own colour, so that the data is long enough to come in
    // many reads.
    const QImage image = pattern(64, 256, QImage::Format_RGB32);
    const std::string png = encodedBytes(image, "png");
    const std::string jpeg = encodedBytes(image, "jpeg");
    const struct {
        const char* name;
        std::string whole;
        std::string cut;
        bool whiteEnd;
    } cases[] = {
        {"PNG", png, png.substr(0, png.size() / 2), true},
        {"JPEG", jpeg, jpeg.substr(0, jpeg.size() / 2), true},
        {"progressive JPEG", jpegBytes(image, true), jpegBytes(image, true).substr(0, jpeg.size() * 3 / 4), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool damaged = false;
        EXPECT_TRUE(PictureBands::decodes(c.cut, &damaged));
        EXPECT_TRUE(damaged);
        bool failed = true;
        const std::vector<uint32_t> read = readBands(c.cut, 7, failed);
        EXPECT_FALSE(failed);
        ASSERT_EQ(read.size(), size_t(64) * 256);
        const std::vector<uint32_t> whole = onWhite(c.whole);
        // The top rows as the whole picture has them.
        for (size_t i = 0; i < size_t(64) * 8; ++i)
            ASSERT_LE(std::abs(qGreen(read[i]) - qGreen(whole[i])), 40) << i;
        if (c.whiteEnd) {
            EXPECT_EQ(read.back(), 0xffffffffu);
        }
        const std::optional<Picture> picture = PictureBands::read(c.cut, 64, 256, &damaged);
        ASSERT_TRUE(picture);
        EXPECT_TRUE(damaged);
    }
    // Data that holds no whole row, or no picture, gives none.
    std::string flipped = png;
    flipped[60] ^= 0x55;  // the start of the image data, whose check then fails
    for (const std::string& bytes : {png.substr(0, 300), flipped, std::string("not a picture")}) {
        EXPECT_FALSE(PictureBands::decodes(bytes));
        bool failed = false;
        EXPECT_TRUE(readBands(bytes, 8, failed).empty());
        EXPECT_FALSE(PictureBands::read(bytes, 64, 256));
    }
}

TEST(RTFPictureDataBands, AReducedPictureAveragesWhatEachPixelCovers)
{
    // Reduced by uneven factors, from both kinds of rows.
    const QImage image = gradient(301, 203);
    for (const char* format : {"png", "jpeg"}) {
        SCOPED_TRACE(format);
        const int tolerance = format[0] == 'j' ? 10 : 4;
        const std::string bytes = encodedBytes(image, format);
        PictureBands bands(bytes);
        EXPECT_FALSE(bands.reduceTo(302, 10));
        ASSERT_TRUE(bands.reduceTo(97, 41));
        EXPECT_EQ(bands.sourceWidth(), 301);
        EXPECT_EQ(bands.width(), 97);
        std::vector<uint32_t> all;
        std::vector<uint32_t> band;
        int rows = 0;
        while (bands.next(6, band, rows))
            all.insert(all.end(), band.begin(), band.begin() + ptrdiff_t(rows) * 97);
        ASSERT_EQ(all.size(), size_t(97) * 41);
        for (int y = 0; y < 41; ++y)
            for (int x = 0; x < 97; ++x) {
                const QRgb want = image.pixel(int((x + 0.5) * 301 / 97), int((y + 0.5) * 203 / 41));
                const uint32_t got = all[size_t(y) * 97 + size_t(x)];
                ASSERT_LE(std::abs(qRed(got) - qRed(want)), tolerance) << x << ", " << y;
                ASSERT_LE(std::abs(qGreen(got) - qGreen(want)), tolerance) << x << ", " << y;
                ASSERT_LE(std::abs(qBlue(got) - qBlue(want)), tolerance) << x << ", " << y;
            }
    }
}

namespace {

// The bytes with 'extra' put in before the first of 'marker' (0xff, code).
std::string insertedBefore(std::string bytes, uint8_t code, const std::string& extra)
{
    const size_t at = bytes.find(std::string{'\xff', char(code)});
    EXPECT_NE(at, std::string::npos);
    return bytes.insert(at, extra);
}

// Whether every pixel is within 'tolerance' of the other's in each colour.
void expectNear(const std::vector<uint32_t>& read, const std::vector<uint32_t>& want, int tolerance)
{
    ASSERT_EQ(read.size(), want.size());
    for (size_t i = 0; i < read.size(); ++i) {
        ASSERT_LE(std::abs(qRed(read[i]) - qRed(want[i])), tolerance) << i;
        ASSERT_LE(std::abs(qGreen(read[i]) - qGreen(want[i])), tolerance) << i;
        ASSERT_LE(std::abs(qBlue(read[i]) - qBlue(want[i])), tolerance) << i;
    }
}

} // namespace

TEST(RTFPictureDataBands, AJpegReadsThroughLibjpegsWarningsAsQtShowsIt)
{
    // Extraneous bytes before a marker, and data without its end marker, are
    // warnings of libjpeg: the picture reads whole, as Qt's reader shows it,
    // and is not told damaged (a progressive one without its end marker is:
    // scans may be missing). Pictures of one band of rows and of several.
    const std::string junk("\x01\x02\x03", 3);
    const auto noEnd = [](std::string bytes) {
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\xff\xd9");
        bytes.resize(bytes.size() - 2);
        return bytes;
    };
    for (const auto& [width, height] : {std::pair{2304, 7}, {9, 7}, {64, 40}})
        for (const bool progressive : {false, true}) {
            const QImage image = pattern(width, height, QImage::Format_RGB32);
            const std::string jpeg = progressive ? jpegBytes(image, true) : encodedBytes(image, "jpeg");
            const struct {
                const char* name;
                std::string bytes;
                bool damaged;
            } cases[] = {
                {"bytes before the scan", insertedBefore(jpeg, 0xda, junk), false},
                {"bytes before the scan, no end marker", noEnd(insertedBefore(jpeg, 0xda, junk)), progressive},
                {"bytes before a table", insertedBefore(jpeg, 0xdb, junk), false},
                {"bytes after the start", jpeg.substr(0, 2) + junk + jpeg.substr(2), false},
                {"no end marker", noEnd(jpeg), progressive},
            };
            for (const auto& c : cases) {
                SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height)
                             + (progressive ? " progressive " : " ") + c.name);
                bool damaged = !c.damaged;
                EXPECT_TRUE(PictureBands::decodes(c.bytes, &damaged));
                EXPECT_EQ(damaged, c.damaged);
                damaged = !c.damaged;
                const std::optional<Picture> picture = PictureBands::read(c.bytes, width, height, &damaged);
                ASSERT_TRUE(picture);
                EXPECT_EQ(damaged, c.damaged);
                expectNear(picture->pixels(), onWhite(c.bytes), 1);
                // Any other reading of JPEG data goes the same way.
                const std::optional<Picture> fromData = Picture::fromData(c.bytes);
                ASSERT_TRUE(fromData);
                EXPECT_EQ(fromData->pixels(), picture->pixels());
            }
        }
    // Compressed data that runs short in a picture's only band of rows: the
    // band as libjpeg gives it (what it holds, the rest blank, as Qt shows
    // it), told damaged.
    const std::string jpeg = encodedBytes(pattern(2304, 7, QImage::Format_RGB32), "jpeg");
    const size_t scan = jpeg.find("\xff\xda");
    const std::string cut = jpeg.substr(0, scan + (jpeg.size() - scan) / 2);
    bool damaged = false;
    const std::optional<Picture> picture = PictureBands::read(cut, 2304, 7, &damaged);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(damaged);
    expectNear(picture->pixels(), onWhite(cut), 1);
}

TEST(RTFPictureDataBands, AProgressiveJpegIsReadWithinBoundsOfMemoryAndScans)
{
    // A header that claims 8000 x 8000 over a few hundred bytes of data: with
    // halved colours its coefficients fit the bound (read elsewhere, in the
    // bench), at full colour (384 MB) they do not, and the picture is not read
    // (libjpeg sets nothing of that size up). A picture of more scans than
    // allowed is not read either, while the same with libjpeg's usual ten is.
    const std::string claimed = withClaimedSize(libjpegProgressive(64, 64, true), 8000, 8000);
    ASSERT_TRUE(PictureLimits::readable(8000, 8000));
    ASSERT_GT(int64_t(8000) * 8000 * 3 * 2, PictureLimits::MaxDecodeBytes);
    const std::string manyScans = libjpegProgressive(64, 64, false, true);
    ASSERT_GT(190, PictureLimits::MaxScans);
    const std::string tenScans = libjpegProgressive(64, 64, false, false);
    EXPECT_TRUE(PictureBands::decodes(tenScans));
    EXPECT_TRUE(PictureBands::read(tenScans, 64, 64));
    EXPECT_FALSE(QImage::fromData(QByteArray::fromStdString(manyScans)).isNull());
    const struct {
        const char* name;
        std::string bytes;
        int width, height;
    } cases[] = {
        {"coefficients beyond the bound", claimed, 8000, 8000},
        // Not handed to a reader without the bounds by bytes before its first marker.
        {"the same, bytes after the start", claimed.substr(0, 2) + '\x01' + claimed.substr(2), 8000, 8000},
        {"190 scans", manyScans, 64, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureBands bands(c.bytes);
        EXPECT_EQ(bands.width(), 0);
        EXPECT_FALSE(PictureBands::decodes(c.bytes));
        const auto [w, h] = PictureLimits::keptSize(c.width, c.height);
        EXPECT_FALSE(PictureBands::read(c.bytes, w, h));
        EXPECT_FALSE(Picture::fromData(c.bytes));
        EXPECT_FALSE(RTFPictureData::decode(c.bytes));
    }
}

namespace {

// The groups a reader is given in place of pictures.
class GroupReader : public RecordingReader {
public:
    struct Group {
        std::string text;
        int32_t width, height;
        bool readable;
    };
    std::vector<Group> groups;
    int64_t wanted = 1'000'000;  // pixels the reader decodes

protected:
    bool WantsPicture(int32_t width, int32_t height) override { return int64_t(width) * height <= wanted; }
    void AddPictureGroup(std::string group, int32_t width, int32_t height, bool readable) override
    {
        groups.push_back({std::move(group), width, height, readable});
    }
};

std::string hex(const std::string& bytes) { return QByteArray::fromStdString(bytes).toHex().toStdString(); }

std::string pngHeader(uint32_t width, uint32_t height)
{
    // A 1 x 1 PNG with its size made width x height (and the header's check mended).
    std::string png = encodedBytes(pattern(1, 1, QImage::Format_RGB32), "png");
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = char(width >> (24 - 8 * i));
        png[20 + i] = char(height >> (24 - 8 * i));
    }
    uint32_t crc = 0xffffffffu;
    for (size_t i = 12; i < 29; ++i) {
        crc ^= uint8_t(png[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char(crc >> (24 - 8 * i));
    return png;
}

} // namespace

TEST(RTFReaderPictures, EveryPictureWhoseSizeIsToldIsKept)
{
    const std::string good = encodedBytes(pattern(40, 30, QImage::Format_RGB32), "png");
    const struct {
        const char* name;
        std::string group;
        int64_t wanted;
        int32_t width, height;
        bool readable;
    } cases[] = {
        {"not wanted decoded", "{\\pict \\pngblip " + hex(good) + "}", 100, 40, 30, true},
        {"damaged", "{\\pict \\pngblip\\picw40\\pich30 " + hex(good.substr(0, 300)) + "}", 1'000'000, 40, 30, false},
        {"beyond the limits", "{\\pict \\pngblip " + hex(pngHeader(20000, 20000)) + "}", 1'000'000, 20000, 20000,
         false},
        // Larger than kept: held at the size kept, as it would be read.
        {"larger than kept", "{\\pict \\pngblip " + hex(pngHeader(40000, 500)) + "}", 100, 32767, 409, false},
        // A progressive JPEG beyond libjpeg's bound: at the size kept, unread.
        {"progressive beyond the bound",
         "{\\pict \\jpegblip " + hex(withClaimedSize(libjpegProgressive(64, 64, true), 8000, 8000)) + "}",
         1'000'000'000, 5792, 5792, false},
        // Data whose header cannot be read, at the size the group tells.
        {"header damaged", "{\\pict \\pngblip\\picw40\\pich30 " + hex(std::string("\x89PNX") + good.substr(4, 200)) + "}",
         1'000'000, 40, 30, false},
        {"header damaged, goal size", "{\\pict \\jpegblip\\picw40\\pich30\\picwgoal1200\\pichgoal600 41424344}",
         1'000'000, 60, 30, false},
        // A metafile, which is not drawn, at its goal size in twips.
        {"metafile", "{\\pict \\wmetafile8\\picw2000\\pich1000\\picwgoal1200\\pichgoal600 0100090000035c00}",
         1'000'000, 60, 30, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GroupReader reader;
        reader.wanted = c.wanted;
        reader.parse("{\\rtf1 a" + c.group + "b}");
        EXPECT_TRUE(reader.pictures().empty());
        ASSERT_EQ(reader.groups.size(), 1u);
        EXPECT_EQ(reader.groups[0].text, c.group);
        EXPECT_EQ(reader.groups[0].width, c.width);
        EXPECT_EQ(reader.groups[0].height, c.height);
        EXPECT_EQ(reader.groups[0].readable, c.readable);
        EXPECT_EQ(reader.plainText(), "ab");
    }
    // A \\bin count beyond the file: the group's size, as a picture that
    // cannot be read (the bytes after the word are read as RTF), and the
    // text around it.
    {
        GroupReader reader;
        reader.parse("{\\rtf1 a{\\pict\\pngblip\\picw40\\pich30\\bin999999 XYZ}b}");
        ASSERT_EQ(reader.groups.size(), 1u);
        EXPECT_EQ(reader.groups[0].width, 40);
        EXPECT_EQ(reader.groups[0].height, 30);
        EXPECT_FALSE(reader.groups[0].readable);
        EXPECT_EQ(reader.plainText(), "ab");
    }
    // Data whose size cannot be told gives nothing at all.
    GroupReader reader;
    reader.parse("{\\rtf1 a{\\pict\\pngblip 4142434445}b}");
    EXPECT_TRUE(reader.groups.empty());
}
