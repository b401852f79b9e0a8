#pragma once
// The second step of an error report: asks what the user was doing and,
// when the user agrees, hands a prepared mail (summary, place, system, the
// user's description, the cleaned stack) to the user's mail program as a
// "mailto:" URL. The program sends nothing itself. With no mail program the
// report is shown for copying. Every part of the URL is percent-encoded, and
// the body passes through ReportRedaction first.

#include "platform/draw/Picture.h"

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>

class Canvas;
class Graphics;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class ZRB_winBugReporter : public QDialog {
public:
    // ---- Opening and sending
    explicit ZRB_winBugReporter(QWidget* parent = nullptr);

    QString sCompanyName;
    QString sEmailAddress;
    QString sProductName;

    // Shows the window modally, sends the mail when the user agreed, closes.
    void askToSend(const QString& summary);
    void askToSend(const QString& summary, const QString& location, const QString& stackText);
    void askToSend(const QString& summary, const QString& location, const QString& otherMessages,
                   const QString& stackText);

    // The parts of the mail (for the window and its tests).
    static QString Subject();
    static QString GetSystemInformation();
    // The name of a processor by the code of the system's processor-type
    // query; "unknown" for a code outside the list. Linux has no such code:
    // its mail names the processor architecture the system reports.
    static QString typeOfCPU(int code);
    QString Body(const QString& summary, const QString& location, const QString& otherMessages,
                 const QString& stackText) const;
    QUrl MailURL(const QString& subject, const QString& body) const;
    static constexpr const char* kLineEnd = "\r\n";

    // ---- Hooks (the defaults serve the program)
    // Hands the URL to the desktop; false when nothing took it.
    std::function<bool(const QUrl& url)> openUrl;
    // Shows the report for copying when no mail program took it.
    std::function<void(const QString& address, const QString& subject, const QString& body)> showReport;

    // ---- Controls and handlers
    QLabel* stMessage() const { return message; }
    QPlainTextEdit* userDescription() const { return description; }
    QPushButton* okButton() const { return ok; }
    QPushButton* cancelButton() const { return cancel; }
    Canvas* iconCanvas() const { return icon; }
    // Draws the caution icon at the canvas's top left.
    void iconCanvas_Paint(Graphics& g);
    void ok_Action();
    void cancel_Action();

private:
    static QString EncodeURL(const QString& text, const QByteArray& keep = {});
    void showReportForCopying(const QString& address, const QString& subject, const QString& body);

    Canvas* icon = nullptr;
    Picture cautionIcon;
    QLabel* message = nullptr;
    QLabel* note = nullptr;
    QPlainTextEdit* description = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* ok = nullptr;
    bool okayToSend = false;
};
