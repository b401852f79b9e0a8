#include "platform/system/WindowStacking.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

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
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    std::free(a);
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
