/*
 * Drives an UpdateWindow through downloads from a local HTTP server and checks what it writes,
 * reports and opens. The fixture gives the window a test key, a temporary root and callbacks that
 * only record. A test sets the server's routes, builds a matching offer, often spoils one part of
 * it, and then presses Install; a recorded message or opened file marks the end. One test puts an
 * UpdaterEngine with a feed in front of the window, and the last ones call the progress display,
 * the choice of a file name and the signature checks directly.
 */
#include "DebianPackageMaker.h"
#include "LocalHttpServer.h"
#include "UpdateSigning.h"
#include "support/UpdateHTTPSocket.h"
#include "support/UpdateSignature.h"
#include "support/UpdateWindow.h"
#include "support/UpdaterEngine.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

// Created on the first call and shared by all tests in the process, because generating DSA
// parameters is slow. The window's public key and the signatures in the offers must both come from
// here.
const UpdateSigningKey& testKey()
{
    static const UpdateSigningKey key;
    return key;
}

// A package of version 5.1 (or the one given) whose payload is not text.
QByteArray package(const QString& version = "5.1")
{
    QByteArray bytes(2048, 0);
    // The factor 131 is odd, so the low byte takes all 256 values before it repeats: 7, 138, 13
    // and so on. The 2048 bytes hold eight such rounds, zeros and bytes above 127 included.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131 + 7) & 0xff);
    return DebianPackageMaker::make(version, bytes);
}

// The most memory this process has held so far, in bytes.
qint64 peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes.
    return qint64(usage.ru_maxrss) * 1024;
}

QString md5Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

} // namespace

// Records what the desktop was asked to open.
class OpenedFiles : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
    // QDesktopServices calls this by the name given to setUrlHandler, so it must stay invokable
    // and take a single QUrl.
    Q_INVOKABLE void open(const QUrl& url) { urls << url; }
};

namespace {

class UpdateDownload : public ::testing::Test {
protected:
    // Also called in the middle of a test to get a new window. The old one must be deleted first,
    // since the pointer is simply overwritten here.
    void SetUp() override
    {
        // Qt can take its proxy from these variables, and a proxy would come between the window
        // and the local server.
        for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "no_proxy"})
            qunsetenv(name);
        // Without this handler a successful download would open the package on the real desktop.
        QDesktopServices::setUrlHandler("file", &opened, "open");
        // The image lies on the same server, so an attempt to load it would show up in
        // requestLines.
        server.routes["/notes.html"] = {200, "<h1>Velorin 5.1</h1><p>Faster.</p><img src=\"" +
                                                 server.url("/remote.png").toLatin1() + "\">"};
        window = new UpdateWindow;
        window->publicKey = testKey().publicPem();
        window->temporaryRoot = temp.path();
        window->showMessage = [this](const QString& message) { messages << message; };
        window->quitApplication = [this] { ++quits; };
        window->forgetOfferedVersion = [this] { ++forgotten; };
        // Older than the 5.1 that offers and packages carry by default, so an unchanged offer
        // counts as an update.
        window->runningVersion = "5.0.10";
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler("file");
        // The pointer is null if the window has already deleted itself, and deleting null does
        // nothing.
        delete window.data();
    }

    // Length, checksum and signature all fit the body, so a test that changes one field knows
    // which check must refuse the package. The version is 5.1 whatever the body holds.
    UpdateOffer offerFor(const QByteArray& body, const QString& path = "/install.deb")
    {
        return {"5.1", server.url("/notes.html"), server.url(path), int32_t(body.size()), md5Of(body),
                testKey().sign(body)};
    }

    // Offers, presses Install and waits until the download has ended.
    void download(const UpdateOffer& offer, int waitMs = 10000)
    {
        // The wait ends as soon as anything is recorded, so messages and opened.urls must be empty
        // beforehand. It keeps the event loop running, which the window needs to make progress.
        window->Init(offer);
        window->InstallButton()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty() || !opened.urls.isEmpty(); }, waitMs));
    }

    // A fresh window, with nothing recorded.
    void restart()
    {
        // The server's routes and the folders under temp stay as they are; only the window and the
        // records are new.
        delete window.data();
        SetUp();
        messages.clear();
        opened.urls.clear();
        quits = 0;
        forgotten = 0;
    }

    // Counts only the folders directly under the temporary root. Plain files there, such as the
    // engine's updates.ini, do not matter.
    int downloadFolders() const
    {
        return int(QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    }

    LocalHttpServer server;
    QTemporaryDir temp;
    OpenedFiles opened;
    // A QPointer, because the window deletes itself when it is closed; the pointer then turns null
    // instead of dangling.
    QPointer<UpdateWindow> window;
    QStringList messages;
    int quits = 0;
    int forgotten = 0;
};

} // namespace

