// The test server of the two-screen programs: Qt must see an operator and a
// talent monitor of different sizes side by side, and a window placed by a
// screen's geometry must land on that screen.

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

TEST(TwoScreens, QtSeesTwoMonitorsSideBySide)
{
    const auto screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 800));
    QRect talent;
    for (QScreen* screen : screens)
        if (screen != QGuiApplication::primaryScreen())
            talent = screen->geometry();
    EXPECT_EQ(talent, QRect(1280, 0, 1024, 768));
}

TEST(TwoScreens, AFramelessWindowCoversTheScreenItIsPlacedOn)
{
    QScreen* other = nullptr;
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            other = screen;
    ASSERT_NE(other, nullptr);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(other->geometry());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.screen(), other);
    EXPECT_EQ(window.geometry(), other->geometry());
}
