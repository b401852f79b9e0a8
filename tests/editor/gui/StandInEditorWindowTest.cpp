#include "editor/standin/StandInEditorWindow.h"
#include "textengine/document/FTDocument.h"

#include <QDir>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {
QImage snapWindow(QWidget* w, const QString& name)
{
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
    QDir().mkpath(dir);
    const QImage image = w->grab().toImage();
    // The result of the save is ignored, so a failed write still returns the image for the pixel
    // checks.
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}
} // namespace

TEST(StandInEditorWindow, ShowsTheScriptsFormattedTextUnderTheMenuBar)
{
    QPointer<StandInEditorWindow> window = new StandInEditorWindow;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->setRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs48 Good evening.\\par Second line.\\par}");
    QTest::qWait(100);
    EXPECT_EQ(window->shownText(), QStringLiteral("Good evening.\nSecond line.\n"));
    EXPECT_NE(window->getXML().find("FTDocument"), std::string::npos);

    const QImage image = snapWindow(window, "standin-editor");
    const int top = window->menuBar()->height();
    EXPECT_GT(top, 10);
    // Dark text pixels in the upper part of the view, none far below the two lines.
    int upper = 0, lower = 0;
    // Starting below the menu bar keeps its captions out of the counts: with a bar 22 high, rows
    // 22 to 221 are upper.
    for (int y = top; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)).lightness() < 80)
                (y < top + 200 ? upper : lower)++;
    EXPECT_GT(upper, 200);
    EXPECT_LT(lower, 20);

    // Plain text becomes paragraphs; braces and backslashes stay text.
    window->setText(U"One {two} \\three\nFour \u00e9\U0001F600");
    EXPECT_EQ(window->shownText(), QString::fromUtf8("One {two} \\three\nFour \u00e9\U0001F600"));
    window->Close();
    // Runs the event loop so that a deferred deletion can happen before the QPointer is read.
    QTest::qWait(20);
    EXPECT_TRUE(window.isNull());
}
