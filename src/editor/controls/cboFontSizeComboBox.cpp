/*
 * Keeps the text of an editable combo box and the stored size m_iFontSize in step. A list choice,
 * Return or Enter on a changed text, and loss of focus lead to ProcessChange, which parses the
 * text with sizeFromText and either stores and reports a new size or shows the stored one again.
 * Keys pass takeKey first, whether they reach the box or its line edit. Sizes written from code
 * take setFontSize, which raises no event.
 */
#include "editor/controls/cboFontSizeComboBox.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

cboFontSizeComboBox::cboFontSizeComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // The default completer would fill in a row while the user types, turning "1" into "10".
    setCompleter(nullptr);
    {
        const QSignalBlocker quiet(this);
        for (int size : {9, 10, 12, 14, 18, 24, 32, 48, 72})
            addItem(QString::number(size));
        // The first row added to an empty combo box becomes current; this returns to no selection,
        // which matches the stored size of 0.
        setCurrentIndex(-1);
    }
    lineEdit()->installEventFilter(this);
    // Qt sends activated for a user's choice only, so selecting a row from code does not end in
    // ProcessChange.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] { ProcessChange(); });
}

namespace {

// A selection of mixed sizes has none (0): the box shows nothing then.
QString shownSize(int32_t size) { return size > 0 ? QString::number(size) : QString(); }

} // namespace

void cboFontSizeComboBox::setFontSize(int32_t size)
{
    if (size == m_iFontSize)
        return;
    m_iFontSize = size;
    SetTextAndSelect(shownSize(size));
}

void cboFontSizeComboBox::SetTextAndSelect(const QString& text)
{
    const QSignalBlocker quiet(this);
    // The order matters: setCurrentIndex replaces the edit text with the row's text, or clears it
    // for -1. Setting the text last keeps a size such as 11, which has no row, visible.
    setCurrentIndex(FindListItem(text));
    setEditText(text);
}

int cboFontSizeComboBox::FindListItem(const QString& text) const
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i) == text)
            return i;
    return -1;
}

std::optional<int32_t> cboFontSizeComboBox::sizeFromText(const QString& text)
{
    const QString t = text.trimmed();
    // Four characters are enough for 1000 and keep toInt far from overflow. Leading zeros count,
    // so "0012" is 12 but "00012" is refused.
    if (t.isEmpty() || t.size() > 4)
        return std::nullopt;
    // toInt alone would also take a sign, as in "+12".
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int32_t n = t.toInt();
    if (n < kSmallestSize || n > kLargestSize)
        return std::nullopt;
    return n;
}

bool cboFontSizeComboBox::textDiffers() const
{
    // Text that is no valid size counts as different, so that ProcessChange gets to restore the
    // stored one.
    const auto n = sizeFromText(currentText());
    return !n || *n != m_iFontSize;
}

void cboFontSizeComboBox::ProcessChange()
{
    const auto n = sizeFromText(currentText());
    if (!n) {
        SetTextAndSelect(shownSize(m_iFontSize));
        return;
    }
    if (*n == m_iFontSize) {
        // "012" or " 12 " for 12: show the stored form.
        if (currentText() != shownSize(m_iFontSize))
            SetTextAndSelect(shownSize(m_iFontSize));
        return;
    }
    // Stored before the callback, so a handler that reads FontSize() gets the new size.
    m_iFontSize = *n;
    SetTextAndSelect(QString::number(*n));
    if (FontSizeChanged)
        FontSizeChanged();
}

bool cboFontSizeComboBox::isEditKey(const QKeyEvent* event)
{
    // Select All, Copy, Cut, Undo and Redo work as in every text field; a
    // paste only when it brings digits alone, as typing does.
    for (QKeySequence::StandardKey key : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                          QKeySequence::Undo, QKeySequence::Redo})
        if (event->matches(key))
            return true;
    if (!event->matches(QKeySequence::Paste))
        return false;
    // The empty check is needed because all_of is true for an empty range. Blanks are refused too:
    // "12 " is not pasted.
    const QString pasted = QGuiApplication::clipboard()->text();
    return !pasted.isEmpty()
           && std::all_of(pasted.cbegin(), pasted.cend(),
                          [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

bool cboFontSizeComboBox::takeKey(QKeyEvent* event)
{
    const int key = event->key();
    // Qt may send a key first as ShortcutOverride; accepting that keeps a shortcut from using it
    // up. The work waits for the KeyPress, so it happens once.
    if (key == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && EscapePressed) {
        if (event->type() == QEvent::KeyPress) {
            SetTextAndSelect(shownSize(m_iFontSize));
            EscapePressed();
        }
        event->accept();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // With nothing to take over, the key goes on to the normal handling.
        if (!textDiffers())
            return false;
        if (event->type() == QEvent::KeyPress)
            ProcessChange();
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    if (isEditKey(event))
        return false;
    const QString text = event->text();
    // The keypad modifier is not in the mask, so keypad digits pass, while Ctrl or Alt with a
    // digit is swallowed below.
    const bool digit = text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')
                       && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (digit || key == Qt::Key_Backspace || key == Qt::Key_Delete)
        return false;
    // Everything else is swallowed: letters, signs, arrows, other pastes.
    event->accept();
    return true;
}

void cboFontSizeComboBox::keyPressEvent(QKeyEvent* event)
{
    if (!takeKey(event))
        QComboBox::keyPressEvent(event);
}

bool cboFontSizeComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride))
        if (takeKey(static_cast<QKeyEvent*>(event)))
            return true;
    return QComboBox::eventFilter(watched, event);
}

void cboFontSizeComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Opening the list also takes the focus; a half-typed size must not be processed then.
    if (event->reason() != Qt::PopupFocusReason && textDiffers())
        ProcessChange();
}
