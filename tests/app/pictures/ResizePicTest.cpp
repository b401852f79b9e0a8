#include "app/pictures/modGlobals.h"

#include <gtest/gtest.h>

TEST(modGlobals, ResizePicKeepsTheLandscapeOrPortraitSide)
{
    const struct {
        int w, h, reqW, reqH, outW, outH;
    } cases[] = {
        {300, 200, 100, 999, 100, 66}, // landscape: the width holds, the height follows
        {200, 300, 999, 100, 66, 100}, // portrait: the height holds
        {50, 50, 10, 20, 20, 20},      // square: the height holds, the width request has no effect
        {20, 10, 40, 5, 40, 20},       // scaled up and taller than requested: no bounding box
        {7, 3, 7, 3, 7, 3},            // same size: still a new picture
        {0, 5, 10, 10, 0, 0},          // no pixels: an empty picture
    };
    for (const auto& c : cases) {
        auto source = std::make_shared<Picture>(c.w, c.h);
        auto result = modGlobals::ResizePic(source, c.reqW, c.reqH);
        ASSERT_TRUE(result);
        EXPECT_NE(result.get(), source.get());
        EXPECT_EQ(result->width(), c.outW) << c.w << "x" << c.h << " to " << c.reqW << "," << c.reqH;
        EXPECT_EQ(result->height(), c.outH) << c.w << "x" << c.h << " to " << c.reqW << "," << c.reqH;
        EXPECT_EQ(source->width(), c.w);
    }
    EXPECT_FALSE(modGlobals::ResizePic(nullptr, 10, 10));
}

TEST(modGlobals, ResizePicIsUnsmoothedAndKeepsTheResolution)
{
    auto source = std::make_shared<Picture>(4, 2);
    source->fill(Color::fromRGB(255, 0, 0));
    source->setPixel(2, 0, Color::fromRGB(0, 0, 255));
    source->setPixel(3, 0, Color::fromRGB(0, 0, 255));
    source->setPixel(2, 1, Color::fromRGB(0, 0, 255));
    source->setPixel(3, 1, Color::fromRGB(0, 0, 255));
    QImage withDpi = source->image();
    withDpi.setDotsPerMeterX(5669); // 144 dots per inch
    withDpi.setDotsPerMeterY(5669);
    source->setImage(withDpi);

    auto result = modGlobals::ResizePic(source, 16, 0);
    ASSERT_EQ(result->width(), 16);
    ASSERT_EQ(result->height(), 8);
    // No blended colour at the border between the halves.
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(result->pixel(x, 4), x < 8 ? Color::fromRGB(255, 0, 0) : Color::fromRGB(0, 0, 255)) << x;
    EXPECT_EQ(result->image().dotsPerMeterX(), 5669);
    EXPECT_EQ(result->image().dotsPerMeterY(), 5669);
}
