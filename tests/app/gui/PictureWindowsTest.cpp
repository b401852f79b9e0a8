#include "GuiSnap.h"
#include "app/about/winAbout.h"
#include "app/about/winSplash.h"
#include "app/about/winSupport.h"
#include "app/pictures/ZRB_Resources.h"
#include "app/ui/EventCanvas.h"
#include "app/ui/ZRB.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QImage shown(QWidget* w, const QString& name)
{
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::qWait(50);
    return snap(w, name);
}

// The picture's pixels are dark navy at the top left (about, splash) or
// light (support); a window without its picture would show the plain
// window background there.
bool isDark(QColor c) { return c.lightness() < 80; }

} // namespace

TEST(PictureWindows, AboutTakesThePicturesSizeAndIsOnlyOnce)
{
    QPointer<winAbout> about = winAbout::instance();
    winAbout::showWindow();
    const QImage image = shown(about, "about");
    EXPECT_EQ(about->size(), QSize(489, 310));
    EXPECT_EQ(about->canvas()->geometry(), QRect(0, 0, 489, 270));
    EXPECT_EQ(about->lblCopyright()->geometry(), QRect(166, 49, 202, 20));
    EXPECT_TRUE(about->windowTitle().startsWith(QStringLiteral("About Velorin ")));
    EXPECT_TRUE(about->lblCopyright()->text().contains(QStringLiteral("2026 Mirovane, Inc.")));
    EXPECT_EQ(about->lblCopyright()->palette().color(QPalette::WindowText), QColor(0xB6, 0xB7, 0xB8));
    EXPECT_LE(about->lblCopyright()->fontMetrics().horizontalAdvance(about->lblCopyright()->text()),
              about->lblCopyright()->width());
    EXPECT_TRUE(isDark(image.pixelColor(5, 5)));
    // The strip below the canvas stays the window's own background.
    EXPECT_FALSE(isDark(image.pixelColor(5, 300)));
    // Placed a quarter of the way down the free height, centred across.
    const QRect free = about->screen()->availableGeometry();
    EXPECT_NEAR(about->frameGeometry().center().x(), free.center().x(), 2);

    // A second request brings the same window.
    winAbout::showWindow();
    EXPECT_EQ(winAbout::instance(), about.data());
    about->close();
    QTest::qWait(20);
    EXPECT_TRUE(about.isNull());
    QPointer<winAbout> fresh = winAbout::instance();
    EXPECT_NE(fresh, nullptr);
    delete fresh;
}

TEST(PictureWindows, SupportShowsTheNameOnItsPicture)
{
    QPointer<winSupport> support = winSupport::instance();
    winSupport::showWindow();
    const QImage image = shown(support, "support");
    EXPECT_EQ(support->size(), QSize(489, 260));
    EXPECT_EQ(support->windowTitle(), QStringLiteral("Support"));
    EXPECT_EQ(support->lblName()->text(), QStringLiteral("Velorin 5.0.10"));
    EXPECT_TRUE(support->lblName()->font().bold());
    // Black letters of the name stand on the light picture.
    bool black = false;
    for (int x = 153; x < 153 + 120 && !black; ++x)
        for (int y = 30; y < 50; ++y)
            if (image.pixelColor(x, y).lightness() < 60)
                black = true;
    EXPECT_TRUE(black);
    EXPECT_FALSE(isDark(image.pixelColor(3, 3)));
    support->close();
}

TEST(PictureWindows, SplashClosesOnItsTimer)
{
    QPointer<winSplash> splash = new winSplash;
    EXPECT_EQ(splash->tmrClose().period(), 3000);
    QElapsedTimer clock;
    clock.start();
    QImage image;
    QTimer::singleShot(0, [&] {
        image = shown(splash, "splash");
        EXPECT_EQ(splash->size(), QSize(511, 317));
        EXPECT_EQ(splash->tmrClose().mode(), Timer::Mode::Single);
        // The copyright line keeps its distance from the right and bottom edges.
        EXPECT_EQ(splash->lblCopyright()->geometry(), QRect(511 - 33 - 189, 317 - 19 - 20, 189, 20));
        EXPECT_TRUE(splash->isModal());
        // Shorten the wait; the timer's action is what closes the window.
        splash->tmrClose().setPeriod(100);
    });
    splash->showModal();
    EXPECT_TRUE(splash.isNull() || !splash->isVisible());
    QTest::qWait(10);
    EXPECT_TRUE(splash.isNull());
    EXPECT_TRUE(isDark(image.pixelColor(5, 5)));
    // The grey copyright text shows at the bottom right.
    bool grey = false;
    for (int x = 289; x < 289 + 189 && !grey; ++x)
        for (int y = 278; y < 298; ++y)
            if (image.pixelColor(x, y).lightness() > 140)
                grey = true;
    EXPECT_TRUE(grey);
}

TEST(PictureWindows, SplashClosesOnAPressAndItsTimerNeverFires)
{
    QPointer<winSplash> splash = new winSplash;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(splash));
        QTest::mousePress(splash->canvas(), Qt::LeftButton, {}, QPoint(100, 100));
    });
    QElapsedTimer clock;
    clock.start();
    splash->showModal();
    EXPECT_LT(clock.elapsed(), 2500);
    QTest::qWait(10);
    EXPECT_TRUE(splash.isNull());
}

TEST(PictureWindows, WithoutItsPictureTheSplashKeepsItsDesignSizeAndLine)
{
    QTemporaryDir empty;
    const QString root = ZRB_Resources::resourceRoot();
    ZRB_Resources::setResourceRoot(empty.path());
    QPointer<winSplash> splash = new winSplash;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(splash));
        EXPECT_EQ(splash->picture(), nullptr);
        EXPECT_EQ(splash->size(), QSize(601, 392));
        EXPECT_EQ(splash->lblCopyright()->geometry(), QRect(379, 353, 189, 20));
        EXPECT_TRUE(splash->lblCopyright()->isVisible());
        snap(splash, "splash-without-picture");
        splash->tmrClose().setPeriod(50);
    });
    splash->showModal();
    ZRB_Resources::setResourceRoot(root);
    QTest::qWait(10);
    EXPECT_TRUE(splash.isNull());
}

// Where the placing rule puts the about window and the splash on a screen
// whose free area starts at (0, 23) and measures 1441 x 870.
TEST(PictureWindows, PlacedAcrossTheMiddleAndAQuarterDown)
{
    const QList<QRect> free{QRect(0, 23, 1441, 870)};
    EXPECT_EQ(ZRB::PositionOnScreen(QRect(100, 100, 489, 310), free, 0.5, 0.25), QPoint(476, 163));
    EXPECT_EQ(ZRB::PositionOnScreen(QRect(100, 100, 511, 317), free, 0.5, 0.25), QPoint(465, 161));
    // A window whose centre lies on no screen stays where it is.
    EXPECT_EQ(ZRB::PositionOnScreen(QRect(5000, 5000, 489, 310), free, 0.5, 0.25), std::nullopt);
}
