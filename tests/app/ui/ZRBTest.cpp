#include "app/ui/ZRB.h"

#include <QScreen>
#include <QWidget>
#include <climits>
#include <gtest/gtest.h>

TEST(ZRB, FormatTime)
{
    const struct {
        int seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},          {59, "00:59"},           {60, "01:00"},
        {3599, "59:59"},       {3600, "01:00:00"},      {3661, "01:01:01"},
        {360000, "100:00:00"}, {-5, "-00:05"},          {-65, "-01:05"},
        {-3661, "-01:01:01"},  {INT_MAX, "596523:14:07"}, {INT_MIN, "-596523:14:08"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZRB::FormatTime(c.seconds).toStdString(), c.text) << c.seconds;
}

TEST(ZRB, CurrentScreenEdges)
{
    // Two screens side by side, each with a 25-pixel menu bar taken off the top.
    const QList<QRect> areas{QRect(0, 25, 1000, 775), QRect(1000, 0, 800, 600)};
    const struct {
        QRect window; // its centre is what counts
        int screen;
    } cases[] = {
        {QRect(-50, 300, 100, 100), -1},   // centre x 0: the left edge is outside
        {QRect(-49, 300, 100, 100), 0},    // centre x 1
        {QRect(950, 300, 100, 100), 0},    // centre x 1000: the right edge belongs to screen 0
        {QRect(951, 300, 100, 100), 1},    // centre x 1001: screen 1
        {QRect(100, -40, 100, 100), -1},   // centre y 10: in the menu bar
        {QRect(100, -25, 100, 100), -1},   // centre y 25: the top edge is outside
        {QRect(100, 750, 100, 100), 0},    // centre y 800: the bottom edge is inside
        {QRect(100, 751, 100, 100), -1},   // below every screen
        {QRect(1700, 500, 11, 11), 1},     // centre 1705,505: fraction dropped
        {QRect(4000, 4000, 10, 10), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZRB::CurrentScreen(c.window, areas), c.screen)
            << c.window.x() << "," << c.window.y() << " " << c.window.width() << "x" << c.window.height();
    EXPECT_EQ(ZRB::CurrentScreen(QRect(10, 10, 10, 10), {}), -1);
}

TEST(ZRB, PositionOnScreen)
{
    const QList<QRect> areas{QRect(0, 25, 1000, 775), QRect(1000, 0, 800, 600)};
    const struct {
        QRect window;
        double across, down;
        std::optional<QPoint> at;
    } cases[] = {
        {QRect(100, 100, 200, 100), 0.5, 0.25, QPoint(400, 193)},   // 0.25 * 675 = 168.75, dropped
        {QRect(100, 100, 200, 100), -3, 7, QPoint(0, 700)},         // clamped: left and bottom edges
        {QRect(1100, 100, 200, 100), 1, 0, QPoint(1600, 0)},        // on the second screen
        {QRect(100, 100, 1200, 100), 0.5, 0, QPoint(-100, 25)},     // wider than the area
        {QRect(100, -80, 200, 100), 0.5, 0.5, std::nullopt},        // centre in the menu bar
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZRB::PositionOnScreen(c.window, areas, c.across, c.down), c.at) << c.across << " " << c.down;

    // A real window on the offscreen screen moves, and keeps its size.
    QWidget w;
    w.setGeometry(50, 60, 200, 100);
    const QRect before = w.geometry();
    ZRB::PositionOnScreen(&w, 0, 0);
    const auto expected = ZRB::PositionOnScreen(before, QList<QRect>{w.screen()->availableGeometry()}, 0.0, 0.0);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(w.geometry().topLeft(), *expected);
    EXPECT_EQ(w.size(), before.size());
}
