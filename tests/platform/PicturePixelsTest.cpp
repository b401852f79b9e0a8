/*
 * Checks how a picture exchanges pixels and encoded data with the outside: 32-bit values with
 * alpha in the top byte go in and come out row by row, drawing shows up in them, and the size can
 * be read from the start of a PNG.
 */
#include "platform/draw/Color.h"
#include "platform/draw/Picture.h"

#include <gtest/gtest.h>

// Straight pixels survive a trip through the premultiplied picture, opaque
// ones exactly and half-transparent ones within the rounding of one step.
TEST(PicturePixels, StraightPixelsRoundTrip)
{
    const std::vector<uint32_t> pixels = {0xff102030u, 0x80ff8000u, 0x00000000u,
                                          0xffffffffu, 0x40204060u, 0xff000000u};
    const Picture picture = Picture::fromPixels(3, 2, pixels);
    ASSERT_EQ(picture.width(), 3);
    ASSERT_EQ(picture.height(), 2);
    const std::vector<uint32_t> back = picture.pixels();
    ASSERT_EQ(back.size(), pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Alpha comes back exact for each pixel; a fully transparent one has its colour left
        // unchecked, since premultiplying by 0 wipes it out.
        const uint32_t alpha = pixels[i] >> 24;
        EXPECT_EQ(back[i] >> 24, alpha) << i;
        if (alpha == 0xff) {
            EXPECT_EQ(back[i], pixels[i]) << i;
        } else if (alpha > 0) {
            for (int shift : {0, 8, 16}) {
                const int a = int((pixels[i] >> shift) & 0xff);
                const int b = int((back[i] >> shift) & 0xff);
                // The lower the alpha, the fewer steps a premultiplied channel has: alpha 128
                // allows a difference of 255 / 128 + 1 = 2, alpha 64 allows 4.
                EXPECT_NEAR(a, b, 255 / int(alpha) + 1) << i;
            }
        }
    }
    // Row by row from the top: the pixel (1, 1) is the fifth.
    EXPECT_EQ(picture.pixel(0, 1), Color(0xffffff));
    EXPECT_EQ(picture.pixel(2, 0), Color(0, 255));
}

TEST(PicturePixels, DrawingShowsInThePixels)
{
    Picture picture(4, 4);
    picture.graphics().setForeColor(Color(0xff0000));
    picture.graphics().fillRect(0, 0, 2, 4);
    const std::vector<uint32_t> pixels = picture.pixels();
    // The rectangle covers columns 0 and 1; column 3 was not drawn on and stays transparent.
    EXPECT_EQ(pixels[0], 0xffff0000u);
    EXPECT_EQ(pixels[3], 0x00000000u);
}

TEST(PicturePixels, TooFewPixelsGiveATransparentPicture)
{
    const Picture picture = Picture::fromPixels(2, 2, {0xffffffffu});
    ASSERT_EQ(picture.width(), 2);
    // Even the one pixel that was given is not used.
    EXPECT_EQ(picture.pixels(), std::vector<uint32_t>(4, 0));
    EXPECT_TRUE(Picture::fromPixels(0, 3, {}).pixels().empty());
}

TEST(PicturePixels, SizeOfDataReadsTheHeaderWithoutDecoding)
{
    const std::string png = Picture(7, 5).toPNG();
    // Everything before the pixel data: nothing to decode.
    const size_t pixelData = png.find("IDAT");
    ASSERT_NE(pixelData, std::string::npos);
    // The 4 keeps the "IDAT" tag itself and drops what follows it.
    const std::string header = png.substr(0, pixelData + 4);
    ASSERT_TRUE(Picture::sizeOfData(header));
    EXPECT_EQ(*Picture::sizeOfData(header), std::make_pair(7, 5));
    // The same bytes that give a size don't give a picture.
    EXPECT_FALSE(Picture::fromData(header));
    const auto size = Picture::sizeOfData(png);
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, std::make_pair(7, 5));
    EXPECT_FALSE(Picture::sizeOfData("not a picture"));
    EXPECT_FALSE(Picture::sizeOfData(""));
}
