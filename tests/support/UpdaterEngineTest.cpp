/*
 * Exercises the update check from end to end and in pieces: comparing versions, walking a feed,
 * looking up the host, fetching, and keeping two stored values. Most tests share a fixture whose
 * engine writes to a temporary folder and reports through callbacks, so an outcome is read from
 * the collected messages, offers and log lines. Feeds are either handed straight to GotXML or
 * served by a local HTTP server, in which case Init starts the check and the test runs the event
 * loop until isFetching() turns false. Stored values are written on another thread, so a test must
 * wait for the writer before it looks at the file. A quiet check on a fresh store fetches nothing,
 * which is why many tests set SecondLaunchFlag first.
 */
#include "LocalHttpServer.h"
#include "common/NoFiles.h"
#include "app/application/QuitSignals.h"
#include "support/UpdateHTTPSocket.h"
#include "support/UpdaterEngine.h"

#include <QDir>
#include <QMutex>
#include <QFileInfo>
#include <QSet>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

namespace {

// One entry of a test feed. Without an enclosure the item carries no version attribute, download
// address or length, only the descriptive elements.
struct FeedItem {
    QString version;
    bool enclosure = true;
    // Kept as text so that a case can put something other than a plain number into the attribute,
    // such as "2048 bytes" or "big".
    QString length = "2048";
};

// An RSS feed with one channel per language, each holding the items.
QByteArray feedOf(const std::vector<std::pair<QString, std::vector<FeedItem>>>& channels)
{
    // The values are pasted in without XML escaping, so callers must pass text that is valid
    // inside both an element and an attribute.
    QString xml = "<?xml version=\"1.0\"?>\n<rss version=\"2.0\" "
                  "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">";
    for (const auto& [language, items] : channels) {
        xml += "<channel><title>Velorin</title><language>" + language + "</language>";
        for (const FeedItem& item : items) {
            xml += "<item><title>Velorin " + item.version + "</title><description>http://notes.example/" +
                   item.version + ".html</description><pubDate>today</pubDate>";
            // The version also stands in the title and the notes address, but sparkle:version
            // exists only here. An item with enclosure = false therefore tests that the engine
            // does not fall back on the title.
            if (item.enclosure)
                xml += "<enclosure sparkle:version=\"" + item.version + "\" urlWin32=\"http://dl.example/" +
                       item.version + ".deb\" lengthWin32=\"" + item.length + "\" MD5Win32=\"abc" + item.version +
                       "\" sparkle:dsaSignature=\"sig" + item.version + "\" type=\"application/octet-stream\"/>";
            xml += "</item>";
        }
        xml += "</channel>";
    }
    return (xml + "</rss>").toUtf8();
}

// The stored values' writer logs from its own thread.
QMutex capturedLogLock;
// Points at the running test's log, and is null between tests, when captureLog drops what it gets.
// Read and written under capturedLogLock, except in SetUp, where the handler is not yet installed.
QStringList* capturedLog = nullptr;
void captureLog(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    // Qt calls the handler on whichever thread logs, so the list must not be appended to while
    // said() joins it or TearDown clears the pointer.
    const QMutexLocker locked(&capturedLogLock);
    // Messages of other categories are swallowed, not passed on to the previous handler. Going
    // through QByteArray also makes a null category compare as an empty one.
    if (capturedLog && QByteArray(context.category) == "velorin.updater")
        *capturedLog << message;
}

// Gives each test its own engine, server, store and lists. The engine poses as version 5.0.10, so
// feeds offer something only above that.
class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Proxy settings of the machine running the tests would send the requests for the local
        // server elsewhere. The one test that needs a proxy sets its variable itself, after this.
        for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "no_proxy"})
            qunsetenv(name);
        // The folder is new for each test, so the file does not exist yet and SecondLaunchFlag
        // starts out false.
        engine.storedValuesPath = folder.filePath("updates.ini");
        engine.shortVersion = "5.0.10";
        engine.showMessage = [this](const QString& message) { messages << message; };
        engine.offerUpdate = [this](const UpdateOffer& offer) { offers.push_back(offer); };
        // Set before the handler is installed, so that the first message already finds its list.
        capturedLog = &log;
        previousHandler = qInstallMessageHandler(captureLog);
    }
    void TearDown() override
    {
        // The pointer is cleared here and not left to the destructors: members die in reverse
        // order, so log is gone before the engine, whose writer thread may still be logging.
        // Taking the lock lets a message in progress finish first.
        qInstallMessageHandler(previousHandler);
        const QMutexLocker locked(&capturedLogLock);
        capturedLog = nullptr;
    }

    // What was logged so far, one line each.
    QString said() const
    {
        // Tests that read the log while a write may still be under way go through here, because
        // the writer can append at the same moment.
        const QMutexLocker locked(&capturedLogLock);
        return log.join('\n');
    }

    // Runs a whole check against the feed served locally and waits for its end.
    void check(const QByteArray& feed, bool verbose, int status = 200)
    {
        server.routes["/appcast.xml"] = {status, feed};
        // The second argument allows the check at all, the third makes it verbose, as when the
        // user asks for it from the menu.
        engine.Init(server.url("/appcast.xml"), true, verbose);
        // qWaitFor keeps the event loop running, which the engine and the local server both need.
        // When Init starts no fetch, as in the first quiet check, this returns at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.isFetching(); }, 10000));
    }

    QTemporaryDir folder;
    // Declared before the engine, so it outlives it: a request still open when a test ends early
    // is dropped before its server goes.
    LocalHttpServer server;
    UpdaterEngine engine;
    QStringList messages;
    std::vector<UpdateOffer> offers;
    QStringList log;
    QtMessageHandler previousHandler = nullptr;
};

