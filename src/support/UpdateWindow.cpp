#include "support/UpdateWindow.h"

#include "app/application/Velorin.h"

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
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

bool isWebLink(const QUrl& link)
{
    const QString scheme = link.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"mailto";
}

// Runs the work at once, or at the end of a show on air (not once the
// context is gone); of the context's work of one key the newest waits, alone.
void afterShow(QObject* context, const QString& key, std::function<void()> work)
{
    if (Velorin* app = App())
        app->AfterShow(context, std::move(work), key);
    else
        work();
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
    setWindowTitle(kUpdateWindowTitle.text());
    resize(600, 400);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    headline = new QLabel(kNewUpdateFound.text(), this);
    notes = new UpdateNotesBrowser(this);
    install = new QPushButton(kInstall.text(), this);
    install->setDefault(true);
    install->setAutoDefault(true);
    cancel = new QPushButton(kCancel.text(), this);
    progress = new QProgressBar(this);
    progress->setRange(0, 100);
    progress->setValue(0);
    progress->hide();
    setTabOrder(notes, install);
    setTabOrder(install, cancel);
    layoutControls();

    // Like the feed, the package follows redirects only on the host it was
    // asked of.
    packageSock = new UpdateHTTPSocket(this);
    packageSock->Error = [this](int errorNumber) { sock_Error(packageSock, errorNumber); };
    packageSock->BodyWritten = [this](qint64 bytes) { sock_PageReceived(packageSock, bytes); };
    packageSock->ReceiveProgress = [this](qint64 received, qint64 total) {
        sock_ReceiveProgress(packageSock, received, total);
    };
    notesSock = new UpdateHTTPSocket(this);
    notesSock->PageReceived = [this](const QByteArray& page) { notes->setHtml(QString::fromUtf8(page)); };

    connect(install, &QPushButton::clicked, this, [this] { InstallButton_Action(); });
    connect(cancel, &QPushButton::clicked, this, [this] { CancelButton_Action(); });

    // A download that ends during a show says so at the show's end.
    showMessage = [this](const QString& message) {
        afterShow(this, QStringLiteral("the download's message"), [this, message] {
            QMessageBox box(this);
            box.setText(message);
            box.setStandardButtons(QMessageBox::Ok);
            box.exec();
        });
    };
    openFile = [](const QUrl& file) { return QDesktopServices::openUrl(file); };
    // The program's own quit, as File > Quit runs it: every changed script
    // is asked about first (Cancel keeps the program and its scripts), and
    // files handed over by later starts open before it. Queued, so that the
    // Install press has ended when the questions come.
    quitApplication = [] {
        if (Velorin* app = App())
            QMetaObject::invokeMethod(app, [app] { app->_FileQuit_Action(); }, Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    };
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
    setWindowTitle(kUpdateWindowTitle.text());
    DownloadURL = offer.downloadAddress;
    DownloadLength = offer.length;
    DownloadCheckSum = offer.checksum;
    DownloadSignature = offer.signature;
    DownloadVersion = offer.version;
    headline->setText(kNewUpdateFound.with(offer.version));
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
    packageSock->Close();
    discardPackage();
    notesSock->Close();
    event->accept();
}

void UpdateWindow::InstallButton_Action()
{
    install->setEnabled(false);
    install->setText(kDownloadingDots.text());
    progress->show();
    if (!openPackageFile()) {
        forgetOfferedVersion();
        showMessage(kFailedToWriteUpdater.text());
        return;
    }
    UpdaterEngine::SetSocketProxy(*packageSock, QUrl(DownloadURL));
    // Never more than the expected bytes: a longer body is aborted.
    packageSock->GetInto(QUrl(DownloadURL), std::clamp<qint64>(DownloadLength, 0, kMaxPackageBytes),
                         packageFile.get());
}

void UpdateWindow::CancelButton_Action()
{
    packageSock->Close();
    discardPackage();
    close();
}

void UpdateWindow::sock_Error(UpdateHTTPSocket*, int errorNumber)
{
    SockError(errorNumber);
}

void UpdateWindow::sock_PageReceived(UpdateHTTPSocket*, qint64 bytes)
{
    SockPageReceived(bytes);
}

void UpdateWindow::sock_ReceiveProgress(UpdateHTTPSocket*, qint64 received, qint64 total)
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
    const QString detail = packageSock->ErrorDetail();
    switch (errorNumber) {
    case UpdateHTTPSocket::kBodyTooLong:
        showMessage(kDownloadLargerThanAnnounced.with(QLocale().toString(qint64(DownloadLength))));
        return;
    case UpdateHTTPSocket::kWriteFailed:
        forgetOfferedVersion();
        showMessage(kFailedToWriteUpdater.text());
        return;
    default:
        break;
    }
    // The roads of the network: an automatic check offers this version again.
    forgetOfferedVersion();
    switch (errorNumber) {
    case UpdateHTTPSocket::kStalled:
        showMessage(kDownloadStopped.with({packageSock->LastArrival().time().toString(QStringLiteral("HH:mm:ss")),
                                           QLocale().toString(packageSock->ReceivedBytes()),
                                           QLocale().toString(qint64(DownloadLength))}));
        return;
    case UpdateHTTPSocket::kRedirectRefused:
        showMessage(kDownloadMovedToOtherHost.with(detail));
        return;
    case UpdateHTTPSocket::kRedirectToPlainHttp:
        showMessage(kDownloadMovedToPlainHttp.with(detail));
        return;
    case UpdateHTTPSocket::kCertificateNotTrusted:
        showMessage(kDownloadCertificateNotTrusted.with(detail));
        return;
    default:
        showMessage(kNetworkError.with(QString::number(errorNumber)));
        return;
    }
}

