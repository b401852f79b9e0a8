#pragma once
// Tells a window that its controls may show something out of date: a key,
// a press, a release, a wheel turn, a drag with a button held, a drop, a
// change of the focus or of the input method reached one of its widgets,
// or the clipboard changed. The window's interface update runs while such
// things happen and rests while none does, so a window that nobody touches
// polls nothing.
//
// Every window's wake is served by one application-wide event filter,
// installed when the first wake is made and removed when the last goes: an
// event passes it once however many windows are open, and wakes the windows
// it reached (the clipboard wakes them all).

#include <QPointer>

#include <functional>

class QEvent;
class QWidget;

class InterfaceWake {
public:
    InterfaceWake(QWidget* window, std::function<void()> wake);
    ~InterfaceWake();
    InterfaceWake(const InterfaceWake&) = delete;
    InterfaceWake& operator=(const InterfaceWake&) = delete;

    // True for the kinds of events that can change what a window's
    // controls should show.
    static bool canChangeState(const QEvent* event);

    // The wakes the shared filter serves now; with none, it is not installed.
    static int watching();

private:
    class Filter;

    QPointer<QWidget> m_window;
    std::function<void()> m_wake;
};