// The second argument is the candidate, and equal versions are not newer. With equal beginnings
// the longer text wins, so "1.0.0" is newer than "1.0" and "5.1b2" newer than "5.1". Leading zeros
// do not count: "05.1" and "5.01" both read as 5 and 1. The long runs lie beyond 64 bits:
// 18446744073709551616 is 2^64, and a parser that stopped at the largest 64-bit value would find
// it equal to the number after it and fail the case.
TEST(UpdateVersions, NewerComparesDigitRunsAsNumbers)
{
    const struct {
        const char* older;
        const char* candidate;
        bool newer;
    } cases[] = {
        {"5.0.9", "5.0.10", true},   {"5.0.10", "5.0.9", false}, {"1.0", "1.0.0", true},
        {"1.0.0", "1.0", false},     {"5.1", "5.1b2", true},     {"5.1b2", "5.1", false},
        {"", "1.2", true},           {"", "0", true},            {"", "", false},
        {"5.0.10", "", false},       {"5.0.10", "5.0.10", false}, {"05.1", "5.01", false},
        {"1.99999999999999999999", "1.100000000000000000000", true},
        {"1.100000000000000000000", "1.99999999999999999999", false},
        {"2.18446744073709551616", "2.18446744073709551617", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdaterEngine::VersionIsNewer(c.older, c.candidate), c.newer) << c.older << " / " << c.candidate;
}

// Feeds GotXML directly, without a server. The "de" channel is passed over despite its 9.0, and
// "EN" matches whatever its case. There 6.0 has no enclosure, 5.0.10 is our own version, 5.0.9 is
// older, and 5.1 is offered. The walk stops there: the first newer item in feed order wins, not
// the highest, so 7.0 is not offered.
TEST_F(UpdateCheck, WalkOffersTheFirstNewerItemOfOurLanguage)
{
    engine.Manually = true;
    engine.GotXML(feedOf({
        {"de", {{"9.0"}}},
        {"EN", {{"6.0", false}, {"5.0.10"}, {"5.0.9"}, {"5.1", true, "2048 bytes"}, {"7.0"}}},
    }));
    ASSERT_EQ(offers.size(), 1u);
    // The length attribute was "2048 bytes"; the leading number is used and the rest ignored.
    EXPECT_EQ(offers[0], (UpdateOffer{"5.1", "http://notes.example/5.1.html", "http://dl.example/5.1.deb", 2048,
                                      "abc5.1", "sig5.1"}));
    EXPECT_TRUE(engine.FoundUpdate);
    // The 5.0.10 item was met before 5.1, so both flags are true together. Finding our own version
    // does not end the walk.
    EXPECT_TRUE(engine.FoundCurrentVersion);
    EXPECT_EQ(engine.LastUpdateVersion(), "5.1");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(log.contains("Language: de"));
    EXPECT_TRUE(log.contains("Versions are the same."));
    // LastUpdateVersion is still empty in this line because it is logged before the offered
    // version is stored, although the getter already returns 5.1 by now.
    EXPECT_TRUE(log.contains("New Version: 5.1, LastUpdateVersion: , My Version: 5.0.10"));
    EXPECT_TRUE(log.contains("Newer Version Available - showing updater."));
    EXPECT_FALSE(log.join('\n').contains("6.0")) << "an item without enclosure writes nothing";
}

// Runs different feeds through one engine. A case yields either one message or one offer, not
// both. A length without digits becomes 0, and 99999999999 is held at 2147483647, the largest
// int32_t, instead of wrapping round. The first case finds our own version and the next expects
// "Failed to find an update.", so a FoundCurrentVersion carried over from one walk to the next
// would show here.
TEST_F(UpdateCheck, VerboseMessagesAndLengths)
{
    const struct {
        const char* name;
        QByteArray feed;
        QStringList messages;
        int32_t length;  // of the offer, -1 for none
    } cases[] = {
        {"own version only", feedOf({{"en", {{"5.0.10"}, {"5.0.2"}}}}), {"You have the current version."}, -1},
        {"other language", feedOf({{"fr", {{"6.0"}}}}), {"Failed to find an update."}, -1},
        {"no enclosure", feedOf({{"en", {{"6.0", false}}}}), {"Failed to find an update."}, -1},
        {"not XML", "<rss><channel>", {UpdaterEngine::kFeedNotAFeed.text()}, -1},
        {"empty reply", "", {UpdaterEngine::kFeedNotAFeed.text()}, -1},
        {"another XML document", "<html><body>Velorin</body></html>", {UpdaterEngine::kFeedNotAFeed.text()}, -1},
        {"only older versions", feedOf({{"en", {{"5.0.2"}, {"4.9"}}}}), {"Failed to find an update."}, -1},
        {"length without number", feedOf({{"en", {{"6.0", true, "big"}}}}), {}, 0},
        {"length too large", feedOf({{"en", {{"6.0", true, "99999999999"}}}}), {}, 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        offers.clear();
        // The last two cases both offer 6.0. Clearing the stored version keeps the second from
        // depending on what the first one left behind.
        engine.setLastUpdateVersion({});
        // Set for each case, so that none relies on what the previous GotXML did to it.
        engine.Manually = true;
        engine.GotXML(c.feed);
        EXPECT_EQ(messages, c.messages);
        ASSERT_EQ(offers.size(), c.length < 0 ? 0u : 1u);
        if (c.length >= 0) {
            EXPECT_EQ(offers[0].length, c.length);
        }
    }
    // Checked over all the cases together: of the three replies that are no feed, which share one
    // message, no more than one also logs an exception.
    EXPECT_TRUE(log.filter("UpdaterEngine: Exception ").size() == 1);
}

// The silent first run applies to quiet checks only. A user who asks gets an answer even when
// nothing is stored, and this check sets the flag as well.
TEST_F(UpdateCheck, FirstVerboseCheckOnAFreshStoreAnswers)
{
    check(feedOf({{"en", {{"5.0.10"}}}}), true);
    EXPECT_EQ(messages, QStringList{"You have the current version."});
    EXPECT_TRUE(engine.SecondLaunchFlag());
}

// The four checks build on each other through the stored values. The first only sets the flag, the
// second offers 5.2 and stores it, the third fetches but finds 5.2 already offered, and the fourth
// is verbose and ignores that.
TEST_F(UpdateCheck, QuietChecksStartFromTheSecondAndSkipTheOfferedVersion)
{
    const QByteArray feed = feedOf({{"en", {{"5.2"}}}});
    check(feed, false);
    EXPECT_TRUE(server.requestLines.isEmpty()) << "the first quiet check stays silent";
    EXPECT_TRUE(engine.SecondLaunchFlag());
    // Nothing is written on a start either (no update framework to look for).
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();

    check(feed, false);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(engine.LastUpdateVersion(), "5.2");

    check(feed, false);
    EXPECT_EQ(offers.size(), 1u) << "a quiet check does not offer the same version again";
    EXPECT_TRUE(messages.isEmpty());

    check(feed, true);
    EXPECT_EQ(offers.size(), 2u) << "a verbose check offers it again";
    // The second, third and fourth check each sent one request. The third did too: the version can
    // be compared only once the feed has been read.
    EXPECT_EQ(server.requestLines.size(), 3);
}

TEST_F(UpdateCheck, FailedRequestsAndMissingHosts)
{
    // Without the flag the quiet check below would end before its request, and its silence would
    // prove nothing about the 404.
    engine.setSecondLaunchFlag(true);
    check("gone", true, 404);
    EXPECT_EQ(messages, QStringList{"Failed to check for updates. The update server answered with error 404."});
    check("gone", false, 404);
    EXPECT_EQ(messages.size(), 1) << "a quiet check shows nothing";

    messages.clear();
    // The first address has no "//", the second has an empty host, and the third uses the reserved
    // .invalid domain, which does not resolve. The user sees the same message for each.
    for (const char* address : {"no address", "http:///appcast.xml", "http://nonexistent.invalid/appcast.xml"}) {
        engine.Init(address, true, true);
        // The third address goes through the system's resolver, which can take long to give up,
        // hence the longer limit.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !engine.isFetching(); }, 30000)) << address;
    }
    EXPECT_EQ(messages, QStringList(3, "No Internet connection available."));
    // With the second argument false even a verbose check does nothing and says nothing, so the
    // count stays at 3.
    engine.Init("http://nonexistent.invalid/appcast.xml", false, true);
    EXPECT_EQ(messages.size(), 3) << "no check at all";
}

TEST_F(UpdateCheck, TheFeedIsReadOnlyFromItsOwnHost)
{
    engine.setSecondLaunchFlag(true);
    // Another host, even the same machine by another name, is not followed.
    LocalHttpServer elsewhere;
    // The version is far above ours, so following the redirect would show up as an offer as well
    // as in the request list.
    elsewhere.routes["/appcast.xml"] = {200, feedOf({{"en", {{"9.9.9"}}}})};
    server.routes["/moved.xml"] = {302, {}, false, -1, elsewhere.url("/appcast.xml").replace("127.0.0.1", "localhost").toLatin1()};
    // A relative target resolves against the address asked, so it stays on the same host and is
    // followed. This shows that redirects as such are not refused.
    server.routes["/here.xml"] = {301, {}, false, -1, "/appcast.xml"};
    server.routes["/appcast.xml"] = {200, feedOf({{"en", {{"5.0.10"}}}})};
    for (const char* path : {"/moved.xml", "/here.xml"}) {
        engine.Init(server.url(path), true, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.isFetching(); }, 10000));
    }
    EXPECT_TRUE(elsewhere.requestLines.isEmpty());
    EXPECT_TRUE(offers.empty());
    EXPECT_EQ(messages, (QStringList{UpdaterEngine::kFeedMovedToOtherHost.with(
                                         elsewhere.url("/appcast.xml").replace("127.0.0.1", "localhost")),
                                     "You have the current version."}));
}

