#pragma once
// The window that offers a newer version: its headline and release notes,
// Install and Cancel, and a progress bar while the package downloads. The
// download is written as it arrives to a free name ("install.deb") in a
// fresh private temporary folder, never past the length the feed announced (nor
// kMaxPackageBytes). It is handed to the desktop, whose package installer
// asks the user to confirm, only after its length, checksum (when the feed
// gives one) and signature pass and the version the package itself carries
// is the one offered and newer than ours; otherwise the folder goes. The
// window executes nothing itself.

#include "support/LocalizedText.h"
#include "support/UpdaterEngine.h"

#include <QByteArray>
#include <QDir>
#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QFile;
class QLabel;
class QTemporaryDir;
class QProgressBar;
class QPushButton;
class UpdateHTTPSocket;

// Shows release notes without fetching anything itself: no remote pictures
// or style sheets, links go to the user's browser.
class UpdateNotesBrowser : public QTextBrowser {
public:
    explicit UpdateNotesBrowser(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
};

class UpdateWindow : public QWidget {
public:
    // ---- Opening
    explicit UpdateWindow(QWidget* parent = nullptr);
    ~UpdateWindow() override;
    // The open update window, else a new hidden one.
    static UpdateWindow* shared();
    // Shows the offer: headline, release notes, and what the download must match.
    void Init(const UpdateOffer& offer);

    // ---- Hooks (the defaults serve the program)
    std::function<void(const QString& message)> showMessage;
    // Hands the written package to the desktop; false when nothing took it.
    std::function<bool(const QUrl& file)> openFile;
    // Quits the application its ordinary way (File > Quit: changed scripts
    // are asked about, and Cancel keeps the program running).
    std::function<void()> quitApplication;
    // Forgets the remembered offered version, so a quiet check offers it again.
    std::function<void()> forgetOfferedVersion;
    // The key the package's signature must verify against.
    QByteArray publicKey;
    // Where the private download folder is made (default: the system's temporary folder).
    QString temporaryRoot;
    // The version running now; a package must be newer (default: the application's).
    QString runningVersion;
    // Largest release-notes page read.
    static constexpr qint64 kMaxNotesBytes = 1024 * 1024;
    // Largest package downloaded, whatever the feed announces.
    static constexpr qint64 kMaxPackageBytes = qint64(512) * 1024 * 1024;

    // ---- Texts (each under its "UpdateWindow." key)
    static constexpr LocalizedText kUpdateWindowTitle{"UpdateWindow.kUpdateWindowTitle", "Update found"};
    static constexpr LocalizedText kNewUpdateFound{"UpdateWindow.kNewUpdateFound", "An Update was found: %"};
    static constexpr LocalizedText kInstall{"UpdateWindow.kInstall", "Install"};
    static constexpr LocalizedText kCancel{"UpdateWindow.kCancel", "Cancel"};
    static constexpr LocalizedText kDownloadingDots{"UpdateWindow.kDownloadingDots", "Downloading..."};
    static constexpr LocalizedText kNetworkError{"UpdateWindow.kNetworkError",
                                                 "Download failed with a network error: %"};
    static constexpr LocalizedText kFailedToDownloadFile{"UpdateWindow.kFailedToDownloadFile",
                                                         "Failed to download file. We got less bytes than we should."};
    static constexpr LocalizedText kFailedToDownloadFile2{
        "UpdateWindow.kFailedToDownloadFile2", "Failed to download file. The file does not match the checksum."};
    static constexpr LocalizedText kFailedToWriteUpdater{
        "UpdateWindow.kFailedToWriteUpdater", "Failed to write the updater to disc. No update was installed. "};
    static constexpr LocalizedText kFailedToLaunchUpdater{"UpdateWindow.kFailedToLaunchUpdater",
                                                          "Failed to launch the updater. Error %"};
    static constexpr LocalizedText kSignatureNotVerified{
        "UpdateWindow.kSignatureNotVerified",
        "Failed to download file. Its signature does not verify: the file is not the update we published."};
    static constexpr LocalizedText kPackageVersionRefused{
        "UpdateWindow.kPackageVersionRefused",
        "The downloaded package holds version %, not the newer version offered. No update was installed."};
    static constexpr LocalizedText kPackageVersionUnknown{
        "UpdateWindow.kPackageVersionUnknown",
        "The downloaded package does not tell its version. No update was installed."};
    // "%": the announced size in bytes.
    static constexpr LocalizedText kDownloadLargerThanAnnounced{
        "UpdateWindow.kDownloadLargerThanAnnounced",
        "Failed to download file. The download was larger than the % bytes announced and was stopped. No update was "
        "installed."};
    // "%": the time the last bytes came, the bytes received, the bytes expected.
    static constexpr LocalizedText kDownloadStopped{
        "UpdateWindow.kDownloadStopped",
        "Failed to download file. The download stopped at %: nothing more arrived after % of % bytes. No update was "
        "installed."};
    static constexpr LocalizedText kDownloadMovedToOtherHost{
        "UpdateWindow.kDownloadMovedToOtherHost",
        "Failed to download file. The download was moved to another server (%), which is not followed."};
    static constexpr LocalizedText kDownloadMovedToPlainHttp{
        "UpdateWindow.kDownloadMovedToPlainHttp",
        "Failed to download file. The download was moved to an unencrypted address (%), which is not followed."};
    static constexpr LocalizedText kDownloadCertificateNotTrusted{
        "UpdateWindow.kDownloadCertificateNotTrusted",
        "Failed to download file. The server's certificate is not trusted: %"};

    // ---- Controls
    QLabel* StaticText1() const { return headline; }
    UpdateNotesBrowser* web() const { return notes; }
    QPushButton* InstallButton() const { return install; }
    QPushButton* CancelButton() const { return cancel; }
    QProgressBar* bar() const { return progress; }
    // The socket that fetches the package.
    UpdateHTTPSocket* sock() const { return packageSock; }
    // Where the last package was written (empty before).
    QString writtenFile() const { return written; }

    // ---- Handlers
    void InstallButton_Action();
    void CancelButton_Action();
    // The package socket's events: each hands its work on below.
    void sock_Error(UpdateHTTPSocket* socket, int errorNumber);
    // The whole body is in the package file, `bytes` long.
    void sock_PageReceived(UpdateHTTPSocket* socket, qint64 bytes);
    // Sets the bar to the percentage received.
    void sock_ReceiveProgress(UpdateHTTPSocket* socket, qint64 received, qint64 total);
    // Tells why the download failed.
    void SockError(int errorNumber);
    // Tests the written package (length, checksum, signature, its own
    // version), then hands it to the desktop and quits.
    void SockPageReceived(qint64 bytes);
    // The first free name for the package in the folder: install.deb, else
    // install1.deb, install2.deb and so on (empty when none is free).
    static QString FindTempFile(const QDir& folder);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    bool openPackageFile();
    void discardPackage();

    QLabel* headline = nullptr;
    UpdateNotesBrowser* notes = nullptr;
    QPushButton* install = nullptr;
    QPushButton* cancel = nullptr;
    QProgressBar* progress = nullptr;
    UpdateHTTPSocket* packageSock = nullptr;
    UpdateHTTPSocket* notesSock = nullptr;

    QString DownloadCheckSum;
    int32_t DownloadLength = 0;
    QString DownloadURL;
    QString DownloadSignature;
    QString DownloadVersion;
    QString written;
    // The private folder and file of the download under way.
    std::unique_ptr<QTemporaryDir> packageFolder;
    std::unique_ptr<QFile> packageFile;
};
