#include "platform/system/WindowStacking.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace WindowStacking {

namespace {

#if QT_CONFIG(xcb)
xcb_connection_t* connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// Whether a window manager of the desktop conventions runs: its check
// window is named on the root window.
bool windowManagerRuns(xcb_connection_t* c)
{
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE)
        return false;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, rootWindow(c), check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool runs = reply && xcb_get_property_value_length(reply) == 4;
    std::free(reply);
    return runs;
}

// The window manager's windows, bottom to top; empty when it lists none.
std::vector<xcb_window_t> stacking(xcb_connection_t* c)
{
    std::vector<xcb_window_t> windows;
    const xcb_atom_t list = atom(c, "_NET_CLIENT_LIST_STACKING");
    if (list == XCB_ATOM_NONE)
        return windows;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, rootWindow(c), list, XCB_ATOM_WINDOW, 0, 1 << 16), nullptr);
    if (reply && reply->format == 32) {
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        windows.assign(ids, ids + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return windows;
}
#endif

} // namespace

std::optional<bool> above(const QWidget* upper, const QWidget* lower)
{
#if QT_CONFIG(xcb)
    xcb_connection_t* c = connection();
    if (!c || !upper || !lower || !upper->testAttribute(Qt::WA_WState_Created)
        || !lower->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const std::vector<xcb_window_t> windows = stacking(c);
    int upperAt = -1;
    int lowerAt = -1;
    for (int i = 0; i < int(windows.size()); ++i) {
        if (windows[size_t(i)] == xcb_window_t(upper->winId()))
            upperAt = i;
        if (windows[size_t(i)] == xcb_window_t(lower->winId()))
            lowerAt = i;
    }
    if (upperAt < 0 || lowerAt < 0)
        return std::nullopt;
    return upperAt > lowerAt;
#else
    Q_UNUSED(upper);
    Q_UNUSED(lower);
    return std::nullopt;
#endif
}

void keepAbove(QWidget* window, const QWidget* owner)
{
#if QT_CONFIG(xcb)
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    const xcb_window_t id = xcb_window_t(window->winId());
    if (owner) {
        const xcb_window_t ownerId = xcb_window_t(const_cast<QWidget*>(owner)->winId());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &ownerId);
    } else {
        xcb_delete_property(c, id, XCB_ATOM_WM_TRANSIENT_FOR);
    }
    xcb_flush(c);
#else
    Q_UNUSED(window);
    Q_UNUSED(owner);
#endif
}

void takeKeyboard(QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    window->raise();
    window->activateWindow();
#if QT_CONFIG(xcb)
    xcb_connection_t* c = connection();
    if (!c || !window->testAttribute(Qt::WA_WState_Created))
        return;
    const xcb_window_t id = xcb_window_t(window->winId());
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    // Only a viewable window can have the focus (another is an error).
    if (a && a->map_state == XCB_MAP_STATE_VIEWABLE) {
        // Asked as the desktop's own tools ask it (source 2): a window
        // manager that weighs an application's request against the user's
        // last input (and may leave a full-screen window below its panels
        // then) grants this one, sets the focus itself (it knows then which
        // window is active, and stacks it so) and sends WM_TAKE_FOCUS, which
        // Qt answers.
        // Without a window manager Qt sets the focus itself, at the time of
        // its last event: a focus set here at the server's current time
        // would have the server refuse Qt's later ones (the editor's after
        // the show).
        const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
        if (active != XCB_ATOM_NONE && windowManagerRuns(c)) {
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = id;
            message.type = active;
            message.data.data32[0] = 2;
            message.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(c, 0, rootWindow(c),
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&message));
            // And set on the window at once: a window manager that keeps
            // the focus on a window of its own (icewm, at times) leaves it
            // there otherwise.
            xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
        }
        xcb_flush(c);
    }
    std::free(a);
#endif
}

#if QT_CONFIG(xcb)
namespace {

// The child of the root window that holds the window (its frame, or itself).
xcb_window_t topOf(xcb_connection_t* c, xcb_window_t window)
{
    const xcb_window_t root = rootWindow(c);
    for (int depth = 0; depth < 16 && window != XCB_WINDOW_NONE; ++depth) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree)
            return XCB_WINDOW_NONE;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            return window;
        window = parent;
    }
    return XCB_WINDOW_NONE;
}

} // namespace
#endif

std::optional<bool> hasKeyboard(const QWidget* window)
{
#if QT_CONFIG(xcb)
    xcb_connection_t* c = connection();
    if (!c || !window || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    xcb_window_t focus = f ? f->focus : xcb_window_t(XCB_WINDOW_NONE);
    std::free(f);
    const xcb_window_t id = xcb_window_t(const_cast<QWidget*>(window)->winId());
    const xcb_window_t root = rootWindow(c);
    for (int depth = 0; depth < 16 && focus != XCB_WINDOW_NONE && focus != root; ++depth) {
        if (focus == id)
            return true;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, focus), nullptr);
        focus = tree ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
        std::free(tree);
    }
    return false;
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}

std::optional<bool> coveredByOthers(const QWidget* window)
{
#if QT_CONFIG(xcb)
    xcb_connection_t* c = connection();
    if (!c || !window || !window->isVisible() || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    // The tops of our own shown windows: they may stand over each other.
    std::vector<xcb_window_t> ours;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->testAttribute(Qt::WA_WState_Created))
            ours.push_back(topOf(c, xcb_window_t(w->winId())));
    const xcb_window_t top = topOf(c, xcb_window_t(const_cast<QWidget*>(window)->winId()));
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, rootWindow(c)), nullptr);
    if (!tree || top == XCB_WINDOW_NONE) {
        std::free(tree);
        return std::nullopt;
    }
    const QRect area = window->geometry();
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    bool above = false;
    bool covered = false;
    for (int i = 0; i < count && !covered; ++i) {
        const xcb_window_t child = children[i];
        if (child == top) {
            above = true;
            continue;
        }
        if (!above || std::find(ours.begin(), ours.end(), child) != ours.end())
            continue;
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, child), nullptr);
        const bool shown = a && a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
        std::free(a);
        if (!shown)
            continue;
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, child), nullptr);
        if (g && QRect(g->x, g->y, g->width, g->height).intersects(area))
            covered = true;
        std::free(g);
    }
    std::free(tree);
    return covered;
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}

Watch::Watch(QObject* owner, std::function<void(bool)> changed) : QObject(owner), m_changed(std::move(changed))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        const bool managerChanged = std::exchange(m_managerChanged, false);
        if (m_changed)
            m_changed(managerChanged);
    });
#if QT_CONFIG(xcb)
    xcb_connection_t* c = connection();
    if (!c)
        return;
    m_root = rootWindow(c);
    m_stackingAtom = atom(c, "_NET_CLIENT_LIST_STACKING");
    m_checkAtom = atom(c, "_NET_SUPPORTING_WM_CHECK");
    // The root window's property changes reach this connection (Qt asks
    // for them too; what it asked for is kept).
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, m_root), nullptr);
    if (attributes && !(attributes->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
        const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
    }
    std::free(attributes);
    QCoreApplication::instance()->installNativeEventFilter(this);
#endif
}

Watch::~Watch()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool Watch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result)
{
    Q_UNUSED(result);
#if QT_CONFIG(xcb)
    if (eventType != "xcb_generic_event_t" || !message || !m_root)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    if (property->window == m_root && (property->atom == m_stackingAtom || property->atom == m_checkAtom)) {
        m_managerChanged = m_managerChanged || property->atom == m_checkAtom;
        m_settle.start();
    }
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}

} // namespace WindowStacking