TEST_F(UpdateDownload, AGoodPackageIsWrittenPrivatelyAndOpened)
{
    const QByteArray body = package();
    server.routes["/install.deb"] = {200, body};
    UpdateOffer offer = offerFor(body);
    // md5Of gives lower-case digits, so this requires a comparison that ignores case.
    offer.checksum = offer.checksum.toUpper();
    download(offer);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_EQ(opened.urls.size(), 1);
    const QString path = opened.urls[0].toLocalFile();
    EXPECT_EQ(path, window->writtenFile());
    EXPECT_EQ(QFileInfo(path).fileName(), "install.deb");
    // Dropping the last path section must lead to the temporary root, so the file lies exactly one
    // folder below it. The mask in the permission check leaves out 0x0700, the bits in which Qt
    // reports the current user's rights a second time.
    EXPECT_EQ(QFileInfo(path).absolutePath().section('/', 0, -2), temp.path());
    // 0700: only the owner may enter the folder.
    EXPECT_EQ(QFileInfo(QFileInfo(path).absolutePath()).permissions() & 0x7077,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The file must still be there, complete, after the application was asked to quit, since the
    // program that opens it reads it from disc.
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), body);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(window->InstallButton()->text(), "Downloading...");
    EXPECT_FALSE(window->InstallButton()->isEnabled());
    EXPECT_EQ(window->StaticText1()->text(), "An Update was found: 5.1");
    EXPECT_TRUE(window->web()->toPlainText().contains("Faster."));
    EXPECT_FALSE(server.requestLines.join('\n').contains("remote.png")) << "the notes load nothing remote";
}

TEST_F(UpdateDownload, APackageIsNeverFetchedFromAnotherHost)
{
    const QByteArray body = package();
    LocalHttpServer mirror;
    mirror.routes["/install.deb"] = {200, body};
    // The same machine under another name: only the host text and the port tell the mirror from
    // the first server.
    const QString away = mirror.url("/install.deb").replace("127.0.0.1", "localhost");
    // The values are the status, the body, whether the body is endless, the number of bytes after
    // which sending stalls (-1 for no stall) and the redirect target.
    server.routes["/install.deb"] = {302, {}, false, -1, away.toLatin1()};
    download(offerFor(body));
    EXPECT_EQ(messages, QStringList{"Failed to download file. The download was moved to another server (" + away +
                                    "), which is not followed."});
    // The mirror holds the right body, which would pass the later checks. An empty request list
    // therefore shows that the redirect itself was refused.
    EXPECT_TRUE(mirror.requestLines.isEmpty());
    EXPECT_TRUE(opened.urls.isEmpty());
}

