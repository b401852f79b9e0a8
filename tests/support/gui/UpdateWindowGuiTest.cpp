/*
 * Serves release notes from a local HTTP server, opens the update window on them and, once their
 * text has loaded, resizes the window and checks its texts, its geometry and a picture of it.
 */
#include "common/Inked.h"
#include "LocalHttpServer.h"
#include "SupportSnap.h"
#include "support/UpdateWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

} // namespace

TEST(UpdateWindowOnScreen, ShowsTheOfferAndItsNotes)
{
    LocalHttpServer server;
    server.routes["/notes.html"] = {200, "<h1>Velorin 5.1</h1><p>Smoother scrolling.</p>"};
    UpdateWindow window;
    // The window lives on the stack, so closing it must not delete it.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.Init({"5.1", server.url("/notes.html"), server.url("/install.deb"), 10, "", ""});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.web()->toPlainText().contains("Smoother"); }, 5000));
    window.resize(700, 500);
    // Lets the new size be laid out and painted before the picture is taken.
    QTest::qWait(100);
    const QImage shot = snapSupport(&window, "UpdateWindow");

    EXPECT_EQ(window.windowTitle(), "Update found");
    EXPECT_EQ(window.StaticText1()->text(), "An Update was found: 5.1");
    EXPECT_TRUE(inked(shot, window.StaticText1()->geometry()));
    // The 4-pixel inset keeps a border from counting as notes.
    EXPECT_TRUE(inked(shot, window.web()->geometry().adjusted(4, 4, -4, -4))) << "the notes show";
    // The buttons keep to the bottom right corner as the window grows.
    EXPECT_EQ(window.InstallButton()->geometry(), QRect(700 - 124, 500 - 40, 104, 20));
    // At 700 wide this spans x 460 to 564, leaving 12 pixels before Install at 576.
    EXPECT_EQ(window.CancelButton()->geometry(), QRect(700 - 240, 500 - 40, 104, 20));
    EXPECT_EQ(window.web()->geometry(), QRect(20, 46, 660, 402));
    EXPECT_TRUE(inked(shot, window.InstallButton()->geometry()));
    EXPECT_FALSE(window.bar()->isVisible());
    EXPECT_FALSE(inked(shot, QRect(20, 500 - 40, 186, 20))) << "no bar before Install";
    EXPECT_TRUE(window.InstallButton()->isDefault());
}
