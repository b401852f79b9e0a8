#pragma once
// How the window manager stacks our top-level windows, and word when that
// may have changed. A window manager that restarts or is replaced (a desktop
// session recovering, `openbox --replace`) takes over the windows anew and
// stacks them by rules of its own: a window that has to stay above another
// (a show's output above the window beside it) is raised again on that word.
//
// Read from the window manager's list of its windows bottom to top
// (_NET_CLIENT_LIST_STACKING on the root window); the word comes when that
// list or the window manager's check window (_NET_SUPPORTING_WM_CHECK)
// changes. Without an X connection (another platform) nothing is known and
// no word comes.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

class QWidget;

namespace WindowStacking {

// Whether the window manager stacks `upper` above `lower` (two shown
// top-level windows); empty when no window manager lists its stacking or
// either window is not in the list (not managed, not shown).
std::optional<bool> above(const QWidget* upper, const QWidget* lower);

// Has the window manager keep `window` above `owner` (two top-level
// windows), as it keeps a window above the one it belongs to, in whatever
// layer it stacks the owner: `window` is made transient for `owner`
// (WM_TRANSIENT_FOR, set on the shown window; a window manager reads it as
// it changes). A null owner takes that back. Nothing without an X
// connection.
void keepAbove(QWidget* window, const QWidget* owner);

// Gives the window (a shown top-level window) the keyboard the way the
// desktop conventions have it: raised, the activation asked of the window
// manager (_NET_ACTIVE_WINDOW; Qt answers its WM_TAKE_FOCUS) and, under a
// window manager, once the window is mapped, the input focus set on it as
// well, for a window manager that keeps the focus on a window of its own
// meanwhile (without one, Qt sets the focus itself).
void takeKeyboard(QWidget* window);

// Whether the X server's input focus is in that window (itself, or a window
// inside it); empty when nothing is known (no X connection).
std::optional<bool> hasKeyboard(const QWidget* window);

// Whether a shown window of another client (a panel, a window manager's
// own window) stands over part of that shown top-level window, by the X
// server's own stacking; empty when nothing is known.
std::optional<bool> coveredByOthers(const QWidget* window);

// Tells its owner, a moment after the last of a burst, that the stacking of
// the windows or the window manager itself changed (managerChanged: a window
// manager started, restarted or was replaced during the burst).
class Watch : public QObject, public QAbstractNativeEventFilter {
public:
    Watch(QObject* owner, std::function<void(bool managerChanged)> changed);
    ~Watch() override;

    static constexpr int kSettleMs = 100;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void(bool)> m_changed;
    QTimer m_settle;
    bool m_managerChanged = false;
    uint32_t m_stackingAtom = 0;
    uint32_t m_checkAtom = 0;
    uint32_t m_root = 0;
};

} // namespace WindowStacking