// Each failure of a download, and the message that names it.
TEST_F(UpdateDownload, FailedTestsNeverOpenAnything)
{
    const QByteArray body = package();
    // Same length as the body with one byte changed, so its checksum and signature are well formed
    // but belong to other bytes.
    QByteArray other = body;
    other[100] = 'x';
    server.routes["/install.deb"] = {200, body};
    // The full, correct body comes with the 404, so length, checksum and signature would all match
    // and only the status can refuse it.
    server.routes["/gone.deb"] = {404, body};
    server.routes["/endless.deb"] = {200, {}, true};
    server.routes["/stalls.deb"] = {200, body, false, 1000};
    LocalHttpServer secure;
    secure.useTls();
    secure.routes["/install.deb"] = {200, body};
    // The messages contain dots and brackets, which must be escaped to match literally. The
    // anchors rule out extra text before or after.
    const auto exactly = [](const QString& text) { return "^" + QRegularExpression::escape(text) + "$"; };
    // Numbers are formatted by the default QLocale, so the expected text follows the digit
    // grouping of the machine that runs the test.
    const auto larger = [&](qint64 announced) {
        return exactly("Failed to download file. The download was larger than the " + QLocale().toString(announced) +
                       " bytes announced and was stopped. No update was installed.");
    };
    // The time cannot be known in advance, so it is captured here and checked in the loop.
    const QString stalled = "^" + QRegularExpression::escape("Failed to download file. The download stopped at ") +
                            "(\\d\\d:\\d\\d:\\d\\d)" +
                            QRegularExpression::escape(": nothing more arrived after " + QLocale().toString(1000) +
                                                       " of " + QLocale().toString(body.size()) +
                                                       " bytes. No update was installed.") +
                            "$";
    const QString tooFew = exactly("Failed to download file. We got less bytes than we should.");
    const QString mismatch = exactly("Failed to download file. The file does not match the checksum.");
    const QString unsigned_ = exactly("Failed to download file. Its signature does not verify: the file is not the "
                                      "update we published.");
    const struct {
        const char* name;
        // Runs after the new window exists, so a change may alter the window or its socket as well
        // as the offer.
        std::function<void(UpdateOffer&)> change;
        QString message;  // a pattern
        // How often forgetOfferedVersion must be called: once when the server, the connection or
        // the disc failed, and not at all when the received bytes contradict the offer.
        int forgotten;
    } cases[] = {
        {"expects fewer bytes", [](UpdateOffer& o) { o.length -= 1; }, larger(body.size() - 1), 0},
        {"expects more bytes", [](UpdateOffer& o) { o.length += 1; }, tooFew, 0},
        {"wrong checksum", [&](UpdateOffer& o) { o.checksum = md5Of(other); }, mismatch, 0},
        {"empty signature", [](UpdateOffer& o) { o.signature.clear(); }, unsigned_, 0},
        {"empty signature, no checksum", [](UpdateOffer& o) { o.signature.clear(); o.checksum.clear(); }, unsigned_, 0},
        {"signature of other bytes", [&](UpdateOffer& o) { o.signature = testKey().sign(other); }, unsigned_, 0},
        {"signature not Base64", [](UpdateOffer& o) { o.signature = "%%%not base64%%%"; }, unsigned_, 0},
        {"failure status of the right length", [&](UpdateOffer& o) { o.downloadAddress = server.url("/gone.deb"); },
         exactly("Download failed with a network error: 404"), 1},
        {"endless body", [&](UpdateOffer& o) { o.downloadAddress = server.url("/endless.deb"); }, larger(body.size()),
         0},
        {"stalls partway",
         [&](UpdateOffer& o) {
             o.downloadAddress = server.url("/stalls.deb");
             // Much shorter than the ten seconds that download waits, so the stall is reported
             // before the wait runs out.
             window->sock()->transferTimeoutMs = 1500;
         },
         stalled, 1},
        {"certificate not trusted", [&](UpdateOffer& o) { o.downloadAddress = secure.url("/install.deb"); },
         "^" + QRegularExpression::escape("Failed to download file. The server's certificate is not trusted: ") + ".+",
         1},
        {"no temporary folder", [&](UpdateOffer&) { window->temporaryRoot = temp.filePath("missing"); },
         exactly("Failed to write the updater to disc. No update was installed. "), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Unlike restart, this does not reset quits or opened.urls, so both must stay empty over
        // the whole table.
        delete window.data();
        SetUp();
        messages.clear();
        forgotten = 0;
        UpdateOffer offer = offerFor(body);
        c.change(offer);
        const QTime pressed = QTime::currentTime();
        download(offer);
        // Exactly one message, which also makes the index below valid.
        ASSERT_EQ(messages.size(), 1);
        const QRegularExpressionMatch match = QRegularExpression(c.message).match(messages[0]);
        EXPECT_TRUE(match.hasMatch()) << messages[0].toStdString();
        if (c.message == stalled && match.hasMatch()) {
            // The time named is when the last bytes came: about the press, a
            // time-out before the message.
            const QTime named = QTime::fromString(match.captured(1), "HH:mm:ss");
            EXPECT_TRUE(named.isValid());
            // The message holds whole seconds. If Install is pressed at 12:00:00.4 and the last
            // bytes come at once, the named time is 12:00:00 and the time-out of 1.5 seconds ends
            // at about 12:00:01.9. That is 1.9 seconds later, which secsTo cuts to 1.
            EXPECT_GE(named.secsTo(QTime::currentTime()), 1);
            // This fails if the message names the moment of the time-out instead of the last
            // arrival.
            EXPECT_LE(pressed.secsTo(named), 1);
        }
        EXPECT_EQ(forgotten, c.forgotten);
        EXPECT_TRUE(opened.urls.isEmpty());
        EXPECT_EQ(quits, 0);
    }
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty()) << "nothing was written";
}

