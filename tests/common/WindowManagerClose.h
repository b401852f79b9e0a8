#pragma once
// What a click on a window's close button or Alt+F4 sends: the window
// manager's request to close the window (WM_DELETE_WINDOW), through the X
// server, so that the window gets the close event as from the window manager.
// Needs xcb linked (VELORIN_XCB_LIBRARY).

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

// The requests to close each window (of this process or another), sent in
// one flush: the windows get them as closely together as the server allows.
inline void sendWindowManagerCloses(std::initializer_list<xcb_window_t> windows)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(x11 && x11->connection());
    xcb_connection_t* connection = x11->connection();
    const auto atom = [connection](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    };
    const xcb_atom_t protocols = atom("WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
    for (const xcb_window_t window : windows) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = protocols;
        event.data.data32[0] = deleteWindow;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    }
    xcb_flush(connection);
}

inline void sendWindowManagerClose(QWidget* window)
{
    ASSERT_TRUE(window);
    sendWindowManagerCloses({xcb_window_t(window->winId())});
}

// Tells when the X events sent to the program so far have come through its
// event filters: a client message of the test's own, sent after them to the
// same window, arrives behind them (the X server keeps their order). Long
// work that holds a close request can then be held open until the request
// was seen.
class XEventsThrough : public QAbstractNativeEventFilter {
public:
    XEventsThrough() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~XEventsThrough() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    XEventsThrough(const XEventsThrough&) = delete;
    XEventsThrough& operator=(const XEventsThrough&) = delete;

    // Sends the mark behind what was sent to the window before.
    void send(QWidget* window)
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection() || !window)
            return;
        xcb_connection_t* connection = x11->connection();
        if (m_atom == XCB_ATOM_NONE) {
            xcb_intern_atom_reply_t* reply =
                xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 17, "VELORIN_TEST_MARK"), nullptr);
            m_atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(reply);
        }
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = xcb_window_t(window->winId());
        event.type = m_atom;
        event.data.data32[0] = ++m_sent;
        xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(connection);
    }

    // Whether the last mark sent has arrived.
    bool through() const { return m_seen >= m_sent; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t" || m_atom == XCB_ATOM_NONE)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (client->type != m_atom)
            return false;
        m_seen = std::max(m_seen, client->data.data32[0]);
        return true;
    }

private:
    xcb_atom_t m_atom = XCB_ATOM_NONE;
    uint32_t m_sent = 0;
    uint32_t m_seen = 0;
};
