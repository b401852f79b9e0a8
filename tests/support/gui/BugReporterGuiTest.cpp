/*
 * Shows the error report window for real, types a description, takes a picture and cancels. The
 * picture is then compared with the expected layout, and the icon with its canvas drawn
 * separately. Since askToSend returns only when the window is done, the steps on the open window
 * run from a timer started beforehand.
 */
#include "common/Inked.h"
#include "SupportSnap.h"
#include "platform/draw/Canvas.h"
#include "support/ZRB_winBugReporter.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(BugReporterOnScreen, AsksForADescription)
{
    ZRB_winBugReporter window;
    window.sCompanyName = "Mirovane, Inc.";
    window.sProductName = "Velorin 5.0.10";
    window.sEmailAddress = "bugs@velorin.test";
    bool opened = false;
    // Stands in for opening the address: it notes the call and reports success, so no mail program
    // or browser starts.
    window.openUrl = [&](const QUrl&) { return opened = true; };
    QImage shot;
    QTimer::singleShot(0, &window, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.userDescription()->setPlainText("I pressed Play.");
        // Lets the typed text be painted before the picture is taken.
        QTest::qWait(50);
        shot = snapSupport(&window, "BugReporter");
        window.cancelButton()->click();
    });
    window.askToSend("Summary", "Place", "stack");
    // Stays null if the timer's steps stopped early, because an ASSERT inside the lambda leaves
    // only the lambda.
    ASSERT_FALSE(shot.isNull());
    EXPECT_FALSE(opened) << "Cancel sends nothing";
    EXPECT_EQ(window.windowTitle(), "Report This Error");
    EXPECT_EQ(shot.size(), QSize(480, 288));
    EXPECT_EQ(shot.pixel(470, 5), qRgb(255, 255, 255)) << "white background";
    EXPECT_TRUE(inked(shot, QRect(20, 20, 64, 64))) << "the caution icon";
    // The icon is the canvas's own painting, on the window's white: the
    // canvas drawn alone over nothing shows the same pixels.
    ASSERT_NE(window.iconCanvas(), nullptr);
    EXPECT_EQ(window.iconCanvas()->geometry(), QRect(20, 20, 64, 64));
    EXPECT_EQ(window.iconCanvas()->focusPolicy(), Qt::NoFocus);
    QImage alone(64, 64, QImage::Format_ARGB32_Premultiplied);
    alone.fill(Qt::white);
    // DrawChildren without DrawWindowBackground leaves the canvas's background unpainted, so the
    // white comes from the fill above.
    window.iconCanvas()->render(&alone, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(alone.convertToFormat(QImage::Format_RGB32), shot.copy(20, 20, 64, 64).convertToFormat(QImage::Format_RGB32));
    // The last pixel of the 64 by 64 icon area, which starts at 20, 20.
    EXPECT_EQ(shot.pixel(20 + 63, 20 + 63) , qRgb(255, 255, 255)) << "a transparent canvas: white around the icon";
    EXPECT_TRUE(inked(shot, QRect(96, 20, 364, 64))) << "the message";
    EXPECT_TRUE(window.stMessage()->text().startsWith("Velorin 5.0.10 has encountered a serious error."));
    EXPECT_TRUE(inked(shot, QRect(24, 126, 200, 20))) << "the typed description";
    // Ends at 460 and 268, which leaves 20 pixels to the right and below in the window of 480 by
    // 288.
    EXPECT_EQ(window.okButton()->geometry(), QRect(320, 248, 140, 20));
    EXPECT_TRUE(window.okButton()->isDefault());
    EXPECT_TRUE(inked(shot, window.okButton()->geometry()));
}