TEST_F(UpdateDownload, ClosingTheWindowGivesUpTheDownload)
{
    const QByteArray body = package();
    // Sending stalls after 512 bytes, which holds the download open while the window is closed.
    server.routes["/install.deb"] = {200, body, false, 512};
    window->Init(offerFor(body));
    window->InstallButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestLines.filter("install.deb").size() == 1; }, 5000));
    // The folder must exist before the window closes, or its absence afterwards would prove
    // nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return downloadFolders() == 1; }, 5000)) << "the download has its folder";
    window->close();
    // Leaves time for the deferred deletion and for a late message or opened file to show up.
    QTest::qWait(300);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(downloadFolders(), 0) << "the partial download goes with the window";
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(opened.urls.isEmpty());
    EXPECT_EQ(quits, 0);
}

// A package is installed only if its upstream version equals the offered one and is newer than the
// running 5.0.10. Equality alone is not enough: 5.0.10 offered as 5.0.10 is refused. Epoch and
// revision do not count, so 1:5.1-2 satisfies an offer of 5.1.
TEST_F(UpdateDownload, OnlyThePackagesOwnNewerVersionIsInstalled)
{
    const QString refused = "The downloaded package holds version %1, not the newer version offered. No update was "
                            "installed.";
    const struct {
        const char* name;
        QString packageVersion;
        QString offered;
        QString message;  // empty: installed
    } cases[] = {
        {"old package offered as 9.9.9", "5.0.2", "9.9.9", refused.arg("5.0.2")},
        {"the running version offered as newer", "5.0.10", "5.1", refused.arg("5.0.10")},
        {"the running version offered as itself", "5.0.10", "5.0.10", refused.arg("5.0.10")},
        {"older than offered", "5.1", "5.2", refused.arg("5.1")},
        {"newer than offered", "5.3", "5.2", refused.arg("5.3")},
        {"no version", "", "5.1", "The downloaded package does not tell its version. No update was installed."},
        {"as offered", "5.1", "5.1", ""},
        {"as offered, with epoch and revision", "1:5.1-2", "5.1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // The temporary root is shared by all cases and an installed package may stay in it, so
        // the count is compared with this one and not with zero.
        const int foldersBefore = downloadFolders();
        const QByteArray body = package(c.packageVersion);
        server.routes["/install.deb"] = {200, body};
        // Checksum and signature are made anew for each package, so both are valid and the version
        // alone decides.
        UpdateOffer offer = offerFor(body);
        offer.version = c.offered;
        download(offer);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
            EXPECT_EQ(opened.urls.size(), 1);
            EXPECT_EQ(quits, 1);
        } else {
            EXPECT_EQ(messages, QStringList{c.message});
            EXPECT_TRUE(opened.urls.isEmpty());
            EXPECT_EQ(quits, 0);
            EXPECT_EQ(downloadFolders(), foldersBefore) << "a refused package is not kept";
        }
    }
}

