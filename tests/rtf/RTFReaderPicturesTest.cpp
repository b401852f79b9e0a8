// Picture groups: PNG and JPEG data, the \shppict / \nonshppict pair, the
// pictures of shapes, metafile data, damaged hex and sizes beyond the limits.

#include "RecordingReader.h"
#include "common/EncodedImage.h"
#include "rtf/RTFPictureData.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Builds small images in memory, writes them into RTF as hex or raw bytes and checks which
// pictures the reader gives back. Sizes serve as identity: the tests tell pictures apart by width
// or height. The plain text is compared as well, since a picture shows there as U+FFFC and a
// dropped one must leave no mark. The last two tests call RTFPictureData directly for its hex
// reading and size limits.
std::string toHex(std::string_view bytes, size_t lineLength = 64)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Without the cast, a byte above 127 could be negative where char is signed, and the shift
        // would give an index outside the digits.
        const auto b = static_cast<unsigned char>(bytes[i]);
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
        // lineLength counts hex digits, two per byte, so 64 breaks the line after every 32 bytes.
        // Zero means no breaks; otherwise it must be at least 2, as the halved value is a divisor.
        if (lineLength && (i + 1) % (lineLength / 2) == 0)
            out += "\r\n";
    }
    return out;
}

QImage solid(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

std::string pngHex(int width = 3, int height = 2, QColor color = Qt::red)
{
    return toHex(encodedBytes(solid(width, height, color), "PNG"));
}

TEST(RTFReaderPictures, PngSpreadOverLines)
{
    // The declared sizes differ from the real 3 by 2 on purpose, to show that they have no effect
    // on a PNG.
    auto reader = readRTF("{\\rtf1 a{\\pict\\pngblip\\picw10\\pich10\\picwgoal600\\pichgoal600\r\n" + pngHex() + "}b}");
    EXPECT_EQ(reader->plainText(), "a\uFFFC" "b");
    const auto pictures = reader->pictures();
    ASSERT_EQ(pictures.size(), 1u);
    // PNG and JPEG keep their own pixel size.
    EXPECT_EQ(pictures[0].width(), 3);
    EXPECT_EQ(pictures[0].height(), 2);
    EXPECT_EQ(pictures[0].pixel(1, 1).rgb, Colors::Red.rgb);
}

TEST(RTFReaderPictures, Jpeg)
{
    auto reader = readRTF("{\\rtf1{\\pict\\jpegblip " + toHex(encodedBytes(solid(8, 4, Qt::blue), "JPEG")) + "}}");
    const auto pictures = reader->pictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].width(), 8);
    EXPECT_EQ(pictures[0].height(), 4);
    // JPEG is lossy, so the colour is compared with a margin and not exactly.
    EXPECT_GT(pictures[0].pixel(4, 2).blue(), 200);
}

TEST(RTFReaderPictures, ShapePictureAndItsAlternativeGiveOnePicture)
{
    // The groups between \pict and the data hold a name and an id made of hex digits. Neither may
    // reach the text, and the id must not be mixed into the picture bytes, or the PNG would no
    // longer decode.
    const std::string rtf = "{\\rtf1 x{\\*\\shppict{\\pict{\\*\\picprop\\shplid1025{\\sp{\\sn wzName}{\\sv Picture 1}}}"
                            "\\picscalex100\\picscaley100\\pngblip\\bliptag-1{\\*\\blipuid 0123abcd}"
                            + pngHex() + "}}{\\nonshppict{\\pict\\picw3\\pich2\\wmetafile8 0100090000 0300}}y}";
    auto reader = readRTF(rtf);
    EXPECT_EQ(reader->plainText(), "x\uFFFCy");
    ASSERT_EQ(reader->pictures().size(), 1u);
    EXPECT_EQ(reader->pictures()[0].width(), 3);
}

TEST(RTFReaderPictures, ShapePictureWithoutInnerGroups)
{
    auto reader = readRTF("{\\rtf1{\\*\\shppict{\\pict\\pngblip " + pngHex() + "}}}");
    EXPECT_EQ(reader->pictures().size(), 1u);
}