TEST_F(UpdateCheck, StoredValuesLiveBesideTheSettings)
{
    EXPECT_FALSE(engine.SecondLaunchFlag());
    // Stored as text: "TRUE" written through the general setter reads back as true from the typed
    // getter.
    engine.SavePrefValue("SecondLaunchFlag", "TRUE");
    EXPECT_TRUE(engine.SecondLaunchFlag());
    // The setter only queues the write. The engine that set the value sees it at once from memory,
    // whereas a second engine depends on the file.
    engine.setLastUpdateVersion("5.3");
    // Another copy reads what the writer has written.
    engine.waitForStoredValues();
    UpdaterEngine other;
    other.storedValuesPath = engine.storedValuesPath;
    EXPECT_EQ(other.LastUpdateVersion(), "5.3");
    EXPECT_TRUE(UpdaterEngine::FeedURL().startsWith("https://"));
    EXPECT_TRUE(UpdaterEngine::FeedURL().endsWith("/downloads/velorin5/appcast.xml"));
}

// For each kind of thing that is no regular file, an engine must read nothing from it, leave it in
// place, keep the value in memory and log why.
TEST_F(UpdateCheck, StoredValuesThatAreNoFileAreNeitherReadNorWritten)
{
    // QSettings reads the file by name: a FIFO there would hold its read
    // (and the window) for ever, a link to /dev/zero would never end it.
    for (const nofiles::NoFile& c : nofiles::all()) {
        SCOPED_TRACE(c.what);
        // The path is the same in each round, so lines left from an earlier round could satisfy
        // the checks below.
        log.clear();
        // A new engine for each round, because a value set in the previous round would still be
        // held in the old one's memory.
        UpdaterEngine fresh;
        fresh.storedValuesPath = engine.storedValuesPath;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(fresh.storedValuesPath).absolutePath()));
        ASSERT_TRUE(c.make(fresh.storedValuesPath));
        // This first read must return at once with the default. If the engine opened a FIFO here,
        // the test would hang on this line.
        EXPECT_FALSE(fresh.SecondLaunchFlag());
        fresh.setSecondLaunchFlag(true);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !fresh.isWritingStoredValues(); }, 60000));
        EXPECT_TRUE(fresh.SecondLaunchFlag()) << "kept in memory for this run";
        // The thing must still be what c.make created: the write may not replace it with a regular
        // file.
        EXPECT_TRUE(c.still(fresh.storedValuesPath));
        const QString said = log.join('\n');
        EXPECT_TRUE(said.contains(QStringLiteral("%1 is %2, not a regular file.")
                                      .arg(fresh.storedValuesPath, QLatin1String(c.kind))))
            << said.toStdString();
        EXPECT_TRUE(said.contains("could not be written to " + fresh.storedValuesPath)) << said.toStdString();
        // QFile::remove does not remove a folder, so rmdir covers that kind. The name has to be
        // free before the next round makes its own thing there.
        ASSERT_TRUE(QFile::remove(fresh.storedValuesPath) || QDir().rmdir(fresh.storedValuesPath));
    }
}

