// The update check at start-up on a busy disk: the disk is played by this
// program's own fdatasync and fsync (Qt's file writes call them through the
// dynamic linker, and the executable's definitions come first), which hold
// each sync until the GUI thread's event loop has ticked a few times. A
// sync on the GUI thread could never see those ticks: it is counted.

#include "LocalHttpServer.h"
#include "common/HeldSyncs.h"
#include "support/UpdaterEngine.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

struct SlowDisk {
    std::atomic<bool> on{false};
    std::thread::id guiThread;
    std::atomic<int> ticks{0};            // of the GUI thread's event loop
    std::atomic<int> guiThreadSyncs{0};   // syncs called on the GUI thread
    std::atomic<int> heldSyncs{0};        // syncs held elsewhere until the loop ticked
    std::atomic<int> unreleasedSyncs{0};  // held ones the loop never released
};
SlowDisk slowDisk;

constexpr int kTicksPerSync = 5;

} // namespace

void holdSync()
{
    if (!slowDisk.on)
        return;
    if (std::this_thread::get_id() == slowDisk.guiThread) {
        ++slowDisk.guiThreadSyncs;
        return;
    }
    // Released by the GUI thread's ticks, not by a clock; the bound only
    // ends a test whose loop stands still.
    const int from = slowDisk.ticks;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (slowDisk.ticks < from + kTicksPerSync) {
        if (std::chrono::steady_clock::now() > giveUp) {
            ++slowDisk.unreleasedSyncs;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ++slowDisk.heldSyncs;
}

TEST(UpdateCheckOnASlowDisk, TheCheckAtStartUpWritesItsValuesWithoutHoldingTheEventLoop)
{
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "no_proxy"})
        qunsetenv(name);
    QTemporaryDir folder;
    LocalHttpServer server;
    LocalHttpServer::Response feed;
    feed.body = "<rss><channel><language>en</language><item><description>http://127.0.0.1:1/n</description>"
                "<enclosure sparkle:version=\"5.1\" urlWin32=\"http://127.0.0.1:1/p.deb\" lengthWin32=\"10\"/>"
                "</item></channel></rss>";
    server.routes["/appcast.xml"] = feed;
    std::vector<UpdateOffer> offers;
    {
        UpdaterEngine engine;
        engine.storedValuesPath = folder.filePath("updates.ini");
        engine.shortVersion = "5.0.10";
        engine.showMessage = [](const QString& message) { ADD_FAILURE() << message.toStdString(); };
        engine.offerUpdate = [&](const UpdateOffer& offer) { offers.push_back(offer); };
        // Not the first start after installation: the quiet check runs.
        QSettings(engine.storedValuesPath, QSettings::IniFormat).setValue("SecondLaunchFlag", "true");

        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [] { ++slowDisk.ticks; });
        ticker.start(10);
        slowDisk.guiThread = std::this_thread::get_id();
        slowDisk.on = true;

        // As the program's start-up runs it: quiet, from the settings' feed.
        engine.Init(server.url("/appcast.xml"), true, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.isFetching(); }, 120000));
        ASSERT_EQ(offers.size(), 1u);
        // The values read back at once, their writes held or not.
        EXPECT_TRUE(engine.SecondLaunchFlag());
        EXPECT_EQ(engine.LastUpdateVersion(), "5.1");
        // The writes end once the loop has run through their syncs.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.isWritingStoredValues(); }, 240000));
        slowDisk.on = false;
    }
    EXPECT_EQ(slowDisk.guiThreadSyncs, 0) << "no sync on the GUI thread";
    EXPECT_GE(slowDisk.heldSyncs, 2) << "each value's write waited for the disk elsewhere";
    EXPECT_EQ(slowDisk.unreleasedSyncs, 0) << "the event loop ran while the disk held the writes";

    const QSettings written(folder.filePath("updates.ini"), QSettings::IniFormat);
    EXPECT_EQ(written.value("SecondLaunchFlag").toString(), "true");
    EXPECT_EQ(written.value("LastUpdateVersion").toString(), "5.1");
}