TEST(RTFReaderPictures, PictureInsideAFieldResult)
{
    // The field is no hyperlink, but its result is read like any other. The metafile alternative
    // adds no second picture.
    auto reader = readRTF("{\\rtf1{\\field{\\*\\fldinst INCLUDEPICTURE \"a.png\"}{\\fldrslt{\\*\\shppict{\\pict\\pngblip "
                          + pngHex() + "}}{\\nonshppict{\\pict\\wmetafile8 01000900}}}}}");
    EXPECT_EQ(reader->pictures().size(), 1u);
}

// A shape holds its picture among its properties ("pib"), a text box its text
// ("\\shptxt"); its result group draws the same shape again for readers that
// know no shapes.
TEST(RTFReaderPictures, AShapeGivesItsPictureOrItsTextOnce)
{
    // Red is 3 wide and blue is 5 wide, so the list of widths in each case tells which picture was
    // taken and in what order.
    const std::string red = pngHex(3, 2, Qt::red);
    const std::string blue = pngHex(5, 5, Qt::blue);
    const auto property = [](const std::string& name, const std::string& value) {
        return "{\\sp{\\sn " + name + "}{\\sv " + value + "}}";
    };
    // The picture that a shape should show in the cases below, stored as its "pib" property.
    const std::string frame = property("pib", "{\\pict\\pngblip\\picw3\\pich2 " + red + "}");
    struct Case {
        const char* what;
        std::string rtf;
        std::string text;
        std::vector<int> widths;   // of the pictures, in order
    };
    // A "pib" picture that decodes wins over "fillBlip" and over the result group, whose \par
    // marks are dropped with it. The result is used when "pib" fails to decode, which gives width
    // 5 instead of 3. The last case shows that this choice starts afresh for each shape: a picture
    // found in the first must not suppress the one in the second.
    const Case cases[] = {
        {"a picture in the text, as LibreOffice writes it: a shape in a field, with a fill picture",
         "{\\rtf1 a{\\field{\\*\\fldinst SHAPE }{\\fldrslt{\\shp{\\*\\shpinst\\shpleft0\\shptop-476"
             + property("shapeType", "75") + frame + property("fillBlip", "{\\pict\\pngblip " + blue + "}")
             + property("wzName", "Image1") + "}}}} b}",
         "a\uFFFC b", {3}},
        {"a floating picture, as Word writes it: its result a metafile between paragraph marks",
         "{\\rtf1 x{\\shp{\\*\\shpinst\\shpleft0\\shptop0" + property("shapeType", "75") + frame
             + "}{\\shprslt\\par\\pard\\plain{\\pict\\picw3\\pich2\\wmetafile8 0100090000 0300}\\par}}y}",
         "x\uFFFCy", {3}},
        {"a result that shows the picture once more",
         "{\\rtf1 x{\\shp{\\*\\shpinst" + frame + "}{\\shprslt{\\pict\\pngblip " + blue + "}}}y}",
         "x\uFFFCy", {3}},
        {"a text box: its text, where the shape stands, and not its result's copy",
         "{\\rtf1 x{\\shp{\\*\\shpinst" + property("shapeType", "202")
             + "{\\shptxt inside}}{\\shprslt{\\pict\\pngblip " + blue + "} inside}}y}",
         "xinsidey", {}},
        {"a text box in the text, as LibreOffice writes it: no result at all",
         "{\\rtf1 a{\\field{\\*\\fldinst SHAPE }{\\fldrslt{\\shp{\\*\\shpinst" + property("shapeType", "202")
             + "{\\shptxt\\pard\\plain{\\b Boxed} words\\par}}}}} b}",
         "aBoxed words\n b", {}},
        {"a frame picture that does not decode: the result's picture stands in",
         "{\\rtf1 x{\\shp{\\*\\shpinst" + property("pib", "{\\pict\\pngblip 0011223344}")
             + "}{\\shprslt{\\pict\\pngblip " + blue + "}}}y}",
         "x\uFFFCy", {5}},
        {"two shapes in a row, each with its picture",
         "{\\rtf1 {\\shp{\\*\\shpinst" + frame + "}{\\shprslt\\par}}{\\shp{\\*\\shpinst"
             + property("pib", "{\\pict\\pngblip " + blue + "}") + "}{\\shprslt\\par}}}",
         "\uFFFC\uFFFC", {3, 5}},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, as all of them share the same checks.
        SCOPED_TRACE(c.what);
        auto reader = readRTF(c.rtf);
        EXPECT_EQ(reader->plainText(), c.text);
        std::vector<int> widths;
        for (const auto& picture : reader->pictures())
            widths.push_back(picture.width());
        EXPECT_EQ(widths, c.widths);
    }
}

