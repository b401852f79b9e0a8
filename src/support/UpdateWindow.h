#pragma once
// The window that offers a newer version: its headline and release notes,
// Install and Cancel, and a progress bar while the package downloads. The
// download is written as it arrives to "install.deb" in a fresh private
// temporary folder, never past the length the feed announced (nor
// kMaxPackageBytes). It is handed to the desktop, whose package installer
// asks the user to confirm, only after its length, checksum (when the feed
// gives one) and signature pass and the version the package itself carries
// is the one offered and newer than ours; otherwise the folder goes. The
// window executes nothing itself.

#include "support/UpdaterEngine.h"

#include <QByteArray>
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
    // Quits the application its ordinary way.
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

    // ---- Controls
    QLabel* StaticText1() const { return headline; }
    UpdateNotesBrowser* web() const { return notes; }
    QPushButton* InstallButton() const { return install; }
    QPushButton* CancelButton() const { return cancel; }
    QProgressBar* bar() const { return progress; }
    // Where the last package was written (empty before).
    QString writtenFile() const { return written; }

    // ---- Handlers
    void InstallButton_Action();
    void CancelButton_Action();
    void SockError(int errorNumber);
    // The whole package is in its file.
    void SockPackageWritten(qint64 bytes);
    void SockReceiveProgress(qint64 received, qint64 total);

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
    UpdateHTTPSocket* sock = nullptr;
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
