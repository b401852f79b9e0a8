/*
 * Asks the user what led up to a failure and hands the answer, with the failure's details, to a
 * mail program. askToSend fills in the message, runs the window modally and then reads okayToSend,
 * which the button handlers set before they end the modal loop. On consent Body builds and redacts
 * the text, MailURL packs it into a URL and the openUrl hook takes it; when that returns false,
 * showReport gets the same subject and body. The company, address and product fields must be set
 * before askToSend, which reads them.
 */
#include "support/ZRB_winBugReporter.h"

#include "app/ui/ZRB.h"
#include "platform/draw/Canvas.h"
#include "platform/draw/Graphics.h"
#include "support/ReportRedaction.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QSysInfo>
#include <QVBoxLayout>
#include <QVersionNumber>

namespace {

// The $...$ markers are filled in by askToSend, because the names are not yet set when the
// constructor runs.
const char* kMessageTemplate =
    "$ProductName$ has encountered a serious error.  Please e-mail $CompanyName$ with details of how and where "
    "this problem occurred, so that it can be fixed in a future release.";

// The report window's icon: a transparent canvas whose painting is the
// window's iconCanvas_Paint.
class BugReporterIconCanvas : public Canvas {
public:
    BugReporterIconCanvas(ZRB_winBugReporter* owner, QWidget* parent) : Canvas(parent), owner(owner) {}
    void Event_Paint(Graphics& g) override { owner->iconCanvas_Paint(g); }

private:
    // Not owned: the window passes itself as both owner and parent, so it is the window that
    // deletes the canvas.
    ZRB_winBugReporter* owner;
};

} // namespace