TEST_F(UpdateCheck, AStoredValueWhoseLockCanNeverBeTakenIsGivenUpAfterABoundedWaitAndSaidSo)
{
    // A folder at the name of the values file's lock: QSettings alone would
    // wait for it for ever, and the program waits for the write at exit.
    ASSERT_TRUE(QDir().mkpath(engine.storedValuesPath + ".lock"));
    // Returns without waiting for the lock; the wait happens on the writer's thread, and
    // isWritingStoredValues() stays true until it is given up.
    engine.setSecondLaunchFlag(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !engine.isWritingStoredValues(); }, 60000));
    EXPECT_TRUE(engine.SecondLaunchFlag()) << "kept in memory for this run";
    EXPECT_FALSE(QFileInfo::exists(engine.storedValuesPath));
    const QString said = log.join('\n');
    EXPECT_TRUE(said.contains("could not be written to " + engine.storedValuesPath)) << said.toStdString();
    EXPECT_TRUE(said.contains(engine.storedValuesPath + ".lock is a folder")) << said.toStdString();

    // Once it is gone, the next value is written.
    ASSERT_TRUE(QDir(engine.storedValuesPath + ".lock").removeRecursively());
    // Giving up on one value must not switch the writer off: a later value takes the lock afresh
    // and reaches the file.
    engine.setLastUpdateVersion("5.4");
    engine.waitForStoredValues();
    UpdaterEngine other;
    other.storedValuesPath = engine.storedValuesPath;
    EXPECT_EQ(other.LastUpdateVersion(), "5.4");
}

