// Where a windowed prompter opens: the kept place and size put wholly on
// one screen's free area.

#include "prompter/screens/PrompterWindowPlace.h"

#include <gtest/gtest.h>

// Feeds wanted window rectangles and lists of free screen areas to the placing function and
// compares the result with a table. Size is settled first, then the window is moved by the least
// distance that brings it inside the area it overlaps most. With no overlap the first area in the
// list is used.
TEST(PrompterWindowPlaceTest, FitPutsTheWindowWhollyOnOneFreeArea)
{
    const QList<QRect> one = {QRect(0, 0, 1920, 1050)};
    // The main screen, and a second one to its right, taller and lower.
    const QList<QRect> two = {QRect(0, 0, 1920, 1050), QRect(1920, 100, 1280, 1024)};
    // The minimum wins over the area: 600 x 40 wanted on a 400 x 300 screen becomes 550 x 64 at
    // left 0, running past the right edge.
    const QSize minimum(550, 64);
    struct Row {
        const char* what;
        QList<QRect> areas;
        QRect wanted;
        // What the frame adds to the window's size. With 30 px of height, a 466 px window can
        // start no lower than 1050 - 30 - 466 = 554.
        QSize extra;
        QRect fitted;
    };
    const Row rows[] = {
        {"inside stays", one, QRect(300, 200, 700, 500), QSize(0, 0), QRect(300, 200, 700, 500)},
        {"touching the edges stays", one, QRect(0, 0, 1920, 1050), QSize(0, 0), QRect(0, 0, 1920, 1050)},
        {"17 px below the bottom edge comes up", one, QRect(1302, 601, 618, 466), QSize(0, 0), QRect(1302, 584, 618, 466)},
        {"past the right edge comes left", one, QRect(1500, 100, 618, 466), QSize(0, 0), QRect(1302, 100, 618, 466)},
        {"above and left comes down and right", one, QRect(-40, -10, 618, 466), QSize(0, 0), QRect(0, 0, 618, 466)},
        {"the frame counts", one, QRect(100, 600, 618, 466), QSize(2, 30), QRect(100, 554, 618, 466)},
        {"larger than the area shrinks", one, QRect(-100, -50, 2500, 1500), QSize(0, 0), QRect(0, 0, 1920, 1050)},
        {"larger with its frame shrinks by the frame", one, QRect(0, 0, 2500, 1500), QSize(2, 30),
         QRect(0, 0, 1918, 1020)},
        {"never below the smallest size", {QRect(0, 0, 400, 300)}, QRect(50, 50, 600, 40), QSize(0, 0),
         QRect(0, 50, 550, 64)},
        {"off every screen goes to the main one", two, QRect(9000, 9000, 618, 466), QSize(0, 0), QRect(1302, 584, 618, 466)},
        {"mostly on the second stays there", two, QRect(1800, 900, 700, 400), QSize(0, 0), QRect(1920, 724, 700, 400)},
        {"mostly on the first stays there", two, QRect(1500, 50, 700, 400), QSize(0, 0), QRect(1220, 50, 700, 400)},
    };
    for (const Row& r : rows)
        EXPECT_EQ(PrompterWindowPlace::Fit(r.wanted, r.areas, minimum, r.extra), r.fitted) << r.what;
    // With no area to fit into, the rectangle comes back untouched, not even raised to the minimum
    // size.
    EXPECT_EQ(PrompterWindowPlace::Fit(QRect(5, 6, 7, 8), {}, minimum), QRect(5, 6, 7, 8)) << "no screen";
}