TEST_F(UpdateDownload, AnOldSignedPackageTheFeedCallsNewerIsNeverOpened)
{
    // The whole road: the feed (unsigned) offers 9.9.9, the package is an
    // old one we really signed.
    const QByteArray old = package("5.0.2");
    server.routes["/old.deb"] = {200, old};
    // Supplies the address, checksum and true signature for the feed below. Its version, 5.1, is
    // not used, because the feed states 9.9.9.
    const UpdateOffer signedOld = offerFor(old, "/old.deb");
    server.routes["/appcast.xml"] = {
        200, "<rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel><language>en"
             "</language><item><description>" + server.url("/notes.html").toUtf8() +
                 "</description><enclosure sparkle:version=\"9.9.9\" urlWin32=\"" + signedOld.downloadAddress.toUtf8() +
                 "\" lengthWin32=\"" + QByteArray::number(old.size()) + "\" MD5Win32=\"" + signedOld.checksum.toUtf8() +
                 "\" sparkle:dsaSignature=\"" + signedOld.signature.toUtf8() + "\"/></item></channel></rss>"};
    UpdaterEngine engine;
    // Keeps the engine's stored values inside the test's own folder, away from the user's
    // settings.
    engine.storedValuesPath = temp.filePath("updates.ini");
    engine.shortVersion = "5.0.10";
    engine.showMessage = [this](const QString& message) { messages << message; };
    // Stands in for the user: the offer goes to the fixture's window and Install is pressed at
    // once.
    engine.offerUpdate = [this](const UpdateOffer& offer) {
        window->Init(offer);
        window->InstallButton()->click();
    };
    engine.Init(server.url("/appcast.xml"), true, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty() || !opened.urls.isEmpty(); }, 10000));
    // The window shows the version the feed claims; the refusal below names the one found in the
    // package.
    EXPECT_EQ(window->StaticText1()->text(), "An Update was found: 9.9.9");
    EXPECT_EQ(messages, QStringList{"The downloaded package holds version 5.0.2, not the newer version offered. No "
                                    "update was installed."});
    EXPECT_TRUE(opened.urls.isEmpty());
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(downloadFolders(), 0);
}

