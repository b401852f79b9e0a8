/*
 * Catches close requests at two points of Qt's event delivery, both of which end in hold(). On X a
 * native filter knows the window manager's client message by its atoms; the application's event
 * filter catches spontaneous close events. Later replay() closes a window while a static pointer
 * names it, and fromWindowSystem() compares against that pointer to tell a replayed request from
 * the program's own close.
 */
#include "platform/system/CloseHold.h"

#include "platform/system/GuiThread.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>
#include <utility>

// The atoms of the window manager's close request (a member of the filter
// below, so not in the unnamed namespace).
struct CloseAtoms {
    xcb_atom_t protocols = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow = XCB_ATOM_NONE;
};

namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    // The 1 asks for an existing atom only: when no client has made the name yet, the reply
    // carries XCB_ATOM_NONE.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 1, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The atoms of the window manager's close request, once per connection; none
// off X.
std::optional<CloseAtoms> closeAtoms()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    static xcb_connection_t* known = nullptr;
    static CloseAtoms atoms;
    if (known != connection) {
        atoms.protocols = internAtom(connection, "WM_PROTOCOLS");
        atoms.deleteWindow = internAtom(connection, "WM_DELETE_WINDOW");
        known = connection;
    }
    return atoms;
}

// The window whose held close request is being made again, while it is.
const QWidget*& replaying()
{
    static const QWidget* window = nullptr;
    return window;
}

} // namespace

class CloseHold::NativeFilter : public QAbstractNativeEventFilter {
public:
    NativeFilter(CloseHold& hold, const CloseAtoms& atoms) : m_hold(hold), m_atoms(atoms) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client, as a window manager's message is; it
        // is masked off to leave the event's type.
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (client->format != 32 || client->type != m_atoms.protocols
            || client->data.data32[0] != m_atoms.deleteWindow)
            return false;
        // internalWinId() reads the id without creating a native window, which winId() would do
        // for each window searched. A held message ends here: true keeps it from Qt.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->internalWinId() == client->window)
                return m_hold.hold(window);
        return false;
    }

private:
    CloseHold& m_hold;
    CloseAtoms m_atoms;
};

CloseHold::CloseHold()
{
    GuiThread::check("the close hold");
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    app->installEventFilter(this);
    // Off X there are no atoms, and the event filter does the holding alone.
    if (const std::optional<CloseAtoms> atoms = closeAtoms()) {
        m_native = new NativeFilter(*this, *atoms);
        app->installNativeEventFilter(m_native);
    }
}

CloseHold::~CloseHold()
{
    // The native filter is no QObject and has no parent, so it is removed and deleted by hand. Qt
    // drops this object from the event filters itself.
    if (m_native) {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(m_native);
        delete m_native;
    }
}

bool CloseHold::hold(QWidget* window)
{
    GuiThread::check("the close hold");
    // The modal window in front (the progress window) closes as it would:
    // closing the progress window is its Cancel.
    if (!window || !window->isWindow() || window == QApplication::activeModalWidget())
        return false;
    // A repeated request is swallowed too, but adds no second entry.
    for (const QPointer<QWidget>& w : m_held)
        if (w == window)
            return true;
    // The QPointer turns null if the window is destroyed before its replay, and replay() passes
    // over null.
    m_held.emplace_back(window);
    return true;
}

void CloseHold::replay(QWidget* window)
{
    GuiThread::check("the close hold");
    if (!window)
        return;
    // The outer value is kept because closing one window may run code that replays another;
    // Restore puts it back on every way out, an exception included.
    const QWidget* outer = std::exchange(replaying(), window);
    struct Restore {
        const QWidget* outer;
        ~Restore() { replaying() = outer; }
    } restore{outer};
    window->close();
}

bool CloseHold::fromWindowSystem(const QWidget* window, const QCloseEvent* event)
{
    return event && (event->spontaneous() || (window && window == replaying()));
}

// Only spontaneous closes are held. A close() the program calls, the one in replay() among them,
// is not spontaneous and passes through.
bool CloseHold::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && event->spontaneous() && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->isWindow()) {
        // A close event starts out accepted, and Qt would hide the window after it even though the
        // filter ate the event.
        event->ignore();
        return hold(static_cast<QWidget*>(watched));
    }
    return false;
}
