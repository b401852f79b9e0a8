#pragma once
// A window brought to the front with the keyboard in it, as a click on it
// brings it: false when it does not become the active window.

#include <QTest>
#include <QWidget>

inline bool bringToFront(QWidget* window)
{
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// A window once it shows, brought to the front.
inline bool shownInFront(QWidget* window)
{
    return window && QTest::qWaitForWindowExposed(window) && bringToFront(window);
}