TEST(RTFReaderPictures, MetafileDataGivesNothing)
{
    auto reader = readRTF("{\\rtf1 a{\\pict\\wmetafile8\\picw10\\pich10 010009000003}b}");
    // Not even a U+FFFC may remain where the picture was dropped.
    EXPECT_EQ(reader->plainText(), "ab");
    EXPECT_TRUE(reader->pictures().empty());
}

TEST(RTFReaderPictures, UndecodableDataGivesNothing)
{
    // The hex itself is valid, but the bytes it gives are not a PNG.
    auto reader = readRTF("{\\rtf1 a{\\pict\\pngblip 4142434445}b}");
    EXPECT_EQ(reader->plainText(), "ab");
}

TEST(RTFReaderPictures, OddLengthAndJunkHexStillReadAndTheTextGoesOn)
{
    std::string hex = pngHex();
    // Position 10 falls between two bytes, inside the eight-byte PNG signature. If the junk added
    // or shifted even one digit pair, the signature would be wrong and no picture would come out.
    hex.insert(10, " zz\t");
    // The extra "7" leaves half a byte at the end, which is dropped.
    auto reader = readRTF("{\\rtf1{\\pict\\pngblip " + hex + "7}after}");
    EXPECT_EQ(reader->plainText(), "\uFFFC" "after");
    ASSERT_EQ(reader->pictures().size(), 1u);
    EXPECT_EQ(reader->pictures()[0].width(), 3);
}

TEST(RTFReaderPictures, RawBinaryData)
{
    const std::string png = encodedBytes(solid(2, 5, Qt::green), "PNG");
    // Raw image bytes may include braces, backslashes and zeros, so the reader has to go by the
    // \bin count and not look for a closing brace. The one space after the number is a delimiter
    // and is not counted.
    auto reader = readRTF("{\\rtf1{\\pict\\pngblip\\bin" + std::to_string(png.size()) + " " + png + "}z}");
    EXPECT_EQ(reader->plainText(), "\uFFFCz");
    ASSERT_EQ(reader->pictures().size(), 1u);
    EXPECT_EQ(reader->pictures()[0].height(), 5);
}

TEST(RTFReaderPictures, UnnamedFormatIsScaledToItsGoalSize)
{
    // With no format word such as \pngblip, the declared size applies. Goal sizes are divided by
    // 20 to get pixels, so 200 by 100 gives 10 by 5. The second picture has no goal, and its \picw
    // and \pich are taken as pixels unchanged.
    auto reader = readRTF("{\\rtf1{\\pict\\picwgoal200\\pichgoal100 " + pngHex(4, 4) + "}"
                          "{\\pict\\picw6\\pich3 " + pngHex(4, 4) + "}}");
    const auto pictures = reader->pictures();
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].width(), 10);
    EXPECT_EQ(pictures[0].height(), 5);
    EXPECT_EQ(pictures[1].width(), 6);
    EXPECT_EQ(pictures[1].height(), 3);
}

TEST(RTFReaderPictures, TargetSizesBeyondTheLimitsAreNotUsed)
{
    // A goal of 2147483647 would still be over 107 million pixels a side after the division by 20.
    // In all three cases the declared size is ignored and the picture stays at its own 4 by 4, so
    // a bad size does not cost the picture.
    auto reader = readRTF("{\\rtf1{\\pict\\picwgoal2147483647\\pichgoal2147483647 " + pngHex(4, 4) + "}"
                          "{\\pict\\picw100000\\pich100000 " + pngHex(4, 4) + "}"
                          "{\\pict\\picw-5\\pich7 " + pngHex(4, 4) + "}}");
    const auto pictures = reader->pictures();
    ASSERT_EQ(pictures.size(), 3u);
    for (const Picture& p : pictures) {
        EXPECT_EQ(p.width(), 4);
        EXPECT_EQ(p.height(), 4);
    }
}

