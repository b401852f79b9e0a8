// The text view in a real window: its picture, surround, frame and bars as
// they reach the screen, scrolling and zoom as pixels, and the doubled
// picture on a display scale of 2.

#include "app/gui/GuiSnap.h"
#include "common/FixedMetrics.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FTScrollbar.h"
#include "textengine/view/FormattedText.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QRgb rgb(Color c) { return qRgb((c.rgb >> 16) & 0xFF, (c.rgb >> 8) & 0xFF, c.rgb & 0xFF); }

// A window holding a view with both bars and three pages of 4 x 5 inches
// (288 x 360 pixels) with half-inch margins, each page starting with a line.
class ViewWindow : public ::testing::Test {
protected:
    ViewWindow()
    {
        window.resize(460, 400);
        view = new FormattedText(&window);
        view->setGeometry(10, 10, 420, 360);
        view->setDefaultFont(U"Liberation Sans");
        view->setDefaultFontSize(14);
        view->GetHorizontalScrollbar = [this] {
            hbar = new FTScrollbar(Qt::Horizontal);
            hbar->resize(100, 15);
            return hbar;
        };
        view->GetVerticalScrollbar = [this] {
            vbar = new FTScrollbar(Qt::Vertical);
            vbar->resize(15, 100);
            return vbar;
        };
        view->Open = [this] {
            auto doc = view->getDoc();
            doc->setPageSize(4, 5);
            doc->setMargins(0.5, 0.5, 0.5, 0.5);
            for (int i = 0; i < 3; ++i) {
                auto p = std::make_shared<FTParagraph>(view, doc->getParagraphCount());
                auto r = std::make_shared<FTStyleRun>(view, Text(U"Velorin scrolls the script while the talent reads every line of it"), true, -1);
                r->updateWithStyle(doc->getDefaultParagraphStyle().get());
                p->addObjectFast(r);
                p->updatePositions(true);
                doc->addParagraph(p);
                p->setPageBreak(i > 0);
                p->makeDirty();
            }
        };
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        view->updateFull();
    }

    QImage grab(const char* name) { return saveSnap(view->grab().toImage(), QString::fromLatin1(name)); }

    // Where the first page ends on a row: the first pixel right of the page
    // that is not white.
    static int pageRightEdge(const QImage& img, int y)
    {
        for (int x = 2; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                return x;
        return -1;
    }

    FixedMetricsScope metrics;
    QWidget window;
    FormattedText* view = nullptr;
    FTScrollbar* hbar = nullptr;
    FTScrollbar* vbar = nullptr;
};

TEST_F(ViewWindow, PageViewSurroundPagesTextAndFrame)
{
    ASSERT_EQ(view->getDoc()->getNumberOfPages(), 3);
    const QImage img = grab("formattedtext-pageview");
    const QRgb white = qRgb(255, 255, 255);
    // The frame, in the border colour, around the picture at (1, 1).
    EXPECT_EQ(img.pixel(0, 100), rgb(view->BorderColor));
    EXPECT_EQ(img.pixel(100, 0), rgb(view->BorderColor));
    // Right of the 288-pixel page: the surround.
    EXPECT_EQ(img.pixel(360, 200), rgb(view->BackgroundColor));
    // The page is white where no text is.
    EXPECT_EQ(img.pixel(150, 300), white);
    // Text pixels only inside the text area (36 pixels in from each edge).
    int text = 0;
    for (int y = 1; y < 1 + view->getDisplayHeight(); ++y)
        for (int x = 1; x < 1 + 288; ++x) {
            const QColor c(img.pixel(x, y));
            if (c.lightness() < 100) {
                ++text;
                EXPECT_TRUE(x >= 1 + 36 && x < 1 + 288 - 36 && y >= 1 + 36) << x << "," << y;
            }
        }
    EXPECT_GT(text, 50);
    // The bars sit along the right and bottom edges.
    EXPECT_EQ(vbar->geometry(), QRect(420 - 15, 1, 15, 360 - 15));
    EXPECT_EQ(hbar->geometry(), QRect(1, 360 - 15, 420 - 15, 15));
}

TEST_F(ViewWindow, ScrollingMovesTheContentByExactlyTheDistance)
{
    const QImage before = grab("formattedtext-before-scroll");
    view->vScrollTo(20);
    const QImage after = grab("formattedtext-scrolled-20");
    for (int y = 1; y < 200; ++y)
        for (int x = 1; x < 380; x += 7)
            ASSERT_EQ(after.pixel(x, y), before.pixel(x, y + 20)) << x << "," << y;

    // Scrolled down to the gap: page 0 ends 360 - 300 = 60 into the picture.
    view->vScrollTo(300);
    const QImage gap = grab("formattedtext-gap");
    EXPECT_NE(gap.pixel(150, 1 + 64), qRgb(255, 255, 255));
    EXPECT_EQ(gap.pixel(150, 1 + 50), qRgb(255, 255, 255));
    EXPECT_EQ(gap.pixel(150, 1 + 150), qRgb(255, 255, 255));
}

TEST_F(ViewWindow, ZoomHalvesThePageAndTheBarFollows)
{
    const int full = pageRightEdge(grab("formattedtext-zoom-1"), 300);
    view->setScale(0.5, true);
    const int half = pageRightEdge(grab("formattedtext-zoom-half"), 100);
    EXPECT_EQ(full - 1, 288);
    EXPECT_EQ(half - 1, 144);
    EXPECT_EQ(vbar->maximum(), 3 * (180 + 10) - view->getDisplayHeight());
}

TEST_F(ViewWindow, NormalViewHasNoSurround)
{
    view->setNormalViewMode();
    const QImage img = grab("formattedtext-normalview");
    EXPECT_EQ(img.pixel(360, 200), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(0, 100), rgb(view->BorderColor));
}

TEST_F(ViewWindow, HighResolutionDisplayDoublesThePicture)
{
    if (qEnvironmentVariableIntValue("VELORIN_EXPECT_SCALE") != 2)
        GTEST_SKIP() << "runs on a display scale of 2 (QT_SCALE_FACTOR=2)";
    grab("formattedtext-scale2");
    EXPECT_TRUE(view->IsHiDPT);
    EXPECT_DOUBLE_EQ(view->GetResolution(), 144.0);
    EXPECT_DOUBLE_EQ(view->getDoc()->getResolution(), 144.0);
    EXPECT_DOUBLE_EQ(view->getDisplayScale(), 2.0);
    EXPECT_EQ(view->getDisplayWidth(), 2 * (420 - 16));
    EXPECT_EQ(view->getDisplayHeight(), 2 * (360 - 16));
    std::vector<int> points;
    view->MouseDown = [&](int x, int y) {
        points = {x, y};
        return false;
    };
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 20));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(10, 20));
    EXPECT_EQ(points, (std::vector<int>{20, 40}));
}

} // namespace
