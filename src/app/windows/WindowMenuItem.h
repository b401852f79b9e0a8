#pragma once
// One Window-menu entry for one window: it shows the window's title, brings
// the window to the front when chosen, and goes away at the first opening of
// its menu after the window has been closed. It holds the window through a
// QPointer, so a window that is gone is never touched.

#include <QAction>
#include <QPointer>

class QMenu;
class WindowMenuWindow;

class WindowMenuItem : public QAction {
    Q_OBJECT
public:
    // Appends the entry for the window at the end of the menu.
    WindowMenuItem(WindowMenuWindow* window, QMenu* menu);

    WindowMenuWindow* window() const { return mWindow.data(); }

    // Chosen: shows the window and brings it to the front; returns false (the
    // command travels on).
    virtual bool Event_Action();
    // Menu-enabling pass: removes the entry of a closed window, or takes the
    // window's current title and is checked when its window is the front
    // document window.
    virtual void Event_EnableMenu();

private:
    QPointer<WindowMenuWindow> mWindow;
    QPointer<QMenu> m_menu;
};
