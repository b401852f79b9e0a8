/*
 * Sees the whole application's events and lets through all but the page keys of one window.
 * stepOf() judges the key first, then the watched widget's window is compared, so other windows
 * keep these keys.
 */
#include "editor/window/PageKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

PageKeys::PageKeys(QWidget* window, std::function<void(int)> turn)
    : QObject(window), m_window(window), m_turn(std::move(turn))
{
    qApp->installEventFilter(this);
}

PageKeys::~PageKeys()
{
    // qApp is null if the application object has already gone.
    if (qApp)
        qApp->removeEventFilter(this);
}

int PageKeys::stepOf(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (!modifiers.testFlag(Qt::ControlModifier) || modifiers.testFlag(Qt::AltModifier) ||
        modifiers.testFlag(Qt::MetaModifier))
        return 0;
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    switch (key.key()) {
    case Qt::Key_Tab: return shift ? -1 : 1;
    // Qt reports Shift+Tab as Backtab, so this means back without testing Shift.
    case Qt::Key_Backtab: return -1;
    case Qt::Key_PageDown: return shift ? 0 : 1;
    case Qt::Key_PageUp: return shift ? 0 : -1;
    default: return 0;
    }
}

bool PageKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !watched->isWidgetType() || !m_window)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const int step = stepOf(*key);
    if (step == 0 || static_cast<QWidget*>(watched)->window() != m_window)
        return false;
    // The override taken: the key comes as a press, to be turned here.
    key->accept();
    // One key stroke can arrive as an override and then a press; turning only on the press moves
    // one page, not two.
    if (type == QEvent::KeyPress && m_turn)
        m_turn(step);
    return true;
}
