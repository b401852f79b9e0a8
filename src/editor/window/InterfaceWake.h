#pragma once
// Tells a window that its controls may show something out of date: a key,
// a press, a release, a wheel turn, a drag with a button held, a drop, a
// change of the focus or of the input method reached one of its widgets,
// or the clipboard changed. The window's interface update runs while such
// things happen and rests while none does, so a window that nobody touches
// polls nothing. Watches the whole application (an application-wide event
// filter) and passes on only what reaches the given window.

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

class InterfaceWake : public QObject {
public:
    InterfaceWake(QWidget* window, std::function<void()> wake);
    ~InterfaceWake() override;

    // True for the kinds of events that can change what a window's
    // controls should show.
    static bool canChangeState(const QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_wake;
};
