// Pictures read a band of rows at a time give the pixels a decoding in one
// piece gives (translucent ones laid onto white), for every kind of PNG and
// for JPEG; damaged data is told as such. The reader keeps every picture
// whose size its header tells: one it is not asked to decode, one that does
// not decode and one beyond the limits, each given as its group with the
// size and whether it reads.

#include "RecordingReader.h"
#include "common/EncodedImage.h"
#include "platform/PictureBands.h"
#include "rtf/RTFPictureData.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <cstdlib>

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
    PictureBands bands(bytes, RTFPictureData::kMaxSide, RTFPictureData::kMaxPixels);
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

// A PNG cut off inside its image data.
std::string truncated(const std::string& png) { return png.substr(0, png.size() * 2 / 3); }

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
        {"BMP", encodedBytes(pattern(37, 23, QImage::Format_RGB32), "bmp")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(PictureBands::decodes(c.bytes, RTFPictureData::kMaxSide, RTFPictureData::kMaxPixels));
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

TEST(RTFPictureDataBands, DamagedDataIsToldAndGivesNoRows)
{
    const std::string png = encodedBytes(pattern(64, 64, QImage::Format_RGB32), "png");
    std::string flipped = png;
    flipped[flipped.size() / 2] ^= 0x55;  // a byte of the image data, whose check then fails
    for (const std::string& bytes : {truncated(png), flipped, std::string("not a picture")}) {
        EXPECT_FALSE(PictureBands::decodes(bytes, RTFPictureData::kMaxSide, RTFPictureData::kMaxPixels));
        bool failed = false;
        readBands(bytes, 8, failed);
        PictureBands bands(bytes, RTFPictureData::kMaxSide, RTFPictureData::kMaxPixels);
        EXPECT_TRUE(failed || bands.width() == 0);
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
        {"damaged", "{\\pict \\pngblip\\picw40\\pich30 " + hex(truncated(good)) + "}", 1'000'000, 40, 30, false},
        {"beyond the limits", "{\\pict \\pngblip " + hex(pngHeader(20000, 20000)) + "}", 1'000'000, 20000, 20000,
         false},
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
    // Data whose size cannot be told gives nothing at all.
    GroupReader reader;
    reader.parse("{\\rtf1 a{\\pict\\pngblip 4142434445}b}");
    EXPECT_TRUE(reader.groups.empty());
}
