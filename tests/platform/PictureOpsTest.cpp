/*
 * Checks the operations on whole pictures: copying to packed bytes, mirroring, copying a corner
 * and scaling. Most tests start from a picture whose colours follow from the position, run one
 * operation and compare the result pixel by pixel with where each pixel should have come from.
 * Sizes are odd or unequal on purpose, so that row padding or swapped axes would show.
 */
#include "platform/draw/PictureOps.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Every pixel gets its own colour from its position, so a misplaced row or
// column shows.
Picture pattern(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, Color::fromRGB(x * 20 + 1, y * 30 + 2, (x + y) * 7 + 3));
    return p;
}

} // namespace

TEST(PictureOps, PackedRGBOfOddSizesHasNoRowGap)
{
    // None of these widths gives a row of 3-byte pixels that is a multiple of 4 (3, 9, 15 and 21
    // bytes), so padding carried over from aligned rows would shift the second row.
    for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {5, 3}, {7, 4}}) {
        const Picture p = pattern(w, h);
        const std::size_t size = static_cast<std::size_t>(w * h * 3);
        std::vector<std::uint8_t> block(size + 4, 0xEE); // guard bytes after the block
        ASSERT_TRUE(PictureOps::CopyRGBtoMemoryblock(p, block.data(), size));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // In the 3x2 picture, pixel (2, 1) starts at (1 * 3 + 2) * 3 = 15.
                const std::size_t at = static_cast<std::size_t>((y * w + x) * 3);
                const Color c = p.pixel(x, y);
                EXPECT_EQ(block[at], c.red()) << w << "x" << h << " at " << x << "," << y;
                EXPECT_EQ(block[at + 1], c.green());
                EXPECT_EQ(block[at + 2], c.blue());
            }
        for (std::size_t i = size; i < block.size(); ++i)
            EXPECT_EQ(block[i], 0xEE) << "written past the block";
        // One byte too few is refused.
        EXPECT_FALSE(PictureOps::CopyRGBtoMemoryblock(p, block.data(), size - 1));
    }
}

TEST(PictureOps, MirroringInPlaceKeepsThePixelBuffer)
{
    const Picture original = pattern(5, 3);
    struct Case {
        void (*op)(Picture&);
        bool h, v;
    } cases[] = {{PictureOps::HMirrorPicture, true, false},
                 {PictureOps::VMirrorPicture, false, true},
                 {PictureOps::MirrorPicture, true, true}};
    for (const Case& c : cases) {
        Picture p = pattern(5, 3);
        // constBits() doesn't detach; bits() could itself make the copy this test looks for.
        const uchar* before = p.image().constBits();
        c.op(p);
        EXPECT_EQ(p.image().constBits(), before) << "a second buffer was made";
        // With width 5, column 0 comes from 4 and the middle column 2 stays.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(p.pixel(x, y), original.pixel(c.h ? 4 - x : x, c.v ? 2 - y : y));
    }
}

TEST(PictureOps, CopyPixelFastCopiesTheTopLeftCorner)
{
    const Picture source = pattern(6, 5);
    Picture dest(4, 3);
    dest.fill(Color::fromRGB(9, 9, 9));
    ASSERT_TRUE(PictureOps::CopyPixelFast(dest, source, 4, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dest.pixel(x, y), source.pixel(x, y));
    // A rectangle larger than either picture is cut, never read or written past.
    Picture small(2, 2);
    // Cutting the rectangle still counts as success; only the empty source below fails.
    EXPECT_TRUE(PictureOps::CopyPixelFast(small, source, 100, 100));
    EXPECT_EQ(small.pixel(1, 1), source.pixel(1, 1));
    EXPECT_FALSE(PictureOps::CopyPixelFast(small, Picture(), 2, 2));
}

TEST(PictureOps, ScaleIsUnsmoothedAndLeavesTheSource)
{
    Picture p(2, 1);
    p.setPixel(0, 0, Color::fromRGB(255, 0, 0));
    p.setPixel(1, 0, Color::fromRGB(0, 0, 255));
    // Each source pixel becomes four columns with a hard edge between 3 and 4; smoothing would mix
    // red and blue there.
    const Picture big = PictureOps::Scale(p, 8, 3);
    ASSERT_EQ(big.width(), 8);
    ASSERT_EQ(big.height(), 3);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(big.pixel(x, 1), x < 4 ? Color::fromRGB(255, 0, 0) : Color::fromRGB(0, 0, 255)) << x;
    EXPECT_EQ(p.width(), 2);
}