void UpdateWindow::SockPageReceived(qint64 bytes)
{
    if (!packageFile)
        return;
    const QString path = packageFile->fileName();
    const bool complete = packageFile->flush() && packageFile->error() == QFileDevice::NoError;
    packageFile->close();
    if (!complete) {
        discardPackage();
        forgetOfferedVersion();
        showMessage(kFailedToWriteUpdater.text());
        return;
    }
    if (bytes != qint64(DownloadLength) || QFileInfo(path).size() != bytes) {
        discardPackage();
        showMessage(kFailedToDownloadFile.text());
        return;
    }
    if (!DownloadCheckSum.isEmpty() && !UpdateSignature::FileChecksumMatches(path, DownloadCheckSum)) {
        discardPackage();
        showMessage(kFailedToDownloadFile2.text());
        return;
    }
    if (!UpdateSignature::FileSignatureMatches(path, DownloadSignature, publicKey)) {
        discardPackage();
        showMessage(kSignatureNotVerified.text());
        return;
    }
    // The feed's version is not signed; the package's own is.
    const std::optional<QString> version = UpdatePackage::Version(path);
    if (!version) {
        discardPackage();
        showMessage(kPackageVersionUnknown.text());
        return;
    }
    const QString upstream = UpdatePackage::UpstreamVersion(*version);
    const bool asOffered =
        !UpdaterEngine::VersionIsNewer(upstream, DownloadVersion) && !UpdaterEngine::VersionIsNewer(DownloadVersion, upstream);
    if (!asOffered || !UpdaterEngine::VersionIsNewer(runningVersion, upstream)) {
        discardPackage();
        showMessage(kPackageVersionRefused.with(*version));
        return;
    }
    // The folder stays for the installer.
    packageFolder->setAutoRemove(false);
    packageFolder.reset();
    packageFile.reset();
    written = path;
    // The installer's window and the quit would end a show on air, or come
    // over it: they wait for its end.
    afterShow(this, QStringLiteral("the installer"), [this] {
        if (!openFile(QUrl::fromLocalFile(written))) {
            showMessage(kFailedToLaunchUpdater.with(QStringLiteral("1")));
            return;
        }
        quitApplication();
    });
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
    const QString name = FindTempFile(QDir(folder->path()));
    if (name.isEmpty())
        return false;
    auto file = std::make_unique<QFile>(name);
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    packageFolder = std::move(folder);
    packageFile = std::move(file);
    return true;
}

QString UpdateWindow::FindTempFile(const QDir& folder)
{
    // The folder is fresh and private, so the first name is free there; the
    // search only guards against what may have been put in it.
    constexpr int kMostTries = 1000;
    for (int counter = 0; counter < kMostTries; ++counter) {
        const QString candidate = folder.filePath(counter == 0 ? QStringLiteral("install.deb")
                                                               : QStringLiteral("install%1.deb").arg(counter));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

void UpdateWindow::discardPackage()
{
    // The folder takes the partial file with it.
    packageFile.reset();
    packageFolder.reset();
}
