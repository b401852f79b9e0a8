/*
 * Checks the shadow picture that GraphicsStuff builds from a source picture, a colour, a blur
 * width and an opacity in percent, and the scaling factor that modHiDPT reports for a graphics or
 * a widget. The shadow tests read single pixels or the bounding box that coverage computes.
 * Color's alpha counts transparency, 0 being opaque and 255 invisible, so 255 - alpha gives the
 * opacity.
 */
#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "textengine/core/GraphicsStuff.h"
#include "textengine/core/modHiDPT.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A source picture holding an opaque block of w x h pixels.
Picture block(int w, int h)
{
    Picture p(w, h);
    p.fill(Color(0x000000));
    return p;
}

// Bounding box of the pixels whose opacity exceeds the threshold (0..255, Qt's scale).
QRect coverage(const Picture& p, int threshold)
{
    // Starts as a null rectangle, which united() ignores, so the result stays empty when no pixel
    // passes. QRect's right() and bottom() are inclusive: a box from 0 that is 50 wide ends at 49.
    QRect box;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (255 - p.pixel(x, y).alpha > threshold)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

} // namespace

TEST(FTDropShadow, SizeAndPlaceOfTheShadow)
{
    // The blur widens the picture on both sides: 40 + 2 * 5 = 50 and 20 + 2 * 5 = 30.
    const Picture shadow = GraphicsStuff::GetPictureShadow(block(40, 20), Color(0xFF0000), 5.0, 100.0f);
    EXPECT_EQ(shadow.width(), 50);
    EXPECT_EQ(shadow.height(), 30);
    // The solid core lies at (5, 5); the soft edge spreads at most 5 pixels
    // and is fainter the further out it lies.
    const Color centre = shadow.pixel(25, 15);
    EXPECT_EQ(centre.alpha, 0);
    EXPECT_EQ(centre.red(), 255);
    EXPECT_EQ(centre.green(), 0);
    const QRect any = coverage(shadow, 0);
    EXPECT_GE(any.left(), 0);
    EXPECT_LE(any.right(), 49);
    // A symmetric blur falls to half its density at the edge of the source, so this box finds the
    // unblurred block again: 5 to 5 + 40 - 1 = 44 across, 5 to 5 + 20 - 1 = 24 down.
    const QRect half = coverage(shadow, 127);
    EXPECT_NEAR(half.left(), 5, 1);
    EXPECT_NEAR(half.top(), 5, 1);
    EXPECT_NEAR(half.right(), 44, 1);
    EXPECT_NEAR(half.bottom(), 24, 1);
    EXPECT_LT(255 - shadow.pixel(1, 15).alpha, 255 - shadow.pixel(4, 15).alpha);
    EXPECT_LT(255 - shadow.pixel(4, 15).alpha, 255 - shadow.pixel(8, 15).alpha);

    const Picture fractional = GraphicsStuff::GetPictureShadow(block(10, 10), Color(0), 2.5, 100.0f);
    EXPECT_EQ(fractional.width(), 15);
    EXPECT_EQ(fractional.height(), 15);
}

TEST(FTDropShadow, WithoutBlurTheShadowIsTheSourceShapeInTheShadowColour)
{
    Picture source(40, 20);
    for (int y = 5; y < 15; ++y)
        for (int x = 10; x < 30; ++x)
            source.setPixel(x, y, Color(0x00FF00));
    // Without blur no margin is added, so shadow and source share their coordinates.
    const Picture shadow = GraphicsStuff::GetPictureShadow(source, Color(0x0000FF), 0.0, 100.0f);
    ASSERT_EQ(shadow.width(), 40);
    ASSERT_EQ(shadow.height(), 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 5 && y < 15;
            const Color c = shadow.pixel(x, y);
            ASSERT_EQ(c.alpha, inside ? 0 : 255) << x << "," << y;
            if (inside) {
                ASSERT_EQ(c.rgb, 0x0000FFu);
            }
        }
    }
}

TEST(FTDropShadow, OpacityScalesTheAlpha)
{
    const Picture none = GraphicsStuff::GetPictureShadow(block(20, 10), Color(0x000000), 3.0, 0.0f);
    // Even an invisible shadow keeps its full size, 20 + 2 * 3 by 10 + 2 * 3.
    EXPECT_EQ(none.width(), 26);
    EXPECT_EQ(none.height(), 16);
    EXPECT_TRUE(coverage(none, 0).isEmpty());

    const Picture forty = GraphicsStuff::GetPictureShadow(block(20, 10), Color(0x000000), 0.0, 40.0f);
    // 40 percent of 255 is 102.
    EXPECT_NEAR(255 - forty.pixel(10, 5).alpha, 102, 1);

    // A half-transparent source gives a half as dense shadow.
    Picture half(20, 10);
    half.fill(Color(0x000000, 128));
    const Picture faint = GraphicsStuff::GetPictureShadow(half, Color(0x000000), 0.0, 100.0f);
    EXPECT_NEAR(255 - faint.pixel(10, 5).alpha, 127, 2);

    // Out-of-range opacities are held to 0..100.
    const Picture full = GraphicsStuff::GetPictureShadow(block(20, 10), Color(0x000000), 0.0, 250.0f);
    EXPECT_EQ(full.pixel(10, 5).alpha, 0);
}

TEST(FTDropShadow, DisplayScalingFollowsTheDevicePixelRatio)
{
    EXPECT_TRUE(modHiDPT::MacOS10_7_Or_Better());
    Picture plain(10, 10);
    EXPECT_FLOAT_EQ(modHiDPT::ScalingFactor(plain.graphics()), 1.0f);

    QImage doubled(20, 20, QImage::Format_ARGB32_Premultiplied);
    // Two pixels of the image now stand for one logical unit.
    doubled.setDevicePixelRatio(2.0);
    Graphics onDoubled(&doubled);
    EXPECT_FLOAT_EQ(modHiDPT::ScalingFactor(onDoubled), 2.0f);

    QWidget window;
    // The widget's ratio depends on the screen the test runs on, so no fixed number can be
    // expected.
    EXPECT_FLOAT_EQ(modHiDPT::ScalingFactor(&window), static_cast<float>(window.devicePixelRatioF()));
    EXPECT_FLOAT_EQ(modHiDPT::ScalingFactor(static_cast<const QWidget*>(nullptr)), 1.0f);
}
