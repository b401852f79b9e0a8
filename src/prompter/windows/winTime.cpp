/*
 * Asks for a length of time and fits the prompter's speed to it. Display fills the fields and
 * stores the prompter; OK then turns the typed text into whole seconds, checks them against zero
 * and the shortest possible time, and either keeps the dialog open with an alert or applies the
 * speed and closes. Closing through OK or Cancel sets a shared flag, so restartPrompting runs once
 * for it.
 */
#include "prompter/windows/winTime.h"

#include "app/ui/ZRB.h"
#include "app/ui/ZRB_ccOKCancel.h"
#include "prompter/windows/CNumbersOnly.h"
#include "prompter/engine/clsPrompter.h"

#include <QLabel>
#include <QLocale>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

QLabel* label(QWidget* parent, const QString& text, const QRect& r, Qt::Alignment alignment, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setAlignment(alignment | Qt::AlignVCenter);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// Text that does not parse, or parses to something not finite, counts as 0, so an empty field
// simply adds nothing to the total.
double readNumber(const QString& text)
{
    bool ok = false;
    const double v = QLocale().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

} // namespace

winTime::winTime(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("winTime"));
    setWindowTitle(QStringLiteral("Time"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(361, 160);
    label(this, QStringLiteral("Fit to Time Remaining"), QRect(20, 14, 215, 20), Qt::AlignLeft, true)
        ->setObjectName(QStringLiteral("StaticText2"));
    label(this, QStringLiteral("Time remaining:"), QRect(20, 46, 113, 20), Qt::AlignRight)
        ->setObjectName(QStringLiteral("StaticText3"));
    m_stTimeRemaining = label(this, QStringLiteral("<time>"), QRect(145, 46, 143, 20), Qt::AlignLeft);
    m_stTimeRemaining->setObjectName(QStringLiteral("stTimeRemaining"));
    label(this, QStringLiteral("Time (mm:ss):"), QRect(20, 78, 113, 20), Qt::AlignRight)
        ->setObjectName(QStringLiteral("StaticText1"));
    m_efMinutes = new CNumbersOnly(this);
    m_efMinutes->setObjectName(QStringLiteral("efMinutes"));
    m_efMinutes->setGeometry(145, 78, 53, 22);
    m_efSeconds = new CNumbersOnly(this);
    m_efSeconds->setObjectName(QStringLiteral("efSeconds"));
    m_efSeconds->setGeometry(210, 78, 53, 22);
    m_okCancel = new ZRB_ccOKCancel(this);
    m_okCancel->setGeometry(169, 121, 172, 27);
    m_okCancel->OKClicked = [this] { ZRB_ccOKCancel1_OKClicked(); };
    m_okCancel->CancelClicked = [this] { ZRB_ccOKCancel1_CancelClicked(); };
    setTabOrder(m_efMinutes, m_efSeconds);
}

winTime::~winTime() = default;

// Without a prompter the time shown is 0. The prompter is held as a plain pointer and used again
// at OK, so it must still exist then.
void winTime::Display(clsPrompter* prompter, QWidget* prompterWindow)
{
    // The remaining time is shown as a length of time whichever way the
    // text runs.
    const int32_t t = prompter ? std::abs(prompter->TimeRemainingSec()) : 0;
    m_stTimeRemaining->setText(ZRB::FormatTime(t));
    // 125 seconds fill the fields with 2 and 5.
    m_efMinutes->setText(QString::number(t / 60));
    m_efSeconds->setText(QString::number(t % 60));
    m_efMinutes->selectAll();
    m_efMinutes->setFocus();
    m_oPrompter = prompter;
    m_wPrompter = prompterWindow;
}

int32_t winTime::TotalSeconds(const QString& minutes, const QString& seconds)
{
    // Only the minutes part is rounded: 1.51 minutes are 90.6, so 91 seconds; with 5.9 seconds
    // added the total is 96.9, which truncates to 96.
    const double total = std::round(readNumber(minutes) * 60.0) + readNumber(seconds);
    const double whole = std::trunc(total);
    // The limits are tested while the value is still a double, because converting one outside the
    // 32-bit range to an integer is undefined.
    if (!(whole > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (!(whole < std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(whole);
}

void winTime::ZRB_ccOKCancel1_OKClicked()
{
    iTimeSec = TotalSeconds(m_efMinutes->text(), m_efSeconds->text());
    // Two empty fields give 0 and, like a negative total, lead to the alert at the end, with the
    // dialog left open.
    if (iTimeSec > 0) {
        // A time shorter than the highest speed allows is said so, with
        // that shortest time offered in the fields, and nothing changes.
        const int32_t shortest = m_oPrompter ? m_oPrompter->ShortestTimeRemainingSec() : 0;
        // With a shortest time of 95, an entry of 60 is refused and the fields then offer 1 and
        // 35. Without a prompter the limit is 0, which no positive entry falls below.
        if (iTimeSec < shortest) {
            ZRB::Alert(ZRB::Note,
                       QStringLiteral("The rest of the script cannot be prompted in %1").arg(ZRB::FormatTime(iTimeSec)),
                       QStringLiteral("At the highest speed it takes %1.").arg(ZRB::FormatTime(shortest)));
            m_efMinutes->setText(QString::number(shortest / 60));
            m_efSeconds->setText(QString::number(shortest % 60));
            m_efMinutes->setFocus();
            m_efMinutes->selectAll();
            return;
        }
        if (m_oPrompter)
            m_oPrompter->FitSpeedToTimeRemaining(iTimeSec);
        // Set before closing, so that a Cancel arriving afterwards returns at once and does not
        // restart prompting a second time.
        m_done = true;
        QDialog::accept();
        if (restartPrompting)
            restartPrompting();
        return;
    }
    ZRB::Alert(ZRB::Note, QStringLiteral("Please enter a value for the time"));
    m_efMinutes->setFocus();
    m_efMinutes->selectAll();
}

void winTime::ZRB_ccOKCancel1_CancelClicked()
{
    if (m_done)
        return;
    m_done = true;
    // The base class must be named here: a plain reject() would come back to this method through
    // the override, find the flag set and leave the dialog open.
    QDialog::reject();
    if (restartPrompting)
        restartPrompting();
}

void winTime::reject() { ZRB_ccOKCancel1_CancelClicked(); }