TEST_F(UpdateDownload, AnEndlessPackageStopsAtTheAnnouncedSizeInBoundedMemory)
{
    constexpr qint64 MB = 1024 * 1024;
    server.routes["/endless.deb"] = {200, {}, true};
    // Here the server also announces 2,000,000,000 bytes, a number that still fits the int32_t
    // length of an offer.
    server.routes["/huge.deb"] = {200, {}, true, -1, {}, 2000000000};
    const struct {
        const char* name;
        QString path;
        int32_t announced;  // by the feed
        // Bounds on what the server may have sent. The upper one leaves room for bytes in flight
        // in the socket buffers. In the third case it is 64 MB, far below the announced size, so
        // counting received bytes against that size cannot be what ends the download.
        qint64 leastSent, mostSent;
    } cases[] = {
        {"1 MB announced, endless body", "/endless.deb", int32_t(MB), MB, 64 * MB},
        {"256 MB announced, endless body", "/endless.deb", int32_t(256 * MB), 256 * MB, 2048 * MB},
        {"2,000,000,000 bytes announced by feed and server", "/huge.deb", 2000000000, 0, 64 * MB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // The server outlives the cases, so its counter would otherwise include the bytes of the
        // previous one.
        server.endlessBytesSent = 0;
        // The peak never falls, so the difference shows only growth beyond the highest use so far.
        const qint64 peakBefore = peakResidentBytes();
        // Checksum and signature belong to a small package, not to the stream. That does not
        // matter, because the size must end the download before either is compared.
        UpdateOffer offer = offerFor(package(), c.path);
        offer.length = c.announced;
        download(offer, 120000);
        EXPECT_EQ(messages, QStringList{"Failed to download file. The download was larger than the " +
                                        QLocale().toString(qint64(c.announced)) +
                                        " bytes announced and was stopped. No update was installed."});
        EXPECT_GE(server.endlessBytesSent, c.leastSent) << "the client took the stream up to the announced size";
        EXPECT_LE(server.endlessBytesSent, c.mostSent) << "and stopped there";
        // Growth below 64 MB while 256 MB arrive means that the body goes to disc in pieces and is
        // not collected in memory. The value goes unread under the address sanitizer, hence
        // maybe_unused.
        [[maybe_unused]] const qint64 growth = peakResidentBytes() - peakBefore;
#ifndef __SANITIZE_ADDRESS__
        // (The address sanitizer holds freed memory in quarantine, up to
        // 256 MB: the peak says nothing there; the Release run checks it.)
        EXPECT_LT(growth, 64 * MB) << "the peak grew by " << growth / MB << " MB";
#endif
        EXPECT_EQ(downloadFolders(), 0) << "the partial file is removed";
        EXPECT_TRUE(opened.urls.isEmpty());
    }
}

TEST_F(UpdateDownload, ProgressIsAPercentOrBusy)
{
    // 512 of 2048 bytes is exactly 25 percent.
    window->sock_ReceiveProgress(window->sock(), 512, 2048);
    EXPECT_EQ(window->bar()->value(), 25);
    EXPECT_EQ(window->bar()->maximum(), 100);
    // Qt reports an unknown total as -1, and a progress bar whose minimum and maximum are both 0
    // shows as busy.
    window->sock_ReceiveProgress(window->sock(), 512, -1);
    EXPECT_EQ(window->bar()->maximum(), 0) << "an unknown total keeps the bar busy";
    // 99.95 percent is cut to 99, so the bar does not show 100 before the last byte. The range
    // must also return from busy to 100, or the value would not be accepted.
    window->sock_ReceiveProgress(window->sock(), 2047, 2048);
    EXPECT_EQ(window->bar()->value(), 99);

    // The socket's own progress reaches the bar: a package that stops halfway.
    const QByteArray body = package();
    server.routes["/half.deb"] = {200, body, false, body.size() / 2};
    window->Init(offerFor(body, "/half.deb"));
    window->InstallButton()->click();
    // Half of an odd size is rounded down: 1350 of 2701 bytes is 49.98 percent, shown as 49. Hence
    // the tolerance of one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(window->bar()->value() - 50) <= 1; }, 5000))
        << window->bar()->value() << " of " << window->bar()->maximum();
    // Cancelling is the user's own choice, so it must not produce a message.
    window->CancelButton()->click();
    EXPECT_TRUE(messages.isEmpty());
}

TEST(UpdatePackageName, TheFirstFreeNameIsTaken)
{
    const struct {
        const char* name;
        QStringList present;
        QString expected;
    } cases[] = {
        {"empty folder", {}, "install.deb"},
        {"install.deb taken", {"install.deb"}, "install1.deb"},
        {"two taken", {"install.deb", "install1.deb"}, "install2.deb"},
        {"only a later one taken", {"install1.deb"}, "install.deb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir folder;
        for (const QString& name : c.present) {
            QFile file(folder.filePath(name));
            // Opening for writing creates an empty file, which is enough for the name to count as
            // taken.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(UpdateWindow::FindTempFile(QDir(folder.path())), folder.filePath(c.expected));
    }
}


TEST(UpdateSignatureCheck, OnlyTheRightKeyVerifies)
{
    const QByteArray body = package();
    const QString signature = testKey().sign(body);
    EXPECT_TRUE(UpdateSignature::SignatureMatches(body, signature, testKey().publicPem()));
    // A valid key of the same kind, so the refusal comes from the signature and not from an
    // unreadable key.
    const UpdateSigningKey stranger;
    EXPECT_FALSE(UpdateSignature::SignatureMatches(body, signature, stranger.publicPem()));
    EXPECT_FALSE(UpdateSignature::SignatureMatches(body, signature, "not a key"));
    EXPECT_FALSE(UpdateSignature::SignatureMatches(body, signature, QByteArray()));

    // The file forms read the file in pieces to the same answers.
    const QTemporaryDir folder;
    QFile file(folder.filePath("install.deb"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(body);
    // QFile buffers its writes, so the file must be closed before it is read through its path.
    file.close();
    EXPECT_TRUE(UpdateSignature::FileSignatureMatches(file.fileName(), signature, testKey().publicPem()));
    EXPECT_FALSE(UpdateSignature::FileSignatureMatches(file.fileName(), signature, stranger.publicPem()));
    EXPECT_FALSE(UpdateSignature::FileSignatureMatches(folder.filePath("missing"), signature, testKey().publicPem()));
    EXPECT_TRUE(UpdateSignature::FileChecksumMatches(file.fileName(), md5Of(body).toUpper()));
    // The checksum given is that of zero bytes. A missing file treated as an empty one would match
    // it, so this requires a failed open to count as a mismatch.
    EXPECT_FALSE(UpdateSignature::FileChecksumMatches(folder.filePath("missing"), md5Of(QByteArray())));
}

#include "UpdateWindowTest.moc"
