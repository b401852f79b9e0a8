// The picture tab strip without a window: hits, selection on release, and
// changes of Value from code.

#include "editor/controls/cCustomTabs.h"

#include <gtest/gtest.h>

namespace {

Picture solid(int w, int h, uint32_t rgb)
{
    Picture p(w, h);
    p.fill(Color(rgb));
    return p;
}

// A strip with tabs 90 and 120 wide (x 25-114 and 115-234) that counts its changes.
struct Strip {
    Strip(std::initializer_list<int> widths)
    {
        tabs.resize(400, 32);
        for (int w : widths)
            tabs.AddTab(solid(w, 32, 0x00FF00), solid(w, 32, 0x000000), solid(w, 32, 0x808080),
                        solid(w, 32, 0x000000));
        tabs.change = [this](cCustomTabs* sender) { changes += sender == &tabs ? 1 : 100; };
    }
    cCustomTabs tabs;
    int changes = 0;
};

TEST(TabStrip, PressHitsTabsByTheirSelectedWidth)
{
    Strip strip{90, 120};
    const std::pair<int, bool> presses[] = {{0, false},  {24, false}, {25, true},   {114, true},
                                            {115, true}, {234, true}, {235, false}, {-3, false}};
    for (const auto& [x, hit] : presses) {
        EXPECT_EQ(strip.tabs.Event_MouseDown(x, 10), hit) << x;
        EXPECT_EQ(strip.tabs.Event_MouseDown(x, -40), hit) << x << " above the strip";
    }
    EXPECT_EQ(strip.changes, 0);
    EXPECT_EQ(strip.tabs.Value(), 0);

    Strip empty{};
    for (int x : {0, 24, 25, 200})
        EXPECT_FALSE(empty.tabs.Event_MouseDown(x, 10)) << x;
}

TEST(TabStrip, ReleaseSelectsTheTabUnderIt)
{
    const struct {
        int pressX, releaseX, releaseY;
        int value, changes;
    } cases[] = {
        {30, 115, 10, 1, 1},   // pressed on one tab, released on the next
        {30, 114, 10, 0, 0},   // the selected tab: nothing changes
        {130, 24, 10, 0, 0},   // left of the tabs
        {130, 235, 10, 0, 0},  // beyond the last tab
        {130, 200, 90, 1, 1},  // below the strip still counts by x
    };
    for (const auto& c : cases) {
        Strip strip{90, 120};
        ASSERT_TRUE(strip.tabs.Event_MouseDown(c.pressX, 10));
        strip.tabs.Event_MouseUp(c.releaseX, c.releaseY);
        EXPECT_EQ(strip.tabs.Value(), c.value) << c.releaseX;
        EXPECT_EQ(strip.changes, c.changes) << c.releaseX;
    }
}

TEST(TabStrip, ValueFromCodeRaisesChangeOnlyOnAChange)
{
    Strip strip{90, 120};
    EXPECT_EQ(strip.tabs.pImage, nullptr);
    strip.tabs.setValue(0);
    EXPECT_EQ(strip.changes, 0);
    EXPECT_EQ(strip.tabs.pImage, nullptr) << "no rebuild without a change";
    strip.tabs.setValue(1);
    EXPECT_EQ(strip.changes, 1);
    ASSERT_NE(strip.tabs.pImage, nullptr);
    const Picture* built = strip.tabs.pImage.get();
    strip.tabs.setValue(1);
    EXPECT_EQ(strip.changes, 1);
    EXPECT_EQ(strip.tabs.pImage.get(), built);
    // No tab has that index: still a change, and every tab shows unselected.
    strip.tabs.setValue(7);
    EXPECT_EQ(strip.changes, 2);
    EXPECT_EQ(strip.tabs.pImage->pixel(30, 10), Color(0x808080));
    EXPECT_EQ(strip.tabs.pImage->pixel(130, 10), Color(0x808080));
    strip.tabs.setValue(-1);
    EXPECT_EQ(strip.changes, 3);
    // Adding a tab changes neither the selection nor the strip picture.
    const Picture* kept = strip.tabs.pImage.get();
    strip.tabs.AddTab(solid(50, 32, 0), solid(50, 32, 0), solid(50, 32, 0), solid(50, 32, 0));
    EXPECT_EQ(strip.tabs.Value(), -1);
    EXPECT_EQ(strip.tabs.pImage.get(), kept);
    EXPECT_EQ(strip.changes, 3);
}

} // namespace
