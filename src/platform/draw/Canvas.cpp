#include "platform/draw/Canvas.h"

#include "platform/draw/Graphics.h"

#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QWheelEvent>

#include <exception>

namespace {

// Qt counts wheel turns in eighths of a degree; an ordinary notch is 15 degrees.
constexpr int WheelNotch = 120;

// Whole notches in the turn plus what was left over before; keeps the rest.
int takeNotches(int& rest, int turn)
{
    rest += turn;
    const int notches = rest / WheelNotch;
    rest -= notches * WheelNotch;
    return notches;
}

} // namespace

Canvas::Canvas(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
}

Canvas::~Canvas() = default;

void Canvas::openControl()
{
    if (m_opened)
        return;
    m_opened = true;
    Event_Open();
}

void Canvas::closeControl()
{
    if (!m_opened || m_closed)
        return;
    m_closed = true;
    Event_Close();
}

void Canvas::setModifierKeys(bool shift, bool option, bool command)
{
    m_shift = shift;
    m_option = option;
    m_command = command;
}

void Canvas::takeModifiers(Qt::KeyboardModifiers modifiers)
{
    setModifierKeys(modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::AltModifier),
                    modifiers.testFlag(Qt::ControlModifier));
}

bool Canvas::event(QEvent* event)
{
    if (event->type() == QEvent::Show && !m_opened)
        openControl();
    return QWidget::event(event);
}

void Canvas::paintEvent(QPaintEvent*)
{
    // A paint that fails ends its painter here, and the failure goes on to
    // the top of the event loop from the loop itself: thrown through Qt's
    // painting, it would leave the window's backing store inside a paint
    // (the next paint would be a recursive one, the painter still active).
    std::exception_ptr failure;
    {
        QPainter painter(this);
        try {
            Graphics g(&painter);
            Event_Paint(g);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure)
        QTimer::singleShot(0, this, [failure] { std::rethrow_exception(failure); });
}

void Canvas::resizeEvent(QResizeEvent* event)
{
    Event_Resized(event->size().width(), event->size().height());
}

void Canvas::focusInEvent(QFocusEvent* event)
{
    Event_GotFocus();
    QWidget::focusInEvent(event);
}

void Canvas::focusOutEvent(QFocusEvent* event)
{
    Event_LostFocus();
    QWidget::focusOutEvent(event);
}

void Canvas::forgetLostGesture(Qt::MouseButtons down)
{
    // A release that never came (a modal dialog or another widget took the
    // mouse meanwhile) must not leave the canvas deaf to the next press.
    if (m_gestureButton != Qt::NoButton && !(down & m_gestureButton))
        m_gestureButton = Qt::NoButton;
}

void Canvas::press(QMouseEvent* event)
{
    takeModifiers(event->modifiers());
    // A new press of the gesture's own button: its release was lost.
    forgetLostGesture(event->button() == m_gestureButton ? Qt::NoButton : event->buttons());
    if (m_gestureButton != Qt::NoButton) {
        // A second button during a gesture the canvas took belongs to that gesture.
        event->accept();
        return;
    }
    const QPoint p = event->position().toPoint();
    m_contextualClick = event->button() == Qt::RightButton;
    const bool taken = Event_MouseDown(p.x(), p.y());
    m_contextualClick = false;
    if (taken)
        m_gestureButton = event->button();
    event->setAccepted(taken);
}

void Canvas::mousePressEvent(QMouseEvent* event) { press(event); }

void Canvas::mouseDoubleClickEvent(QMouseEvent* event) { press(event); }

void Canvas::mouseMoveEvent(QMouseEvent* event)
{
    takeModifiers(event->modifiers());
    forgetLostGesture(event->buttons());
    const QPoint p = event->position().toPoint();
    if (m_gestureButton != Qt::NoButton) {
        Event_MouseDrag(p.x(), p.y());
        event->accept();
        return;
    }
    if (event->buttons() == Qt::NoButton)
        Event_MouseMove(p.x(), p.y());
    event->ignore();
}

void Canvas::mouseReleaseEvent(QMouseEvent* event)
{
    takeModifiers(event->modifiers());
    if (m_gestureButton == Qt::NoButton || event->button() != m_gestureButton) {
        event->setAccepted(m_gestureButton != Qt::NoButton);
        return;
    }
    m_gestureButton = Qt::NoButton;
    const QPoint p = event->position().toPoint();
    Event_MouseUp(p.x(), p.y());
    event->accept();
}

void Canvas::enterEvent(QEnterEvent*) { Event_MouseEnter(); }

void Canvas::leaveEvent(QEvent*) { Event_MouseExit(); }

void Canvas::wheelEvent(QWheelEvent* event)
{
    takeModifiers(event->modifiers());
    // Qt's positive turn is away from the user (content moves down, the view
    // scrolls up); the framework's positive delta scrolls down or right.
    const int dx = -takeNotches(m_wheelRestX, event->angleDelta().x());
    const int dy = -takeNotches(m_wheelRestY, event->angleDelta().y());
    if (dx == 0 && dy == 0) {
        // Part of a notch: kept for the next turn, and not the parent's to scroll.
        event->accept();
        return;
    }
    const QPoint p = event->position().toPoint();
    event->setAccepted(Event_MouseWheel(p.x(), p.y(), dx, dy));
}

void Canvas::contextMenuEvent(QContextMenuEvent* event)
{
    takeModifiers(event->modifiers());
    const QPoint p = event->pos();
    std::vector<MenuItem> items;
    if (!Event_ConstructContextualMenu(items, p.x(), p.y()) || items.empty()) {
        event->ignore();
        return;
    }
    event->accept();
    const int chosen = showContextualMenu(items, p.x(), p.y());
    if (chosen >= 0 && chosen < int(items.size()) && !items[size_t(chosen)].separator
        && items[size_t(chosen)].enabled)
        Event_ContextualMenuAction(items[size_t(chosen)]);
}

int Canvas::showContextualMenu(const std::vector<MenuItem>& items, int x, int y)
{
    QMenu menu(this);
    std::vector<QAction*> actions;
    actions.reserve(items.size());
    for (const MenuItem& item : items) {
        if (item.separator) {
            actions.push_back(menu.addSeparator());
            continue;
        }
        QAction* action = menu.addAction(TextUtil::toQString(item.text));
        action->setEnabled(item.enabled);
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        actions.push_back(action);
    }
    QAction* hit = menu.exec(mapToGlobal(QPoint(x, y)));
    for (size_t i = 0; i < actions.size(); ++i)
        if (actions[i] == hit)
            return int(i);
    return -1;
}
