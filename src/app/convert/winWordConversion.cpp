#include "app/convert/winWordConversion.h"

#include "app/scripts/WorkBesideShow.h"
#include "platform/system/WorkPulse.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

winWordConversion::winWordConversion(QWidget* parent, const QString& documentName) : QDialog(parent)
{
    setObjectName(QStringLiteral("winWordConversion"));
    setWindowTitle(QStringLiteral("Opening Word Document"));
    setWindowModality(Qt::ApplicationModal);
    m_message = new QLabel(QStringLiteral("Converting \u201C%1\u201D with LibreOffice\u2026").arg(documentName), this);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setWordWrap(true);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("pbBusy"));
    m_bar->setRange(0, 0);  // busy: LibreOffice tells nothing of its progress
    m_bar->setTextVisible(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("pbCancel"));
    m_cancel->setAutoDefault(false);
    // Cancel never takes the keyboard: a key typed meanwhile (Space, Return)
    // would press it. A click presses it; Escape reaches the window.
    m_cancel->setFocusPolicy(Qt::NoFocus);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(m_message);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    setFixedWidth(380);
}

WordConversion::Outcome winWordConversion::Convert(QWidget* parent, const QString& source,
                                                   const QString& destination, QString& detail)
{
    // The wait is long work: what its event loop reaches meanwhile (a
    // prompter's new size or display, a long layout, a window's close, a
    // drop) waits for its end or is refused, as for a load; none starts long
    // work of its own under the conversion's window.
    const WorkPulse::Work wait;
    if (wait.refused()) {
        detail = QStringLiteral("Other work is still under way; try again once it has finished.");
        return WordConversion::Outcome::Failed;
    }
    WordConversion conversion(source, destination);
    conversion.start();
    if (conversion.isRunning()) {
        // While a show is up the window is modal to the editor alone and
        // leaves the show its keyboard (WorkBesideShow.h).
        QWidget* over = WorkBesideShow::windowOver(parent);
        winWordConversion window(over ? over : parent, QFileInfo(source).fileName());
        WorkBesideShow::setModality(&window, over);
        connect(&conversion, &WordConversion::finished, &window, &QDialog::accept);
        // Cancel, Escape and the window's close box all reject.
        connect(&window, &QDialog::rejected, &conversion, &WordConversion::cancel);
        window.exec();
    }
    detail = conversion.detail();
    return conversion.outcome();
}
