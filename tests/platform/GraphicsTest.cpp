/*
 * Checks drawing and text measuring through the Graphics that a Picture hands out, then the
 * Picture's own pixels. Each test draws or measures on a small picture and reads the result back.
 * Alpha runs from opaque to 255 for fully transparent, so an untouched pixel reads 255.
 */
#include "common/FixedMetrics.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"

#include <gtest/gtest.h>

TEST(Graphics, FixedMetricsAreKnown)
{
    FixedMetricsScope fixed;
    Picture pic(1, 1);
    Graphics& g = pic.graphics();
    g.setTextSize(12);
    EXPECT_EQ(g.textAscent(), 9);
    EXPECT_EQ(g.textHeight(), 15);
    // At size 12 a character is 6 wide here, so four give 4 * 6 = 24.
    EXPECT_DOUBLE_EQ(g.stringWidth(U"abcd"), 24.0);
    EXPECT_DOUBLE_EQ(g.stringWidth(U"\U0001F600"), 6.0);  // one code point, one character
}

TEST(Graphics, RealFontsGrowWithSizeAndFace)
{
    Picture pic(1, 1);
    Graphics& g = pic.graphics();
    g.setTextFont(QStringLiteral("Liberation Sans"));
    g.setTextSize(12);
    const double w12 = g.stringWidth(U"Hello world");
    const int h12 = g.textHeight();
    g.setTextSize(24);
    // Twice the size need only give over 1.8 times the width, since real advances may not scale
    // exactly.
    EXPECT_GT(g.stringWidth(U"Hello world"), w12 * 1.8);
    EXPECT_GT(g.textHeight(), h12);
    EXPECT_GT(g.textAscent(), 0);
    g.setBold(true);
    const double bold = g.stringWidth(U"Hello world");
    g.setBold(false);
    EXPECT_GT(bold, g.stringWidth(U"Hello world"));
    EXPECT_EQ(g.stringWidth(U""), 0.0);
}

TEST(Graphics, DrawsRectanglesLinesAndStrings)
{
    Picture pic(20, 20);
    Graphics& g = pic.graphics();
    g.setForeColor(Color(0xFF0000));
    g.fillRect(2, 2, 4, 4);
    EXPECT_EQ(pic.pixel(3, 3), Color(0xFF0000));
    EXPECT_EQ(pic.pixel(7, 7).alpha, 255);  // untouched pixels stay transparent

    // A horizontal line with pen height 2 covers both rows, ends included.
    g.setForeColor(Color(0x0000FF));
    g.setPenHeight(2);
    g.drawLine(10, 10, 15, 10);
    EXPECT_EQ(pic.pixel(10, 10), Color(0x0000FF));
    EXPECT_EQ(pic.pixel(15, 11), Color(0x0000FF));
    EXPECT_EQ(pic.pixel(15, 12).alpha, 255);

    Picture text(60, 30);
    text.graphics().setTextSize(20);
    text.graphics().drawString(U"Hi", 2, 20);
    // Partly covered edge pixels count too, as their alpha is also below 255.
    int inked = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            inked += text.pixel(x, y).alpha < 255;
    EXPECT_GT(inked, 10);
}

TEST(Picture, PngRoundTripScalingAndMirroring)
{
    Picture pic(4, 2);
    pic.setPixel(0, 0, Color(0x123456));
    const auto back = Picture::fromPNG(pic.toPNG());
    // Stops here on an empty result, which the lines below would dereference.
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width(), 4);
    EXPECT_EQ(back->pixel(0, 0), Color(0x123456));
    EXPECT_EQ(back->pixel(1, 0).alpha, 255);

    // Column 0 of 4 lands in column 4 - 1 - 0 = 3.
    EXPECT_EQ(pic.mirrored(true, false).pixel(3, 0), Color(0x123456));
    EXPECT_EQ(pic.mirrored(false, true).pixel(0, 1), Color(0x123456));
    const Picture big = pic.scaled(8, 4, false);
    EXPECT_EQ(big.width(), 8);
    // Doubled, pixel (0, 0) fills (0, 0) to (1, 1); its far corner must keep the exact colour,
    // unblended.
    EXPECT_EQ(big.pixel(1, 1), Color(0x123456));

    EXPECT_FALSE(Picture::fromPNG("not a png").has_value());

    // A copy does not follow later drawing on the original.
    Picture copy = pic;
    pic.graphics().setForeColor(Colors::Red);
    pic.graphics().fillRect(0, 0, 4, 2);
    EXPECT_EQ(copy.pixel(0, 0), Color(0x123456));
    EXPECT_EQ(pic.pixel(0, 0), Colors::Red);
}