TEST_F(UpdateCheck, AQuitSignalEndsTheWaitOfEveryStoredValueForALockThatCanNeverBeTaken)
{
    // Two values queued behind a lock that can never be taken would keep the
    // quit, which waits for their writes, for both bounded waits in turn. A
    // quit signal (through the program's own handlers) that comes while the
    // first waits ends that wait and the next one's, each said in the log.
    ASSERT_TRUE(QDir().mkpath(engine.storedValuesPath + ".lock"));
    // The handlers are in place only while this object is being used, and without them SIGTERM
    // would by default end the test process. The callback is empty because only the end of the
    // wait matters here.
    const QuitSignals quitSignals([] {});
    ASSERT_TRUE(quitSignals.installed());
    // The first value makes the writer wait for the lock, and the second queues behind it.
    engine.setSecondLaunchFlag(true);
    engine.setLastUpdateVersion("5.4");
    // The signal must arrive while the first write is waiting, so the log line that announces the
    // wait is awaited before sending it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return said().contains("waits for the lock of the update check's stored values"); },
                                10000))
        << said().toStdString();
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    // Has to return with both writes given up. The signal is sent once, so the second write must
    // notice that a quit was already asked for.
    engine.waitForStoredValues();
    // One line for each queued value, each naming the signal and not a time limit as the reason.
    EXPECT_EQ(said().count("could not be written to " + engine.storedValuesPath +
                           ": a quit signal ended the wait for the lock beside it."),
              2)
        << said().toStdString();
    EXPECT_EQ(engine.LastUpdateVersion(), "5.4") << "kept in memory for this run";
    EXPECT_FALSE(QFileInfo::exists(engine.storedValuesPath));
}