ZRB_winBugReporter::ZRB_winBugReporter(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Report This Error"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    resize(480, 288);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    cautionIcon = Picture(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(64, 64).toImage());
    icon = new BugReporterIconCanvas(this, this);
    icon->setObjectName(QStringLiteral("iconCanvas"));
    // No layout manages these controls, so sizes must be matched by hand. The right edge is 460
    // throughout (96 + 364, 20 + 440, 320 + 140), 20 short of the window's 480.
    icon->setGeometry(20, 20, 64, 64);
    icon->setFocusPolicy(Qt::NoFocus);

    message = new QLabel(QString::fromLatin1(kMessageTemplate), this);
    message->setGeometry(96, 20, 364, 64);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    note = new QLabel(
        QStringLiteral("What you were doing when the problem occurred?  Please be as detailed as possible:"), this);
    note->setGeometry(20, 90, 303, 32);
    note->setWordWrap(true);
    QFont small = note->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    note->setFont(small);

    description = new QPlainTextEdit(this);
    description->setGeometry(20, 122, 440, 114);
    // Without this, Tab would type a tab character and the focus could not move on to the buttons
    // by that key.
    description->setTabChangesFocus(true);
    description->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    description->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(239, 248, 69, 20);
    // A push button in a dialog is auto-default unless told otherwise, and would take over the
    // Enter key on getting the focus. Off, it leaves Enter to the default button below.
    cancel->setAutoDefault(false);
    ok = new QPushButton(QStringLiteral("E-mail Bug Report"), this);
    ok->setGeometry(320, 248, 140, 20);
    ok->setDefault(true);
    setTabOrder(description, cancel);
    setTabOrder(cancel, ok);
    connect(ok, &QPushButton::clicked, this, [this] { ok_Action(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cancel_Action(); });

    // Both hooks get their defaults here, so a replacement has to be assigned after construction
    // and before askToSend.
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    showReport = [this](const QString& address, const QString& subject, const QString& body) {
        showReportForCopying(address, subject, body);
    };
}

void ZRB_winBugReporter::askToSend(const QString& summary)
{
    // Parts left empty still have their labels in the mail, since Body writes "Location: " and the
    // others without a check.
    askToSend(summary, QString(), QString(), QString());
}

void ZRB_winBugReporter::askToSend(const QString& summary, const QString& location, const QString& stackText)
{
    askToSend(summary, location, QString(), stackText);
}

void ZRB_winBugReporter::askToSend(const QString& summary, const QString& location, const QString& otherMessages,
                                   const QString& stackText)
{
    const QString subject = Subject();
    // Starts from the template and not from the label's present text, so a second call with other
    // names still finds the markers.
    message->setText(QString::fromLatin1(kMessageTemplate)
                         .replace(QStringLiteral("$ProductName$"), sProductName)
                         .replace(QStringLiteral("$CompanyName$"), sCompanyName));
    // Cleared before each showing, because the window can be used again. Escape and the title
    // bar's close button reject the dialog without passing through cancel_Action, and then this
    // value is what counts as the refusal.
    okayToSend = false;
    exec();
    if (okayToSend) {
        const QString body = Body(summary, location, otherMessages, stackText);
        // True means only that the desktop took the URL, not that a mail was sent.
        if (!openUrl(MailURL(subject, body)))
            showReport(sEmailAddress, subject, body);
    }
    close();
}

void ZRB_winBugReporter::iconCanvas_Paint(Graphics& g)
{
    // 64 x 64 points, whatever the screen's pixel density gave the picture.
    if (!cautionIcon.isNull())
        g.drawPicture(cautionIcon, 0, 0, 64, 64, 0, 0, cautionIcon.width(), cautionIcon.height());
}

void ZRB_winBugReporter::ok_Action()
{
    // Spaces and line breaks alone count as no description. The user may still submit without one,
    // after being asked.
    if (description->toPlainText().trimmed().isEmpty()) {
        const int answer = ZRB::Alert(ZRB::Caution, QStringLiteral("No Description."),
                                      QStringLiteral("To help improve our products, please help us out by telling us "
                                                     "what you were doing leading up to the error."),
                                      QStringLiteral("Cancel"), QStringLiteral("Submit"));
        // Answer 1 returns to the open window with the flag still false, so the user can go on
        // typing; other answers go on to submit.
        if (answer == 1)
            return;
    }
    // Must come before accept(), which ends the exec() in askToSend, where the flag is read next.
    okayToSend = true;
    accept();
}

void ZRB_winBugReporter::cancel_Action()
{
    okayToSend = false;
    reject();
}

QString ZRB_winBugReporter::Subject()
{
    // Missing parts of the version read as 0 and a suffix after the numbers is dropped. A program
    // "My App" of version "2.1" gives "MyApp:v2.1.0Bug_Report" once the spaces are removed.
    const QVersionNumber version = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    QString subject = QCoreApplication::applicationName() + QStringLiteral(":v") +
                      QString::number(version.majorVersion()) + u'.' + QString::number(version.minorVersion()) + u'.' +
                      QString::number(version.microVersion()) + QStringLiteral("Bug_Report");
    subject.remove(u' ');
    return subject;
}

QString ZRB_winBugReporter::GetSystemInformation()
{
    QString text;
    const QString os = QSysInfo::prettyProductName();
    if (!os.isEmpty())
        text += QStringLiteral("OS version: ") + os + QLatin1String(kLineEnd);
    const QString cpu = QSysInfo::currentCpuArchitecture();
    if (!cpu.isEmpty()) {
        // The OS line already ends in a line end, so this second one makes an empty line between
        // the two entries. With no OS name the text starts at the CPU type; with neither it is
        // empty.
        if (!text.isEmpty())
            text += QLatin1String(kLineEnd);
        text += QStringLiteral("CPU type: ") + cpu;
    }
    return text;
}

QString ZRB_winBugReporter::typeOfCPU(int code)
{
    // The list has gaps: 0x104 gives a name, while 5 or 0x102 falls through to "unknown".
    switch (code) {
    case 0: return QStringLiteral("68000");
    case 1: return QStringLiteral("68010");
    case 2: return QStringLiteral("68020");
    case 3: return QStringLiteral("68030");
    case 4: return QStringLiteral("68040");
    case 0x101: return QStringLiteral("PowerPC 601");
    case 0x103: return QStringLiteral("PowerPC 603");
    case 0x104: return QStringLiteral("PowerPC 604");
    case 0x106: return QStringLiteral("PowerPC 603e");
    case 0x107: return QStringLiteral("PowerPC 603ev");
    case 0x108: return QStringLiteral("G3");
    case 0x109: return QStringLiteral("PowerPC 604e");
    case 0x10A: return QStringLiteral("PowerPC 604ev");
    case 0x10C: return QStringLiteral("G4");
    case 0x110: return QStringLiteral("G4 Version 2.0");
    case 0x13C: return QStringLiteral("G5");
    default: return QStringLiteral("unknown");
    }
}

QString ZRB_winBugReporter::Body(const QString& summary, const QString& location, const QString& otherMessages,
                                 const QString& stackText) const
{
    const QString L = QLatin1String(kLineEnd);
    // The description is read from the control at this moment, so the call belongs after the user
    // has finished typing.
    const QString body = summary + L + QStringLiteral("Location: ") + location + L + L + GetSystemInformation() + L + L +
                         QStringLiteral("User description: ") + description->toPlainText() + L + L +
                         QStringLiteral("Stack: ") + L + stackText + L + L + L + QStringLiteral("Other Messages: ") +
                         otherMessages;
    // Redaction runs last, over the joined text, so it also covers what the user typed and the
    // system lines.
    return ReportRedaction::Redact(body);
}

QString ZRB_winBugReporter::EncodeURL(const QString& text, const QByteArray& keep)
{
    // Percent-encoding yields plain ASCII, so Latin-1 loses nothing: "é" becomes "%C3%A9" and a
    // line end "%0D%0A".
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

QUrl ZRB_winBugReporter::MailURL(const QString& subject, const QString& body) const
{
    // The "@" stays readable in the address only. In the subject and body "&" turns into "%26", so
    // their text cannot begin another field of the URL.
    const QString text = QStringLiteral("mailto:") + EncodeURL(sEmailAddress, "@") + QStringLiteral("?subject=") +
                         EncodeURL(subject) + QStringLiteral("&body=") + EncodeURL(body);
    // The text is already encoded; fromEncoded takes it as such, where encoding it again would
    // turn each "%" into "%25".
    return QUrl::fromEncoded(text.toLatin1(), QUrl::StrictMode);
}

void ZRB_winBugReporter::showReportForCopying(const QString& address, const QString& subject, const QString& body)
{
    // Lives on the stack while exec() blocks. The widgets made with new below are its children and
    // go with it.
    QDialog shown(this);
    shown.setObjectName(QStringLiteral("reportForCopying"));
    shown.setWindowTitle(QStringLiteral("Report This Error"));
    auto* layout = new QVBoxLayout(&shown);
    layout->addWidget(new QLabel(QStringLiteral("No mail program took the report. Please copy it into a mail to %1:")
                                     .arg(address.toHtmlEscaped()),
                                 &shown));
    auto* text = new QPlainTextEdit(&shown);
    text->setReadOnly(true);
    // The replace works on a copy, as body is const; the mail's "\r\n" becomes the single "\n" for
    // the text control.
    text->setPlainText(QStringLiteral("To: ") + address + QStringLiteral("\nSubject: ") + subject +
                       QStringLiteral("\n\n") + QString(body).replace(QLatin1String(kLineEnd), QStringLiteral("\n")));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &shown);
    // A Close button has the reject role, so a click on it arrives as rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, &shown, &QDialog::reject);
    layout->addWidget(buttons);
    shown.resize(560, 420);
    shown.exec();
}
