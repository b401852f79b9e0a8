#include "LocalHttpServer.h"
#include "ModalScript.h"
#include "app/settings/ZRB_Preferences.h"
#include "support/SupportEntry.h"
#include "support/UpdateWindow.h"

#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QByteArray entryFeed(const char* version)
{
    return QByteArray("<rss><channel><language>en</language><item><description>http://127.0.0.1:1/n</description>"
                      "<enclosure sparkle:version=\"") +
           version + "\" urlWin32=\"http://127.0.0.1:1/p.deb\" lengthWin32=\"10\"/></item></channel></rss>";
}

} // namespace

// The program's own path: the shared engine with its message boxes and the
// shared update window.
TEST(SupportEntryPoints, TheUserAsksForAnUpdateCheck)
{
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "no_proxy"})
        qunsetenv(name);
    QCoreApplication::setApplicationVersion("5.0.10");
    LocalHttpServer server;
    server.routes["/appcast.xml"] = {200, entryFeed("5.0.10")};
    ZRB_Preferences::setStringValue("UpdateFeedURL", server.url("/appcast.xml").toStdString());

    ModalScript script({[](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), "You have the current version.");
        ModalScript::press(box, "OK");
    }});
    const QString when = SupportEntry::HandleCheckForUpdates(true);
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(when).hasMatch()) << when.toStdString();
    EXPECT_EQ(ZRB_Preferences::StringValue("SoftwareUpdateLastCheck", ""), when.toStdString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.done() == 1; }, 10000));

    server.routes["/appcast.xml"] = {200, entryFeed("5.1")};
    SupportEntry::HandleCheckForUpdates(true);
    ASSERT_TRUE(QTest::qWaitFor([] { return UpdateWindow::shared()->isVisible(); }, 10000));
    EXPECT_EQ(UpdateWindow::shared()->StaticText1()->text(), "An Update was found: 5.1");
    UpdateWindow::shared()->close();
    ZRB_Preferences::Reset();
}