TEST_F(UpdateCheck, BehindAProxyTheNameIsNotLookedUp)
{
    LocalHttpServer proxy;
    proxy.routes["/appcast.xml"] = {200, feedOf({{"en", {{"5.0.10"}}}})};
    // Set before Init, so that it is in force when the check starts. The .invalid name cannot
    // resolve on this machine, so the check succeeds only if the lookup is skipped and the name
    // left to the proxy.
    qputenv("http_proxy", proxy.url("").toLatin1());
    engine.Init("http://updates.nonexistent.invalid/appcast.xml", true, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.isFetching(); }, 10000));
    qunsetenv("http_proxy");
    // A proxy is sent the whole address in the request line, where a server would get only the
    // path. This proves the request went through the proxy.
    EXPECT_EQ(proxy.requestLines, QStringList{"GET http://updates.nonexistent.invalid/appcast.xml HTTP/1.1"});
    EXPECT_EQ(messages, QStringList{"You have the current version."});
}

TEST_F(UpdateCheck, ANameThatNeverResolvesLeavesTheWindowWorking)
{
    engine.setSecondLaunchFlag(true);
    // The test's resolver holds the name and never answers.
    QStringList asked;
    // Records the name and drops the callback, so only the engine's own time limit can end the
    // check.
    engine.lookUpHost = [&](const QString& host, QObject*, std::function<void(bool)>) { asked << host; };
    engine.lookupTimeoutMs = 1500;
    int ticks = 0;
    QTimer ticker;
    // Counts turns of the event loop. A lookup that blocked this thread would stop the ticker and
    // leave the count near zero.
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);

    for (const bool verbose : {true, false}) {
        SCOPED_TRACE(verbose ? "from the menu" : "quiet at start-up");
        messages.clear();
        ticks = 0;
        engine.Init("http://updates.held.test/appcast.xml", true, verbose);
        EXPECT_TRUE(engine.isFetching()) << "Init returns while the name is looked up";
        // No tick yet means that Init did not run the event loop itself before returning.
        EXPECT_EQ(ticks, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.isFetching(); }, 10000));
        // The 1500 ms limit leaves room for about 75 ticks of 20 ms. Asking for only 10 allows for
        // a slow machine.
        EXPECT_GE(ticks, 10) << "the event loop ran all along";
        EXPECT_EQ(messages, verbose ? QStringList{"No Internet connection available."} : QStringList{});
    }
    EXPECT_EQ(asked, QStringList(2, "updates.held.test"));
    EXPECT_TRUE(server.requestLines.isEmpty());
}

TEST_F(UpdateCheck, TheFeedIsFetchedOnceTheNameIsFound)
{
    engine.setSecondLaunchFlag(true);
    // A resolver that answers a little later, and one that answers "no" at once.
    std::vector<std::function<void(bool)>> pending;
    // Holds each answer back, so that the test decides when a lookup ends and can look at the
    // engine's state in between.
    engine.lookUpHost = [&](const QString&, QObject*, std::function<void(bool)> done) { pending.push_back(done); };
    server.routes["/appcast.xml"] = {200, feedOf({{"en", {{"5.0.10"}}}})};
    engine.Init(server.url("/appcast.xml"), true, true);
    ASSERT_EQ(pending.size(), 1u);
    // Only the look-up's answer starts the request: while it is awaited no
    // request is under way, whenever one would reach the server.
    EXPECT_TRUE(engine.isLookingUpName());
    EXPECT_FALSE(engine.isRequestingFeed()) << "nothing is fetched before the name is found";
    // Answering runs the engine's continuation directly, so the change from lookup to request is
    // visible without turning the event loop.
    pending[0](true);
    EXPECT_FALSE(engine.isLookingUpName());
    EXPECT_TRUE(engine.isRequestingFeed()) << "the answer starts the request";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.isFetching(); }, 10000));
    EXPECT_EQ(server.requestLines.size(), 1);
    EXPECT_EQ(messages, QStringList{"You have the current version."});

    // An answer that comes after a newer check started counts for nothing.
    messages.clear();
    // This check's lookup is left open as pending[1]. The next Init uses a resolver that says no
    // at once, and so ends with the single message expected below.
    engine.Init(server.url("/appcast.xml"), true, true);
    engine.lookUpHost = [](const QString&, QObject*, std::function<void(bool)> done) { done(false); };
    engine.Init(server.url("/appcast.xml"), true, true);
    ASSERT_EQ(pending.size(), 2u);
    // A late yes for the replaced check. If it were taken, a second request would reach the server
    // and a second message would appear.
    pending[1](true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.isFetching(); }, 10000));
    EXPECT_EQ(messages, QStringList{"No Internet connection available."});
    EXPECT_EQ(server.requestLines.size(), 1);
}

