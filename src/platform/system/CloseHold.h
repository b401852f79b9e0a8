#pragma once
// Holds the window system's requests to close a window while long work is
// under way (WorkPulse::Work installs one): the window may be the one the
// work fills, or the work may be running from inside that window's code.
// A request is kept, not dropped, and made again once the work is over.
// The modal window in front (the progress window) is not held: its close
// is its Cancel.
//
// On X a click on a window's close button arrives as a client message that
// Qt counts as user input: it waits in the queue while the work's event
// loop runs without user input, and once the progress window shows (being
// application-modal) Qt would drop it for every other window. The hold takes
// it off the queue first, as it does a close event on other systems.

#include <QObject>
#include <QPointer>

#include <vector>

class QCloseEvent;
class QWidget;

class CloseHold : public QObject {
public:
    CloseHold();
    ~CloseHold() override;
    CloseHold(const CloseHold&) = delete;
    CloseHold& operator=(const CloseHold&) = delete;

    // The windows whose close was asked meanwhile, in order, each once.
    const std::vector<QPointer<QWidget>>& held() const { return m_held; }

    // Takes the request to close `window` (a top-level window): true when
    // held. The native filter and the event filter come here.
    bool hold(QWidget* window);

    // Makes a held request again, once the work is over: `window` gets its
    // close event as the window system's.
    static void replay(QWidget* window);

    // Whether `event`, a close event of `window`, is the window system's
    // request (the window manager's close button, Alt+F4), not a close the
    // program asks for itself: delivered by the window system at once (Qt
    // marks those spontaneous), or one this hold kept during long work and
    // makes again through replay (which QWidget::close delivers as the
    // program's own). What answers to the user's close of one window of
    // several (a show on two screens) asks this.
    static bool fromWindowSystem(const QWidget* window, const QCloseEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class NativeFilter;
    std::vector<QPointer<QWidget>> m_held;
    NativeFilter* m_native = nullptr;
};
