/*
 * Filters typed keys: keyPressEvent turns the event into a key code, Event_KeyDown decides, and a
 * swallowed key is accepted here without reaching QLineEdit.
 */
#include "prompter/windows/CNumbersOnly.h"

#include "app/input/mKeys.h"

#include <QKeyEvent>

CNumbersOnly::CNumbersOnly(QWidget* parent) : QLineEdit(parent) {}

bool CNumbersOnly::CheckIfTawice() const
{
    return text().contains(QLatin1Char(',')) || text().contains(QLatin1Char('.'));
}

bool CNumbersOnly::Event_KeyDown(const QString& key)
{
    if (KeyDown && KeyDown(key))
        return true;
    if (key.isEmpty())
        return true;
    const char32_t c = key.toUcs4().value(0);
    if ((c >= U'0' && c <= U'9') || c < 32 || c == 127 || c == U'-')
        return false;
    // After "12" a separator goes in; after "1,2" either kind is swallowed.
    if (c == U',' || c == U'.')
        return CheckIfTawice();
    return true;
}

void CNumbersOnly::keyPressEvent(QKeyEvent* event)
{
    // The key as the framework delivers it: control keys as their codes.
    const std::optional<int32_t> code = mKeys::KeyCode(*event);
    // A press without a code skips both the KeyDown callback and the filter.
    if (!code) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const char32_t c = static_cast<char32_t>(*code);
    if (Event_KeyDown(QString::fromUcs4(&c, 1))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
