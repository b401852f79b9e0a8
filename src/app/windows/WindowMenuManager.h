#pragma once
// The operations behind the Window menu: list a window in the menu, bring all
// windows to the front in their order, minimise and zoom one window.
//
// It works on the menu it is handed: window entries are appended after the
// items already there, and the items named "WindowMinimize" and "WindowZoom"
// in that menu are the ones the frontmost window enables. Qt does not tell the
// stacking order of windows, so the manager keeps its own front-to-back list of
// the application's windows, moving a window to the front whenever it is
// shown, activated or raised through the manager.

#include <QList>

class QMenu;
class QWidget;
class WindowMenuWindow;

namespace WindowMenuManager {

void setWindowMenu(QMenu* menu);
QMenu* windowMenu();

// Appends an entry for the window to the Window menu (when there is one).
void Add(WindowMenuWindow* window);

// Raises every visible window of the application, the rearmost first, so that
// they end in front in the same order as before.
void BringAllToFront();

// Minimises the window when its decorations allow it.
void Minimize(QWidget* window);
// Maximises the window.
void Zoom(QWidget* window);

// The application's windows (plain windows and dialogs), front first. Windows
// that are no longer there are left out.
QList<QWidget*> frontToBack();
// Records the window as the frontmost one.
void noteFront(QWidget* window);
// Starts following the windows; the other operations start it too.
void startTracking();

} // namespace WindowMenuManager
