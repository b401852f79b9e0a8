#pragma once
// Brings a full-screen show back to the front with the keyboard once a
// dialog opened over it has ended. While a modal window stands (the dialog,
// a progress window over it) it keeps the activation; when it ends, the
// window manager hands the activation on by rules of its own, and with two
// windows ending at once (a long restyle's progress window, then the
// preferences) it may hand it to the talent window. The owner's `bring`
// then raises the talent window and the operator's window and activates
// the latter.

#include <QList>
#include <QObject>

#include <functional>

class ShowToFront : public QObject {
public:
    ShowToFront(QObject* owner, std::function<void()> bring);

    // Brings the show to the front now, or once the modal windows that
    // stand now have ended (been hidden or deleted).
    void request();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void requestSoon();

    std::function<void()> m_bring;
    // Modal windows whose end the request waits for.
    QList<QObject*> m_waitingFor;
};
