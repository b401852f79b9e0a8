/*
 * Checks the conversions between values and their RTF forms: bytes and hexadecimal digits, inches
 * and twips, colours and dictionary keys, pictures and encoded images. Inverse functions are run
 * against each other over wide ranges and also against fixed values, because two matching mistakes
 * would cancel out in a round trip alone. Input that cannot be converted is covered as well, and
 * is expected to give a defined result instead of an exception.
 */
#include "rtf/RTFUtilities.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

using namespace RTFUtilities;

namespace {
// Builds binary strings from numbers, since a std::string made from a literal would end at the
// first zero byte. Values are meant to lie between 0 and 255.
std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}
} // namespace

TEST(RTFUtilitiesHex, BinaryToHexUsesTwoUpperCaseDigitsPerByte)
{
    EXPECT_EQ(binaryToHex(bytes({0, 10, 255})), "000AFF");
    EXPECT_EQ(binaryToHex(""), "");
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    const std::string hex = binaryToHex(all);
    ASSERT_EQ(hex.size(), 512u);
    EXPECT_EQ(hex.substr(0, 6), "000102");
    // Byte 253 starts at digit 2 * 253 = 506, so this is the tail for the last three bytes.
    EXPECT_EQ(hex.substr(506), "FDFEFF");
    EXPECT_EQ(hexToBinary(hex), all);
}

TEST(RTFUtilitiesHex, HexToBinaryReadsEitherCaseAndToleratesJunk)
{
    // Each pair of characters gives one byte from the digits before the first invalid one. "4G"
    // therefore gives 4 and not 0x40, while "G4" gives 0 because nothing valid comes first.
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"4a4B", bytes({74, 75})},
        {"", ""},
        {"FG", bytes({15})},
        {"4G", bytes({4})},
        {"G4", bytes({0})},
        {"  ", bytes({0})},
        // Odd length: the unpaired digit is dropped instead of failing.
        {"4a4", bytes({74})},
        {"F", ""},
        {"\xff\x80zz", bytes({0, 0})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hexToBinary(c.in), c.out) << "input \"" << c.in << "\"";
}

TEST(RTFUtilitiesUnits, TwipsAndInchesRoundTripWithoutDrift)
{
    EXPECT_EQ(inchesToTWIPS(1.0), 1440);
    EXPECT_EQ(inchesToTWIPS(0.5), 720);
    EXPECT_EQ(inchesToTWIPS(-0.5), -720);
    // 0.35 * 1440 is 503.99999999999994 in floating point: rounded, not cut.
    EXPECT_EQ(inchesToTWIPS(0.35), 504);
    // Rounding has to be symmetric: -503.99... goes to -504, just as its positive counterpart goes
    // to 504.
    EXPECT_EQ(inchesToTWIPS(-0.35), -504);
    EXPECT_DOUBLE_EQ(TWIPSToInches(1440), 1.0);
    EXPECT_DOUBLE_EQ(TWIPSToInches(720), 0.5);

    // Whole twips must survive the trip through floating point. Cutting off the fraction would
    // lose a twip wherever the product lands just below a whole number.
    for (int32_t t = -20000; t <= 20000; ++t)
        ASSERT_EQ(inchesToTWIPS(TWIPSToInches(t)), t) << t;
    for (int i = 0; i <= 1000; ++i) {
        const double inches = i * 0.01;
        // Rounding happens once: a length already brought to whole twips does not move again, and
        // it lies at most half a twip from where it started.
        ASSERT_EQ(inchesToTWIPS(TWIPSToInches(inchesToTWIPS(inches))), inchesToTWIPS(inches));
        ASSERT_NEAR(TWIPSToInches(inchesToTWIPS(inches)), inches, 0.5 / 1440.0);
    }
}

TEST(RTFUtilitiesUnits, OutOfRangeInchesAreClamped)
{
    // The product exceeds 32 bits, so the limits are returned. NaN compares false with any limit
    // and needs a result of its own, zero.
    EXPECT_EQ(inchesToTWIPS(1e12), INT32_MAX);
    EXPECT_EQ(inchesToTWIPS(-1e12), INT32_MIN);
    EXPECT_EQ(inchesToTWIPS(std::nan("")), 0);
}