TEST(UpdateCheckHost, TheHostPartStandsBetweenTheSlashes)
{
    const struct {
        const char* address;
        const char* host;
    } cases[] = {
        {"http://updates.example.com/downloads/velorin5/appcast.xml", "updates.example.com"},
        {"updates.example.com/downloads/appcast.xml", ""},           // no "//"
        {"http://updates.example.com", "updates.example.com"},       // no further "/"
        {"http://updates.example.com:8080/appcast.xml", "updates.example.com:8080"},  // the port stays
        {"https://user@updates.example.com/feed", "user@updates.example.com"},
        {"http:///appcast.xml", ""},
        {"", ""},
        {"//updates.example.com/x", "updates.example.com"},
        {"http://a.example/b//c.example/d", "a.example"},  // the first "//" counts
        {"http://a.example?q=1", "a.example?q=1"},         // nothing else is removed
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdaterEngine::findDomainName(c.address), c.host) << c.address;
}

TEST_F(UpdateCheck, AHostWithAPortIsLookedUpByItsName)
{
    engine.setSecondLaunchFlag(true);
    QStringList asked;
    // Answers no at once, so the check is over when Init returns. No request leaves for the
    // example host, and the checks below need no waiting.
    engine.lookUpHost = [&](const QString& host, QObject*, std::function<void(bool)> done) {
        asked << host;
        done(false);
    };
    engine.Init("http://updates.example.com:8080/appcast.xml", true, true);
    // domainName keeps the port as findDomainName returned it. It is taken off only for the
    // lookup, since a resolver knows names without ports.
    EXPECT_EQ(engine.domainName, "updates.example.com:8080");
    EXPECT_EQ(asked, QStringList{"updates.example.com"});
    EXPECT_EQ(messages, QStringList{"No Internet connection available."});
}

