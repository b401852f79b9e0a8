/*
 * Keeps a front-to-back list of windows by watching the application's events, and serves the
 * Window menu from it. A single Tracker, made at the first call that needs it, holds both the list
 * and the current menu. Show and activation events reorder the list through its event filter,
 * while raises made here are recorded with noteFront. When the menu is about to open, the first
 * visible window in the list may enable the menu's items.
 */
#include "app/windows/WindowMenuManager.h"

#include "app/windows/WindowMenuItem.h"
#include "app/windows/WindowMenuWindow.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace WindowMenuManager {

namespace {

bool isTracked(const QObject* object)
{
    if (!object || !object->isWidgetType())
        return false;
    const auto* w = static_cast<const QWidget*>(object);
    if (!w->isWindow())
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// Follows the application's windows: a window shown or activated goes to the
// front of the list.
class Tracker : public QObject {
public:
    QList<QPointer<QWidget>> order; // front first
    QPointer<QMenu> menu;

    void toFront(QWidget* w)
    {
        // Taking the old entry out before the prepend keeps a window in the list once: with A, B,
        // C, bringing C forward gives C, A, B.
        prune();
        for (qsizetype i = 0; i < order.size(); ++i)
            if (order[i] == w) {
                order.removeAt(i);
                break;
            }
        order.prepend(w);
    }

    void prune()
    {
        order.removeIf([](const QPointer<QWidget>& p) { return p.isNull(); });
    }

    void enableFront()
    {
        prune();
        for (const QPointer<QWidget>& w : order)
            if (w->isVisible()) {
                if (auto* front = qobject_cast<WindowMenuWindow*>(w.data()))
                    front->Event_EnableMenuItems(menu);
                // The search ends at the first visible window whatever its class; if it is no
                // WindowMenuWindow, the items stay as they are.
                return;
            }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if ((t == QEvent::Show || t == QEvent::WindowActivate) && isTracked(watched))
            toFront(static_cast<QWidget*>(watched));
        return false;
    }
};

Tracker* tracker()
{
    // The application owns the tracker, and the QPointer turns null when it is destroyed. Without
    // an application object the result is null.
    static QPointer<Tracker> instance;
    if (!instance && qApp) {
        instance = new Tracker;
        instance->setParent(qApp);
        qApp->installEventFilter(instance);
        // Windows that were open before tracking started, in Qt's order.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (isTracked(w) && w->isVisible())
                instance->order.append(w);
    }
    return instance;
}

} // namespace

void startTracking() { tracker(); }

void setWindowMenu(QMenu* menu)
{
    Tracker* t = tracker();
    if (!t)
        return;
    // Without this a replaced menu would go on triggering enableFront, and setting the same menu
    // twice would connect it twice.
    if (t->menu)
        QObject::disconnect(t->menu, nullptr, t, nullptr);
    t->menu = menu;
    if (menu)
        QObject::connect(menu, &QMenu::aboutToShow, t, [t] { t->enableFront(); });
}

QMenu* windowMenu()
{
    Tracker* t = tracker();
    return t ? t->menu.data() : nullptr;
}

void Add(WindowMenuWindow* window)
{
    if (QMenu* menu = windowMenu(); menu && window)
        new WindowMenuItem(window, menu);
}

void BringAllToFront()
{
    // A copy is walked because noteFront reorders the tracker's list inside the loop. With A,
    // hidden H, B, the raises go B then A, and the list ends as A, B, H.
    const QList<QWidget*> windows = frontToBack();
    // The rearmost first: after every window has been raised once, they stand
    // in the order they had.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget* w = *it;
        if (!w->isVisible())
            continue;
        w->raise();
        noteFront(w);
    }
    if (!windows.isEmpty() && windows.front()->isVisible())
        windows.front()->activateWindow();
}

void Minimize(QWidget* window)
{
    if (!window)
        return;
    const Qt::WindowFlags flags = window->windowFlags();
    // Default decorations count as allowing it; customised ones must include the minimise button.
    const bool custom = flags.testFlag(Qt::CustomizeWindowHint);
    if (!custom || flags.testFlag(Qt::WindowMinimizeButtonHint))
        window->showMinimized();
}

void Zoom(QWidget* window)
{
    if (window)
        window->showMaximized();
}

QList<QWidget*> frontToBack()
{
    QList<QWidget*> result;
    if (Tracker* t = tracker()) {
        t->prune();
        for (const QPointer<QWidget>& w : t->order)
            result.append(w.data());
    }
    return result;
}

void noteFront(QWidget* window)
{
    if (Tracker* t = tracker(); t && isTracked(window))
        t->toFront(window);
}

} // namespace WindowMenuManager
