/*
 * An anchored control is placed from its recorded rectangle and parent size, not from its current
 * geometry, so repeated resizes add up no error. add() and place() record that pair; a parent's
 * resize reaches eventFilter(), which runs apply(), which takes each rectangle from rectFor().
 * m_parentSizes holds the size the next recorded rectangle is taken at.
 */
#include "editor/window/ControlAnchors.h"

#include <QEvent>
#include <QWidget>

ControlAnchors::ControlAnchors(QObject* owner) : QObject(owner) {}

void ControlAnchors::setDesignSize(QWidget* parent, QSize size)
{
    if (parent == nullptr)
        return;
    if (!m_parentSizes.contains(parent))
        parent->installEventFilter(this);
    m_parentSizes.insert(parent, size);
}

QSize ControlAnchors::currentSize(const QWidget* parent) const
{
    if (parent == nullptr)
        return {};
    return m_parentSizes.value(parent, parent->size());
}

void ControlAnchors::add(QWidget* control, const QRect& rect, int locks)
{
    if (control == nullptr)
        return;
    QWidget* parent = control->parentWidget();
    if (parent && !m_parentSizes.contains(parent))
        setDesignSize(parent, parent->size());
    m_entries.insert(control, Entry{control, rect, currentSize(parent), locks});
    control->setGeometry(rect);
}

void ControlAnchors::place(QWidget* control, const QRect& rect)
{
    auto it = m_entries.find(control);
    if (it == m_entries.end()) {
        control->setGeometry(rect);
        return;
    }
    it->rect = rect;
    // The base changes with the rectangle, or the next resize would count earlier growth again.
    it->base = currentSize(control->parentWidget());
    control->setGeometry(rect);
}

int ControlAnchors::locks(const QWidget* control) const
{
    auto it = m_entries.constFind(control);
    return it == m_entries.constEnd() ? 0 : it->locks;
}

QRect ControlAnchors::rectFor(const QWidget* control, QSize parentSize) const
{
    auto it = m_entries.constFind(control);
    if (it == m_entries.constEnd())
        return control ? control->geometry() : QRect();
    const Entry& e = *it;
    // With a base 400 wide and a parent now 460, dw is 60: a control at left 10, width 100 becomes
    // 160 wide when locked left and right, or moves to left 70 when locked right only.
    const int dw = parentSize.width() - e.base.width();
    const int dh = parentSize.height() - e.base.height();
    QRect r = e.rect;
    // Stops at 0 in a small parent; the recorded width is kept, so growing restores it.
    if ((e.locks & Left) && (e.locks & Right))
        r.setWidth(std::max(0, r.width() + dw));
    else if (e.locks & Right)
        r.moveLeft(r.left() + dw);
    if ((e.locks & Top) && (e.locks & Bottom))
        r.setHeight(std::max(0, r.height() + dh));
    else if (e.locks & Bottom)
        r.moveTop(r.top() + dh);
    return r;
}

void ControlAnchors::apply(QWidget* parent)
{
    m_parentSizes.insert(parent, parent->size());
    // e.control is null once its widget is deleted, which skips the entry.
    for (const Entry& e : std::as_const(m_entries))
        if (e.control && e.control->parentWidget() == parent)
            e.control->setGeometry(rectFor(e.control, parent->size()));
}

bool ControlAnchors::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched->isWidgetType())
        apply(static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
}