// Every way a check the user asked for can end without an offer, each with
// its own message.
TEST_F(UpdateCheck, EachFailureSaysWhy)
{
    engine.setSecondLaunchFlag(true);
    const QByteArray current = feedOf({{"en", {{"5.0.10"}}}});
    LocalHttpServer elsewhere;
    elsewhere.routes["/appcast.xml"] = {200, feedOf({{"en", {{"9.9"}}}})};
    const QString elsewhereUrl = elsewhere.url("/appcast.xml").replace("127.0.0.1", "localhost");
    LocalHttpServer secure;
    secure.useTls();
    // The target is on the plain server. The step from https to http is what must be refused, with
    // a message of its own and not the one about another host.
    secure.routes["/appcast.xml"] = {302, {}, false, -1, server.url("/plain.xml").toLatin1()};
    server.routes["/plain.xml"] = {200, current};
    server.routes["/moved.xml"] = {302, {}, false, -1, elsewhereUrl.toLatin1()};
    // One byte over the limit, the smallest feed that must be refused.
    server.routes["/big.xml"] = {200, QByteArray(UpdaterEngine::kMaxFeedBytes + 1, ' ')};
    // With 0 as its last field the route never completes an answer; the check has to end by the
    // feed timeout.
    server.routes["/silent.xml"] = {200, current, false, 0};
    server.routes["/page.html"] = {200, "<html><body>Velorin</body></html>"};
    server.routes["/old.xml"] = {200, feedOf({{"en", {{"5.0.2"}}}})};
    server.routes["/current.xml"] = {200, current};
    QTcpServer closed;
    // Listening briefly gets a port number that is free. Once closed again, a connection to it is
    // refused.
    closed.listen(QHostAddress::LocalHost);
    const QString closedUrl = QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(closed.serverPort());
    closed.close();

    // The default configuration belongs to the whole process, so what is changed here would
    // otherwise reach the tests that run after this one.
    const QSslConfiguration usual = QSslConfiguration::defaultConfiguration();
    // The usual trust comes back however the test ends.
    const struct RestoreTrust {
        QSslConfiguration configuration;
        ~RestoreTrust() { QSslConfiguration::setDefaultConfiguration(configuration); }
    } restoreTrust{usual};
    const auto trustTestCertificate = [&](bool trust) {
        // Starts from the usual configuration each time, so the test certificate trusted for one
        // case is not still trusted in the next.
        QSslConfiguration configuration = usual;
        if (trust)
            configuration.addCaCertificate(LocalHttpServer::testCertificate());
        QSslConfiguration::setDefaultConfiguration(configuration);
    };
    const struct {
        const char* name;
        QString address;
        bool trusted;
        QString message;  // the whole message, or its start where Qt adds its own words
        bool whole;
    } cases[] = {
        {"moved to another host", server.url("/moved.xml"), false,
         "Failed to check for updates. The update feed was moved to another server (" + elsewhereUrl +
             "), which is not followed.",
         true},
        {"moved from https to http", secure.url("/appcast.xml"), true,
         "Failed to check for updates. The update feed was moved to an unencrypted address (" +
             server.url("/plain.xml") + "), which is not followed.",
         true},
        {"certificate not trusted", secure.url("/appcast.xml"), false,
         "Failed to check for updates. The update server's certificate is not trusted: ", false},
        {"larger than the cap", server.url("/big.xml"), false,
         "Failed to check for updates. The update feed is larger than 1 MB and was not read.", true},
        {"never answers", server.url("/silent.xml"), false,
         "Failed to check for updates. The update server stopped answering: nothing arrived for 2 seconds.", true},
        {"server error", server.url("/missing.xml"), false,
         "Failed to check for updates. The update server answered with error 404.", true},
        {"connection refused", closedUrl, false, "Failed to check for updates. Network error 1: ", false},
        {"not a feed", server.url("/page.html"), false,
         "Failed to check for updates. The update server's answer is not an update feed.", true},
        {"no newer version", server.url("/old.xml"), false, "Failed to find an update.", true},
        {"the current version", server.url("/current.xml"), false, "You have the current version.", true},
    };
    QSet<QString> seen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trustTestCertificate(c.trusted);
        messages.clear();
        // Only the server that never answers is waited for briefly: a slow
        // machine never makes another case look like it.
        engine.feedTimeoutMs = c.address == server.url("/silent.xml") ? 2000 : 120000;
        engine.Init(c.address, true, true);
        // Longer than the 120 seconds given to the engine, so that its own timeout ends a stuck
        // check and names the reason before this wait fails.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.isFetching(); }, 240000));
        // Exactly one: a failure reported twice, or followed by a general message, would fail
        // here.
        ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
        if (c.whole)
            EXPECT_EQ(messages[0], c.message);
        else
            EXPECT_TRUE(messages[0].startsWith(c.message) && messages[0].size() > c.message.size())
                << messages[0].toStdString();
        seen.insert(messages[0]);
    }
    // A set drops duplicates, so its size matches the number of cases only if the messages all
    // differ.
    EXPECT_EQ(seen.size(), qsizetype(std::size(cases))) << "no two failures share a message";
    EXPECT_TRUE(offers.empty());
    EXPECT_TRUE(elsewhere.requestLines.isEmpty());
    EXPECT_EQ(server.requestLines.filter("/plain.xml").size(), 0) << "the plain address is never asked";
}

TEST_F(UpdateCheck, AQuietCheckTellsNoFailure)
{
    // Without the flag a quiet check would not reach the server, and the silence would not come
    // from hiding the failure.
    engine.setSecondLaunchFlag(true);
    server.routes["/big.xml"] = {200, QByteArray(UpdaterEngine::kMaxFeedBytes + 1, ' ')};
    for (const char* path : {"/big.xml", "/missing.xml"}) {
        engine.Init(server.url(path), true, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.isFetching(); }, 10000));
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

} // namespace
