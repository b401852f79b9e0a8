#include "preferences/DropDownKeyGuard.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QWidget>

void DropDownKeyGuard::install(QWidget* window)
{
    new DropDownKeyGuard(window);
}

DropDownKeyGuard::DropDownKeyGuard(QWidget* window) : QObject(window), window(window)
{
    // A box's list is its view, in a window of its own while it is open.
    for (QComboBox* box : window->findChildren<QComboBox*>())
        box->view()->installEventFilter(this);
}

bool DropDownKeyGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    auto* view = static_cast<QWidget*>(watched);
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) && view->isVisible() &&
        view->window() != window)
        event->accept();  // the list's own handling of the key still runs
    return false;
}
