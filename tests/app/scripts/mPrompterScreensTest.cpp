// Which screen holds a window and which is the other one: the centre must lie
// strictly inside a screen, later screens win, and an output that no screen
// writes keeps the caller's value.

#include "app/scripts/mPrompter.h"

#include <gtest/gtest.h>

namespace {
struct ScreensCase {
    const char* name;
    QList<QRect> screens;
    QRect window;
    int primaryIn, otherIn;
    int primary, other;
    bool found;
};

const QRect kLeft(0, 0, 1440, 900);
const QRect kRight(1440, 0, 1920, 1080);
const QRect kThird(3360, 0, 1280, 1024);

class FindScreensTable : public ::testing::TestWithParam<ScreensCase> {};

TEST_P(FindScreensTable, WritesPrimaryAndOther)
{
    const ScreensCase& c = GetParam();
    int primary = c.primaryIn;
    int other = c.otherIn;
    EXPECT_EQ(mPrompter::FindScreens(c.window, c.screens, primary, other), c.found);
    EXPECT_EQ(primary, c.primary);
    EXPECT_EQ(other, c.other);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FindScreensTable,
    ::testing::Values(
        ScreensCase{"OneScreen", {kLeft}, QRect(100, 100, 400, 300), 0, 0, 0, 0, false},
        ScreensCase{"TwoOnFirst", {kLeft, kRight}, QRect(100, 100, 400, 300), 0, 0, 0, 1, true},
        ScreensCase{"TwoOnSecond", {kLeft, kRight}, QRect(1600, 100, 400, 300), 0, 0, 1, 0, true},
        ScreensCase{"ThreeOnFirst", {kLeft, kRight, kThird}, QRect(100, 100, 400, 300), 0, 0, 0, 2, true},
        ScreensCase{"ThreeOnThird", {kLeft, kRight, kThird}, QRect(3500, 100, 400, 300), 0, 0, 2, 1, true},
        // Centre x = 1240 + 400 / 2 = 1440: on the shared edge, held by neither.
        ScreensCase{"CentreOnSharedEdge", {kLeft, kRight}, QRect(1240, 100, 400, 300), 0, 0, 0, 1, true},
        ScreensCase{"OffEveryScreen", {kLeft, kRight}, QRect(-5000, -5000, 400, 300), 7, 0, 7, 1, true},
        ScreensCase{"NoScreens", {}, QRect(0, 0, 10, 10), 3, 4, 3, 4, true}),
    [](const ::testing::TestParamInfo<ScreensCase>& info) { return std::string(info.param.name); });
} // namespace
