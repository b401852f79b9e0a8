#include "LocalHttpServer.h"
#include "ModalScript.h"
#include "app/settings/ZRB_Preferences.h"
#include "support/SupportEntry.h"
#include "support/UpdateWindow.h"
#include "support/UpdaterEngine.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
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

// The program's own path with a feed host whose name never resolves: the
// check returns at once, the event loop keeps running, and the answer is the
// time-out's message.
TEST(SupportEntryPoints, AFeedHostThatNeverResolvesDoesNotFreezeTheWindow)
{
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "no_proxy"})
        qunsetenv(name);
    ZRB_Preferences::setStringValue("UpdateFeedURL", "https://updates.held.test/downloads/velorin5/appcast.xml");
    UpdaterEngine& engine = UpdaterEngine::shared();
    QStringList asked;
    engine.lookUpHost = [&](const QString& host, QObject*, std::function<void(bool)>) { asked << host; };
    engine.lookupTimeoutMs = 1500;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);

    ModalScript script({[](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), "No Internet connection available.");
        ModalScript::press(box, "OK");
    }});
    SupportEntry::HandleCheckForUpdates(true);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(engine.isFetching());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "no wait cursor while the user works";
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.done() == 1; }, 10000));
    EXPECT_GE(ticks, 10);

    // The quiet check at start-up the same way, without a word.
    engine.setSecondLaunchFlag(true);
    ZRB_Preferences::setBooleanValue("CheckUpdatesAtStartup", true);
    SupportEntry::HandleCheckForUpdates(false);
    EXPECT_TRUE(engine.isFetching());
    ticks = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.isFetching(); }, 10000));
    EXPECT_GE(ticks, 10);
    EXPECT_EQ(asked, QStringList(2, "updates.held.test"));

    engine.lookUpHost = nullptr;
    engine.lookupTimeoutMs = 10000;
    ZRB_Preferences::Reset();
}
