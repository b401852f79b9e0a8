// Which screen holds a window and which is the other one.

#include "prompter/screens/mPrompterScreens.h"

#include <gtest/gtest.h>

// Runs a table of window and screen layouts through FindScreens, which takes the two screen
// indexes in and out: each row seeds them, makes the call, then compares the return value and both
// indexes with what is expected.
TEST(mPrompterScreensTest, FindScreensOnTablesOfScreens)
{
    const std::vector<QRect> one = {QRect(0, 0, 1440, 900)};
    const std::vector<QRect> two = {QRect(0, 0, 1440, 900), QRect(1440, 0, 1920, 1080)};
    // The screens adjoin without a gap (1440 + 1920 = 3360), and the expected indexes are
    // positions in this list.
    const std::vector<QRect> three = {QRect(0, 0, 1440, 900), QRect(1440, 0, 1920, 1080), QRect(3360, 0, 1280, 1024)};
    struct Row {
        const char* what;
        std::vector<QRect> screens;
        QRect window;
        // Seeds such as 9 match no screen here, so one that comes back unchanged shows the index
        // was not written.
        int32_t primaryIn, otherIn;
        int32_t primary, other;
        bool result;
    };
    // Of several screens not holding the window's centre, the last is the other one: with three, a
    // window on 0 gives 2, on 2 gives 1.
    const std::vector<Row> rows = {
        {"one screen", one, QRect(100, 100, 600, 400), 0, 0, 0, 0, false},
        {"one screen, other kept", one, QRect(100, 100, 600, 400), 5, 7, 0, 7, true},
        {"two, on the first", two, QRect(100, 100, 600, 400), 0, 0, 0, 1, true},
        {"two, on the second", two, QRect(2000, 100, 600, 400), 0, 0, 1, 0, true},
        {"three, on the first", three, QRect(100, 100, 600, 400), 0, 0, 0, 2, true},
        {"three, on the third", three, QRect(3500, 100, 600, 400), 0, 0, 2, 1, true},
        // Centre (1440, 300) on the shared edge: no screen holds it.
        {"centre on the shared edge", two, QRect(1140, 100, 600, 400), 9, 0, 9, 1, true},
        {"centre on the top edge", two, QRect(100, -200, 600, 400), 9, 0, 9, 1, true},
        {"off every screen", two, QRect(-5000, -5000, 600, 400), 9, 0, 9, 1, true},
    };
    for (const Row& row : rows) {
        // Copies, because the call writes to them and the row is const.
        int32_t primary = row.primaryIn;
        int32_t other = row.otherIn;
        EXPECT_EQ(mPrompter::FindScreens(row.window, row.screens, primary, other), row.result) << row.what;
        EXPECT_EQ(primary, row.primary) << row.what;
        EXPECT_EQ(other, row.other) << row.what;
    }
    // Offscreen nothing paces a swap: the OpenGL windows leave their
    // surfaces' swap interval alone.
    EXPECT_FALSE(mPrompter::SurfacesWaitForTheDisplay());
}
