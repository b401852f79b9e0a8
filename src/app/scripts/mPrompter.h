#pragma once
// The standby window as the script manager sees it: the prompter layer
// registers what shows and closes it; without registered hooks both calls
// do nothing.

#include <QList>
#include <QRect>

#include <functional>

class QWidget;

namespace mPrompter {

// In dual-screen mode, shows the standby picture over the screen beside the
// one holding the window; otherwise closes the standby window.
void ShowStandBy(QWidget* window);
// Closes the standby window when there is one.
void CloseStandBy();

// True when the settings "DualScreenMode" and "FullScreenMode" are both on.
bool DualScreenMode();

// Finds the screen that holds the centre of the window's rectangle (global
// coordinates) and another one: each screen, in order, that holds the centre
// (strictly inside all four edges) becomes primary, each other one becomes
// other; an output no screen writes keeps the caller's value. True when the
// two differ.
bool FindScreens(const QRect& window, const QList<QRect>& screens, int& primary, int& other);
// The same over the window's frame-less rectangle and the present screens'
// geometries (QGuiApplication::screens() order).
bool FindScreens(const QWidget* window, int& primary, int& other);
// The present screens' geometries, in QGuiApplication::screens() order.
QList<QRect> ScreenRects();
// Whether the surfaces may switch vertical synchronisation on and off: always
// on this platform.
bool IsSnowLeopard();

void setStandByHooks(std::function<void(QWidget*)> showStandBy, std::function<void()> closeStandBy);

} // namespace mPrompter
