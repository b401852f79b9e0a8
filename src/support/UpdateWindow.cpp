#include "support/UpdateWindow.h"

#include "support/UpdateHTTPSocket.h"
#include "support/UpdatePackage.h"
#include "support/UpdatePublicKey.h"
#include "support/UpdateSignature.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

QString trWindow(const char* text)
{
    return QCoreApplication::translate("UpdateWindow", text);
}

QString kUpdateWindowTitle() { return trWindow("Update found"); }
QString kNewUpdateFound() { return trWindow("An Update was found: %"); }
QString kInstall() { return trWindow("Install"); }
QString kCancel() { return trWindow("Cancel"); }
QString kDownloadingDots() { return trWindow("Downloading..."); }
QString kNetworkError() { return trWindow("Download failed with a network error: %"); }
QString kFailedToDownloadFile() { return trWindow("Failed to download file. We got less bytes than we should."); }
QString kFailedToDownloadFile2() { return trWindow("Failed to download file. The file does not match the checksum."); }
QString kFailedToDownloadFileLonger() { return trWindow("Failed to download file. We got more bytes than we should."); }
QString kSignatureNotVerified()
{
    return trWindow("Failed to download file. Its signature does not verify: the file is not the update we published.");
}
QString kPackageVersionRefused()
{
    return trWindow("The downloaded package holds version %, not the newer version offered. No update was installed.");
}
QString kPackageVersionUnknown()
{
    return trWindow("The downloaded package does not tell its version. No update was installed.");
}
QString kFailedToWriteUpdater() { return trWindow("Failed to write the updater to disc. No update was installed. "); }
QString kFailedToLaunchUpdater() { return trWindow("Failed to launch the updater. Error %"); }

QString withValue(QString text, const QString& value)
{
    const qsizetype at = text.indexOf(u'%');
    return at < 0 ? text : text.replace(at, 1, value);
}

bool isWebLink(const QUrl& link)
{
    const QString scheme = link.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"mailto";
}

QPointer<UpdateWindow>& sharedWindow()
{
    static QPointer<UpdateWindow> window;
    return window;
}

} // namespace

// ---- Release notes

UpdateNotesBrowser::UpdateNotesBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        const QUrl target = document()->baseUrl().resolved(link);
        if (isWebLink(target))
            QDesktopServices::openUrl(target);
    });
}

QVariant UpdateNotesBrowser::loadResource(int, const QUrl&)
{
    return {};
}

// ---- The window

UpdateWindow::UpdateWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kUpdateWindowTitle());
    resize(600, 400);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    headline = new QLabel(kNewUpdateFound(), this);
    notes = new UpdateNotesBrowser(this);
    install = new QPushButton(kInstall(), this);
    install->setDefault(true);
    install->setAutoDefault(true);
    cancel = new QPushButton(kCancel(), this);
    progress = new QProgressBar(this);
    progress->setRange(0, 100);
    progress->setValue(0);
    progress->hide();
    setTabOrder(notes, install);
    setTabOrder(install, cancel);
    layoutControls();

    // Like the feed, the package follows redirects only on the host it was
    // asked of.
    sock = new UpdateHTTPSocket(this);
    sock->Error = [this](int errorNumber) { SockError(errorNumber); };
    sock->BodyWritten = [this](qint64 bytes) { SockPackageWritten(bytes); };
    sock->ReceiveProgress = [this](qint64 received, qint64 total) { SockReceiveProgress(received, total); };
    notesSock = new UpdateHTTPSocket(this);
    notesSock->PageReceived = [this](const QByteArray& page) { notes->setHtml(QString::fromUtf8(page)); };

    connect(install, &QPushButton::clicked, this, [this] { InstallButton_Action(); });
    connect(cancel, &QPushButton::clicked, this, [this] { CancelButton_Action(); });

    showMessage = [this](const QString& message) {
        QMessageBox box(this);
        box.setText(message);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    };
    openFile = [](const QUrl& file) { return QDesktopServices::openUrl(file); };
    quitApplication = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
    forgetOfferedVersion = [] { UpdaterEngine::shared().setLastUpdateVersion(QString()); };
    publicKey = QByteArray(kUpdatePublicKey);
    temporaryRoot = QDir::tempPath();
    runningVersion = QCoreApplication::applicationVersion();
}

UpdateWindow::~UpdateWindow() = default;

UpdateWindow* UpdateWindow::shared()
{
    QPointer<UpdateWindow>& window = sharedWindow();
    if (!window)
        window = new UpdateWindow;
    return window;
}

void UpdateWindow::Init(const UpdateOffer& offer)
{
    setWindowTitle(kUpdateWindowTitle());
    DownloadURL = offer.downloadAddress;
    DownloadLength = offer.length;
    DownloadCheckSum = offer.checksum;
    DownloadSignature = offer.signature;
    DownloadVersion = offer.version;
    headline->setText(withValue(kNewUpdateFound(), offer.version));
    notes->clear();
    const QUrl notesAddress(offer.notesAddress);
    notes->document()->setBaseUrl(notesAddress);
    notesSock->Get(notesAddress, kMaxNotesBytes);
    show();
}

