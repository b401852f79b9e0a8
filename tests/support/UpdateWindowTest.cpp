#include "LocalHttpServer.h"
#include "UpdateSigning.h"
#include "support/UpdateHTTPSocket.h"
#include "support/UpdateSignature.h"
#include "support/UpdateWindow.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const UpdateSigningKey& testKey()
{
    static const UpdateSigningKey key;
    return key;
}

QByteArray package()
{
    QByteArray bytes(2048, 0);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131 + 7) & 0xff);
    return bytes;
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
    Q_INVOKABLE void open(const QUrl& url) { urls << url; }
};

namespace {

class UpdateDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "no_proxy"})
            qunsetenv(name);
        QDesktopServices::setUrlHandler("file", &opened, "open");
        server.routes["/notes.html"] = {200, "<h1>Velorin 5.1</h1><p>Faster.</p><img src=\"" +
                                                 server.url("/remote.png").toLatin1() + "\">"};
        window = new UpdateWindow;
        window->publicKey = testKey().publicPem();
        window->temporaryRoot = temp.path();
        window->showMessage = [this](const QString& message) { messages << message; };
        window->quitApplication = [this] { ++quits; };
        window->forgetOfferedVersion = [this] { ++forgotten; };
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler("file");
        delete window.data();
    }

    UpdateOffer offerFor(const QByteArray& body, const QString& path = "/install.deb")
    {
        return {"5.1", server.url("/notes.html"), server.url(path), int32_t(body.size()), md5Of(body),
                testKey().sign(body)};
    }

    // Offers, presses Install and waits until the download has ended.
    void download(const UpdateOffer& offer)
    {
        window->Init(offer);
        window->InstallButton()->click();
        QTest::qWaitFor([&] { return !messages.isEmpty() || !opened.urls.isEmpty(); }, 10000);
    }

    LocalHttpServer server;
    QTemporaryDir temp;
    OpenedFiles opened;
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
    offer.checksum = offer.checksum.toUpper();
    download(offer);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_EQ(opened.urls.size(), 1);
    const QString path = opened.urls[0].toLocalFile();
    EXPECT_EQ(path, window->writtenFile());
    EXPECT_EQ(QFileInfo(path).fileName(), "install.deb");
    EXPECT_EQ(QFileInfo(path).absolutePath().section('/', 0, -2), temp.path());
    // 0700: only the owner may enter the folder.
    EXPECT_EQ(QFileInfo(QFileInfo(path).absolutePath()).permissions() & 0x7077,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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

TEST_F(UpdateDownload, FailedTestsNeverOpenAnything)
{
    const QByteArray body = package();
    QByteArray other = body;
    other[100] = 'x';
    server.routes["/install.deb"] = {200, body};
    server.routes["/gone.deb"] = {404, body};
    server.routes["/endless.deb"] = {200, {}, true};
    const QString tooFew = "Failed to download file. We got less bytes than we should.";
    const QString mismatch = "Failed to download file. The file does not match the checksum.";
    const struct {
        const char* name;
        std::function<void(UpdateOffer&)> change;
        QString message;
        int forgotten;
    } cases[] = {
        {"expects fewer bytes", [](UpdateOffer& o) { o.length -= 1; }, tooFew, 0},
        {"expects more bytes", [](UpdateOffer& o) { o.length += 1; }, tooFew, 0},
        {"wrong checksum", [&](UpdateOffer& o) { o.checksum = md5Of(other); }, mismatch, 0},
        {"empty signature", [](UpdateOffer& o) { o.signature.clear(); }, mismatch, 0},
        {"empty signature, no checksum", [](UpdateOffer& o) { o.signature.clear(); o.checksum.clear(); }, mismatch, 0},
        {"signature of other bytes", [&](UpdateOffer& o) { o.signature = testKey().sign(other); }, mismatch, 0},
        {"signature not Base64", [](UpdateOffer& o) { o.signature = "%%%not base64%%%"; }, mismatch, 0},
        {"failure status of the right length", [&](UpdateOffer& o) { o.downloadAddress = server.url("/gone.deb"); },
         "Download failed with a network error: 404", 1},
        {"endless body", [&](UpdateOffer& o) { o.downloadAddress = server.url("/endless.deb"); }, tooFew, 0},
        {"no temporary folder", [&](UpdateOffer&) { window->temporaryRoot = temp.filePath("missing"); },
         "Failed to write the updater to disc. No update was installed. ", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delete window.data();
        SetUp();
        messages.clear();
        forgotten = 0;
        UpdateOffer offer = offerFor(body);
        c.change(offer);
        download(offer);
        EXPECT_EQ(messages, QStringList{c.message});
        EXPECT_EQ(forgotten, c.forgotten);
        EXPECT_TRUE(opened.urls.isEmpty());
        EXPECT_EQ(quits, 0);
    }
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty()) << "nothing was written";
}

TEST_F(UpdateDownload, ClosingTheWindowGivesUpTheDownload)
{
    const QByteArray body = package();
    server.routes["/install.deb"] = {200, body, false, 512};
    window->Init(offerFor(body));
    window->InstallButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestLines.filter("install.deb").size() == 1; }, 5000));
    window->close();
    QTest::qWait(300);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(opened.urls.isEmpty());
    EXPECT_EQ(quits, 0);
}

TEST_F(UpdateDownload, ProgressIsAPercentOrBusy)
{
    window->SockReceiveProgress(512, 2048);
    EXPECT_EQ(window->bar()->value(), 25);
    EXPECT_EQ(window->bar()->maximum(), 100);
    window->SockReceiveProgress(512, -1);
    EXPECT_EQ(window->bar()->maximum(), 0) << "an unknown total keeps the bar busy";
    window->SockReceiveProgress(2047, 2048);
    EXPECT_EQ(window->bar()->value(), 99);
}

TEST(UpdateSignatureCheck, OnlyTheRightKeyVerifies)
{
    const QByteArray body = package();
    const QString signature = testKey().sign(body);
    EXPECT_TRUE(UpdateSignature::SignatureMatches(body, signature, testKey().publicPem()));
    const UpdateSigningKey stranger;
    EXPECT_FALSE(UpdateSignature::SignatureMatches(body, signature, stranger.publicPem()));
    EXPECT_FALSE(UpdateSignature::SignatureMatches(body, signature, "not a key"));
    EXPECT_FALSE(UpdateSignature::SignatureMatches(body, signature, QByteArray()));
}

#include "UpdateWindowTest.moc"
