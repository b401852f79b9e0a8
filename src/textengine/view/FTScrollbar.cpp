/*
 * Passes a value change first to the target view and then to the owner's ValueChanged, so the
 * owner is told after the view's own scroll call. The target is a QPointer and becomes null when
 * the view is deleted.
 */
#include "textengine/view/FTScrollbar.h"

#include "textengine/view/FormattedText.h"

FTScrollbar::FTScrollbar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent), horizontalScroll(orientation == Qt::Horizontal)
{
    connect(this, &QScrollBar::valueChanged, this, &FTScrollbar::valueChangedHandler);
}

FTScrollbar::~FTScrollbar() { target = nullptr; }

void FTScrollbar::Event_Close()
{
    if (Close)
        Close();
    target = nullptr;
}

void FTScrollbar::setTarget(FormattedText* view) { target = view; }

void FTScrollbar::showEvent(QShowEvent* event)
{
    QScrollBar::showEvent(event);
    if (opened)
        return;
    // Set before Open is raised, so a handler that hides and shows the bar does not raise it
    // again.
    opened = true;
    horizontalScroll = orientation() == Qt::Horizontal;
    if (Open)
        Open();
}

void FTScrollbar::valueChangedHandler(int value)
{
    // A bar that scrolls no view only tells its owner.
    if (target) {
        if (horizontalScroll)
            target->hScroll(value);
        else
            target->vScroll(value);
    }
    if (ValueChanged)
        ValueChanged(value);
}
