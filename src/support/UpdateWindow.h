#pragma once
// The window that offers a newer version: its headline and release notes,
// Install and Cancel, and a progress bar while the package downloads. A
// download is written only after its length, checksum (when the feed gives
// one) and signature pass; it is then written as "install.deb" into a fresh
// private temporary folder and handed to the desktop, whose package
// installer asks the user to confirm. The window executes nothing itself.

#include "support/UpdaterEngine.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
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
    // Largest release-notes page read.
    static constexpr qint64 kMaxNotesBytes = 1024 * 1024;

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
    void SockPageReceived(const QByteArray& body);
    void SockReceiveProgress(qint64 received, qint64 total);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    bool writePackage(const QByteArray& body);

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
    QString written;
};