void UpdateWindow::layoutControls()
{
    const int w = width(), h = height();
    headline->setGeometry(20, 14, 560, 20);
    notes->setGeometry(20, 46, w - 40, h - 98);
    install->setGeometry(w - 124, h - 40, 104, 20);
    cancel->setGeometry(w - 240, h - 40, 104, 20);
    progress->setGeometry(20, h - 40, 186, 20);
}

void UpdateWindow::resizeEvent(QResizeEvent*)
{
    layoutControls();
}

void UpdateWindow::closeEvent(QCloseEvent* event)
{
    // Closing the window gives up the download.
    sock->Close();
    discardPackage();
    notesSock->Close();
    event->accept();
}

void UpdateWindow::InstallButton_Action()
{
    install->setEnabled(false);
    install->setText(kDownloadingDots());
    progress->show();
    if (!openPackageFile()) {
        forgetOfferedVersion();
        showMessage(kFailedToWriteUpdater());
        return;
    }
    UpdaterEngine::SetSocketProxy(*sock, QUrl(DownloadURL));
    // Never more than the expected bytes: a longer body is aborted.
    sock->GetInto(QUrl(DownloadURL), std::clamp<qint64>(DownloadLength, 0, kMaxPackageBytes), packageFile.get());
}

void UpdateWindow::CancelButton_Action()
{
    sock->Close();
    discardPackage();
    close();
}

void UpdateWindow::SockReceiveProgress(qint64 received, qint64 total)
{
    if (total <= 0) {
        progress->setRange(0, 0);  // busy: the size is not known
        return;
    }
    progress->setRange(0, 100);
    progress->setValue(int(std::clamp<double>(double(received) * 100.0 / double(total), 0.0, 100.0)));
}

void UpdateWindow::SockError(int errorNumber)
{
    discardPackage();
    if (errorNumber == UpdateHTTPSocket::kBodyTooLong) {
        showMessage(kFailedToDownloadFileLonger());
        return;
    }
    forgetOfferedVersion();
    if (errorNumber == UpdateHTTPSocket::kWriteFailed) {
        showMessage(kFailedToWriteUpdater());
        return;
    }
    showMessage(withValue(kNetworkError(), QString::number(errorNumber)));
}

void UpdateWindow::SockPackageWritten(qint64 bytes)
{
    if (!packageFile)
        return;
    const QString path = packageFile->fileName();
    const bool complete = packageFile->flush() && packageFile->error() == QFileDevice::NoError;
    packageFile->close();
    if (!complete) {
        discardPackage();
        forgetOfferedVersion();
        showMessage(kFailedToWriteUpdater());
        return;
    }
    if (bytes != qint64(DownloadLength) || QFileInfo(path).size() != bytes) {
        discardPackage();
        showMessage(kFailedToDownloadFile());
        return;
    }
    if (!DownloadCheckSum.isEmpty() && !UpdateSignature::FileChecksumMatches(path, DownloadCheckSum)) {
        discardPackage();
        showMessage(kFailedToDownloadFile2());
        return;
    }
    if (!UpdateSignature::FileSignatureMatches(path, DownloadSignature, publicKey)) {
        discardPackage();
        showMessage(kSignatureNotVerified());
        return;
    }
    // The feed's version is not signed; the package's own is.
    const std::optional<QString> version = UpdatePackage::Version(path);
    if (!version) {
        discardPackage();
        showMessage(kPackageVersionUnknown());
        return;
    }
    const QString upstream = UpdatePackage::UpstreamVersion(*version);
    const bool asOffered =
        !UpdaterEngine::VersionIsNewer(upstream, DownloadVersion) && !UpdaterEngine::VersionIsNewer(DownloadVersion, upstream);
    if (!asOffered || !UpdaterEngine::VersionIsNewer(runningVersion, upstream)) {
        discardPackage();
        showMessage(withValue(kPackageVersionRefused(), *version));
        return;
    }
    // The folder stays for the installer.
    packageFolder->setAutoRemove(false);
    packageFolder.reset();
    packageFile.reset();
    written = path;
    if (!openFile(QUrl::fromLocalFile(written))) {
        showMessage(withValue(kFailedToLaunchUpdater(), QStringLiteral("1")));
        return;
    }
    quitApplication();
}

bool UpdateWindow::openPackageFile()
{
    discardPackage();
    written.clear();
    if (temporaryRoot.isEmpty() || !QDir(temporaryRoot).exists())
        return false;
    // A fresh folder only we can enter (0700), left for the installer.
    auto folder = std::make_unique<QTemporaryDir>(temporaryRoot + QStringLiteral("/velorin-update-XXXXXX"));
    if (!folder->isValid())
        return false;
    auto file = std::make_unique<QFile>(folder->filePath(QStringLiteral("install.deb")));
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    packageFolder = std::move(folder);
    packageFile = std::move(file);
    return true;
}

void UpdateWindow::discardPackage()
{
    // The folder takes the partial file with it.
    packageFile.reset();
    packageFolder.reset();
}
