#pragma once
// The progress window of a Word document's conversion: the document's name,
// a busy bar and Cancel. Convert runs a WordConversion while the window is
// shown (application-modal, so nothing else opens or closes meanwhile, while
// every window goes on painting and every timer firing); Cancel, Escape or
// closing the window kill the converter; keys typed meanwhile press nothing. The wait is long work
// (WorkPulse::Work): what the event loop reaches meanwhile waits for its end
// or is refused as WorkPulse.h says, and a conversion asked for during
// other long work is refused (Failed, the detail saying why) before the
// converter starts.

#include "app/convert/WordConversion.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class winWordConversion : public QDialog {
    Q_OBJECT
public:
    winWordConversion(QWidget* parent, const QString& documentName);

    // Converts source into the RTF file destination with the window up
    // while the converter runs (while a show is up, modal to the editor alone,
// leaving the show its keys and frames); the outcome, and in detail what
// went wrong.
    static WordConversion::Outcome Convert(QWidget* parent, const QString& source, const QString& destination,
                                           QString& detail);

    QPushButton* CancelButton() const { return m_cancel; }

private:
    QLabel* m_message = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
};