// A PNG whose header claims a size far beyond the limits (with a valid CRC),
// followed by no image data worth the name.
std::string hugePngHeader(uint32_t width, uint32_t height)
{
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // These pieces are built with explicit lengths because some contain zero bytes, at which a
    // plain C string would end.
    std::string chunk("IHDR", 4);
    // PNG stores numbers with the highest byte first.
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk.push_back(static_cast<char>((v >> shift) & 0xFF));
    chunk += std::string("\x08\x06\x00\x00\x00", 5);
    // The CRC covers the chunk's type and data but not its length, so the length is put in front
    // only after the CRC is computed. The 0x0d there is 13: two four-byte sizes and the five bytes
    // added above.
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : chunk) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    png += std::string("\x00\x00\x00\x0d", 4) + chunk;
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back(static_cast<char>((crc >> shift) & 0xFF));
    png += std::string("\x00\x00\x00\x00IEND\xae\x42\x60\x82", 12);
    return png;
}

TEST(RTFReaderPictures, ImageSizeIsCheckedBeforeDecoding)
{
    // That is 3,600,000,000 pixels, or more than 14 GB at four bytes each, so the size has to be
    // refused from the header, before any memory is taken for the image.
    const std::string huge = hugePngHeader(60000, 60000);
    EXPECT_FALSE(RTFPictureData::decode(huge));
    // Just 20,000 pixels in total: here it is the length of one side that is too much.
    EXPECT_FALSE(RTFPictureData::decode(hugePngHeader(20000, 1)));
    auto reader = readRTF("{\\rtf1 a{\\pict\\pngblip " + toHex(huge) + "}b}");
    EXPECT_EQ(reader->plainText(), "ab");
}

TEST(RTFReaderPictures, HiddenOrCutOffPicturesGiveNothing)
{
    // Hidden text set by \v reaches into the inner picture group; in the next check it is set in
    // the picture's own group.
    EXPECT_TRUE(readRTF("{\\rtf1{\\v{\\pict\\pngblip " + pngHex() + "}}}")->pictures().empty());
    EXPECT_TRUE(readRTF("{\\rtf1{\\v\\pict\\pngblip " + pngHex() + "}}")->pictures().empty());
    EXPECT_TRUE(readRTF("{\\rtf1{\\field{\\*\\fldinst{\\pict\\pngblip " + pngHex() + "}}}}")->pictures().empty());
    // The data is complete but the group is never closed, and a picture is given only once its
    // group ends. Text is different: what was read before the cut is kept.
    EXPECT_TRUE(readRTF("{\\rtf1 a{\\pict\\pngblip " + pngHex())->pictures().empty());
}

TEST(RTFPictureData, HexToBytes)
{
    EXPECT_EQ(RTFPictureData::hexToBytes("4a4B"), "JK");
    // Characters that are no hex digits are skipped, and digits pair up across them: 4a, 4B and a
    // single 7, which is dropped.
    EXPECT_EQ(RTFPictureData::hexToBytes("4 a\r\n4-B7"), "JK");
    EXPECT_EQ(RTFPictureData::hexToBytes(""), "");
    EXPECT_EQ(RTFPictureData::hexToBytes("f"), "");
    EXPECT_EQ(RTFPictureData::hexToBytes("zz"), "");
}

TEST(RTFPictureData, SizeLimits)
{
    EXPECT_TRUE(RTFPictureData::sizeAllowed(1, 1));
    EXPECT_TRUE(RTFPictureData::sizeAllowed(RTFPictureData::kMaxSide, 100));
    EXPECT_FALSE(RTFPictureData::sizeAllowed(RTFPictureData::kMaxSide + 1, 1));
    // Each side is allowed by itself, as the check with 100 shows, so the total area must have a
    // limit of its own.
    EXPECT_FALSE(RTFPictureData::sizeAllowed(RTFPictureData::kMaxSide, RTFPictureData::kMaxSide));
    EXPECT_FALSE(RTFPictureData::sizeAllowed(0, 5));
    EXPECT_FALSE(RTFPictureData::sizeAllowed(-3, 5));
}

} // namespace
