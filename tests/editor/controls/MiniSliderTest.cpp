// The mini speed slider's arithmetic and its value, without a window: thumb
// positions and values over a 200-pixel track with a 20-pixel thumb, the drag
// area's strict edges, a track not wider than its thumb, and ValueChanged
// from code on the slider and its container.

#include "editor/controls/ccMiniSlider.h"
#include "editor/controls/clsMiniPrompterSlider.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<Picture> filled(int w, int h, uint32_t rgb)
{
    auto p = std::make_shared<Picture>(w, h);
    p->fill(Color(rgb));
    return p;
}

TEST(MiniSlider, ThumbPositionsAndValuesFollowThePictures)
{
    clsMiniPrompterSlider slider;
    slider.resize(300, 50);
    slider.setPictures(filled(200, 10, 0x808080), filled(20, 16, 0x0000FF), filled(20, 16, 0xFF0000));
    EXPECT_EQ(slider.trackTop(), 20);
    const std::pair<double, int> positions[] = {{-5, 20}, {0, 110}, {5, 200}, {2.5, 155}, {-7, -16}, {6, 218}};
    for (const auto& [value, x] : positions)
        EXPECT_EQ(slider.XPositionFromValue(value), x) << value;
    const std::pair<int, double> values[] = {{20, -5}, {110, 0}, {200, 5}, {155, 2.5}, {-50, -5}, {380, 5}, {21, -5 + 10.0 / 180}};
    for (const auto& [x, value] : values)
        EXPECT_DOUBLE_EQ(slider.ValueFromXPosition(x), value) << x;

    const struct {
        int x, y;
        bool inside;
    } points[] = {{-99, 25, true}, {-100, 25, false}, {399, 25, true}, {400, 25, false},
                  {150, 0, false}, {150, 1, true},    {150, 49, true}, {150, 50, false}};
    for (const auto& p : points)
        EXPECT_EQ(slider.DragAreaContainsPoint(p.x, p.y), p.inside) << p.x << "," << p.y;

    // A track as tall as the slider or taller sits at the top.
    slider.setPictures(filled(200, 60, 0x808080), nullptr, nullptr);
    EXPECT_EQ(slider.trackTop(), 0);
}

TEST(MiniSlider, TrackNotWiderThanItsThumbDividesByOne)
{
    clsMiniPrompterSlider slider;
    slider.setPictures(filled(20, 10, 0x808080), filled(20, 16, 0x0000FF), nullptr);
    EXPECT_EQ(slider.XPositionFromValue(5), 21);
    EXPECT_DOUBLE_EQ(slider.ValueFromXPosition(21), 5);
    EXPECT_DOUBLE_EQ(slider.ValueFromXPosition(20), -5);
}

TEST(MiniSlider, ValueFromCodeRaisesOnlyForAChange)
{
    ccMiniSlider container;
    clsMiniPrompterSlider* slider = container.clsMiniPrompterSlider1();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->objectName(), QStringLiteral("clsMiniPrompterSlider1"));
    EXPECT_EQ(slider->geometry(), QRect(0, 0, 300, 50));
    EXPECT_DOUBLE_EQ(slider->Minimum(), -5);
    EXPECT_DOUBLE_EQ(slider->Maximum(), 5);
    int changes = 0;
    container.ValueChanged = [&] { ++changes; };
    container.setValue(0);
    EXPECT_EQ(changes, 0);
    container.setValue(3.25);
    EXPECT_EQ(changes, 1);
    EXPECT_DOUBLE_EQ(container.Value(), 3.25);
    // Out of range: kept as given.
    container.setValue(9);
    EXPECT_EQ(changes, 2);
    EXPECT_DOUBLE_EQ(slider->Value(), 9);
    // The slider fills the container at any size.
    container.show();
    container.resize(420, 60);
    EXPECT_EQ(slider->geometry(), QRect(0, 0, 420, 60));
}

} // namespace