TEST(RTFUtilitiesColor, ColorKeyIsDecimalComponentsWithSingleBlanks)
{
    EXPECT_EQ(colorToString(Colors::Black), "0 0 0");
    EXPECT_EQ(colorToString(Colors::White), "255 255 255");
    EXPECT_EQ(colorToString(Color::fromRGB(255, 128, 0)), "255 128 0");
    // The fourth component leaves no trace in the key.
    EXPECT_EQ(colorToString(Color::fromRGB(1, 20, 3, 100)), "1 20 3");
}

TEST(RTFUtilitiesPicture, ConvertPNGWritesOnePictureGroupThatDecodesBack)
{
    // Two pixels of different colours reveal swapped positions as well as swapped colour channels.
    Picture pic(2, 1);
    pic.setPixel(0, 0, Color::fromRGB(255, 0, 0));
    pic.setPixel(1, 0, Color::fromRGB(0, 0, 255));
    const std::string png = pictureToPNGString(pic);
    ASSERT_FALSE(png.empty());

    const std::string group = convertPNG(pic);
    const std::string head = "{\\pict \\pngblip \\picw2 \\pich1 ";
    ASSERT_EQ(group.substr(0, head.size()), head);
    // Sixteen digits are the eight signature bytes that begin a PNG stream.
    EXPECT_EQ(group.substr(head.size(), 16), "89504E470D0A1A0A");
    EXPECT_EQ(group.back(), '}');
    // The head has 30 characters and the closing brace is one more; each image byte takes two
    // digits.
    EXPECT_EQ(group.size(), 31 + 2 * png.size());
    EXPECT_EQ(group.find('\n'), std::string::npos);

    // Takes off the head and the closing brace, leaving the digits alone.
    const std::string hex = group.substr(head.size(), group.size() - head.size() - 1);
    const auto back = PNGStringToPicture(hexToBinary(hex));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width(), 2);
    EXPECT_EQ(back->height(), 1);
    EXPECT_EQ(back->pixel(0, 0).rgb, Color::fromRGB(255, 0, 0).rgb);
    EXPECT_EQ(back->pixel(1, 0).rgb, Color::fromRGB(0, 0, 255).rgb);
}

TEST(RTFUtilitiesPicture, NoPictureAndUndecodableBytes)
{
    // A picture without content gives an empty string and not an empty \pict group, so a caller
    // can test for it.
    EXPECT_EQ(pictureToPNGString(Picture()), "");
    EXPECT_EQ(convertPNG(Picture()), "");
    EXPECT_FALSE(PNGStringToPicture("not an image").has_value());
    EXPECT_FALSE(JPEGStringToPicture("").has_value());
    // The start of a valid signature is not enough to count as a picture.
    EXPECT_FALSE(stringToPicture(bytes({0x89, 'P', 'N', 'G'})).has_value());
}

TEST(RTFUtilitiesPicture, DecodersIgnoreTheFormatInTheirName)
{
    Picture pic(3, 2);
    pic.fill(Color::fromRGB(0, 128, 0));
    QByteArray jpeg;
    {
        // The inner scope ends the buffer's use of the byte array before the bytes are read.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(pic.image().save(&buffer, "JPG"));
    }
    // The length is passed along because image data may contain zero bytes. Only dimensions are
    // compared, as JPEG does not keep pixels exactly.
    const auto viaPng = PNGStringToPicture(std::string(jpeg.constData(), size_t(jpeg.size())));
    ASSERT_TRUE(viaPng.has_value());
    EXPECT_EQ(viaPng->width(), 3);
    const auto viaJpeg = JPEGStringToPicture(pictureToPNGString(pic));
    ASSERT_TRUE(viaJpeg.has_value());
    EXPECT_EQ(viaJpeg->height(), 2);
}
