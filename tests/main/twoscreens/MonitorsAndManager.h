#pragma once
// What the tests that change the desktop under a show ask of it: a monitor
// by its name, and the window manager's check window (a new window manager
// replaces it). Needs xcb linked (VELORIN_XCB_LIBRARY).

#include <QGuiApplication>
#include <QScreen>
#include <QString>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

// The desktop's monitor of that name; null when there is none.
inline QScreen* screenNamed(const QString& name)
{
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == name)
            return s;
    return nullptr;
}

// The window manager's check window, which a new window manager replaces;
// 0 when there is none (or no X connection).
inline uint32_t windowManagerCheck()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return 0;
    const char* name = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr);
    uint32_t window = 0;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        if (reply && xcb_get_property_value_length(reply) == 4)
            window = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
        std::free(reply);
    }
    std::free(atom);
    return window;
}
