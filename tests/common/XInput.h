#pragma once
// Key presses and clicks sent through the X server, as a keyboard and a
// mouse give them (the X server marks them sent; Qt takes them as any
// other): a key goes to the window the X server gives the keyboard (the
// input focus), or to a window named; a click to a point of a window.
// Needs xcb linked (VELORIN_XCB_LIBRARY).

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPoint>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <map>

class XInput {
public:
    // The keysyms the tests type.
    enum : xcb_keysym_t {
        Space = 0x20,
        Return = 0xff0d,
        Escape = 0xff1b,
        Left = 0xff51,
        Up = 0xff52,
        Right = 0xff53,
        Down = 0xff54,
        Shift = 0xffe1,
    };
    // The modifier states a key may be sent with (the keys held meanwhile).
    enum : uint16_t {
        NoModifier = 0,
        ShiftHeld = XCB_MOD_MASK_SHIFT,
        ControlHeld = XCB_MOD_MASK_CONTROL,
        AltHeld = XCB_MOD_MASK_1,
    };

    XInput()
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        m_connection = x11 ? x11->connection() : nullptr;
        if (!m_connection)
            return;
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        m_root = xcb_setup_roots_iterator(setup).data->root;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, uint8_t(count)), nullptr);
        if (!mapping)
            return;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
        // The first keycode whose first keysym it is (the unshifted key).
        for (int k = 0; k < count; ++k)
            for (int i = 0; i < mapping->keysyms_per_keycode; ++i)
                m_keycodes.emplace(syms[k * mapping->keysyms_per_keycode + i], xcb_keycode_t(setup->min_keycode + k));
        std::free(mapping);
    }

    bool ready() const { return m_connection != nullptr && !m_keycodes.empty(); }

    // The window the X server gives the keyboard now (none: XCB_NONE).
    xcb_window_t inputFocus() const
    {
        if (!m_connection)
            return XCB_NONE;
        xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_NONE);
        std::free(reply);
        return focus;
    }

    // Presses and releases the key of the keysym in the window, with the
    // modifiers held.
    void key(QWidget* window, xcb_keysym_t keysym, uint16_t modifiers = NoModifier)
    {
        key(window ? xcb_window_t(window->winId()) : XCB_NONE, keysym, modifiers);
    }

    // The same where the keyboard is: the window with the input focus.
    void keyToFocus(xcb_keysym_t keysym, uint16_t modifiers = NoModifier) { key(inputFocus(), keysym, modifiers); }

    // Each character of the text (letters, digits, a blank) typed where the
    // keyboard is.
    void typeToFocus(const char* text)
    {
        for (const char* c = text; *c; ++c)
            keyToFocus(xcb_keysym_t(static_cast<unsigned char>(*c)));
    }

    void key(xcb_window_t window, xcb_keysym_t keysym, uint16_t modifiers = NoModifier)
    {
        const auto found = m_keycodes.find(keysym);
        if (!m_connection || window == XCB_NONE || window == XCB_INPUT_FOCUS_POINTER_ROOT || found == m_keycodes.end())
            return;
        for (const uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
            xcb_key_press_event_t event{};
            event.response_type = type;
            event.detail = found->second;
            event.time = XCB_CURRENT_TIME;
            event.root = m_root;
            event.event = window;
            event.child = XCB_NONE;
            event.event_x = 10;
            event.event_y = 10;
            event.state = modifiers;
            event.same_screen = 1;
            xcb_send_event(m_connection, 0, event.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        }
        xcb_flush(m_connection);
    }

    // A click of the left button at the point of the window.
    void click(QWidget* window, QPoint at)
    {
        if (window)
            click(xcb_window_t(window->winId()), at);
    }

    // A click of the button (1 left, 3 right) at the point of a window of
    // any program, as the X server numbers it.
    void click(xcb_window_t window, QPoint at, uint8_t button = 1)
    {
        if (!m_connection || window == XCB_NONE)
            return;
        xcb_translate_coordinates_reply_t* onRoot = xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, int16_t(at.x()), int16_t(at.y())),
            nullptr);
        const QPoint global = onRoot ? QPoint(onRoot->dst_x, onRoot->dst_y) : at;
        std::free(onRoot);
        for (const uint8_t type : {uint8_t(XCB_BUTTON_PRESS), uint8_t(XCB_BUTTON_RELEASE)}) {
            xcb_button_press_event_t event{};
            event.response_type = type;
            event.detail = button;
            event.time = XCB_CURRENT_TIME;
            event.root = m_root;
            event.event = window;
            event.child = XCB_NONE;
            event.root_x = int16_t(global.x());
            event.root_y = int16_t(global.y());
            event.event_x = int16_t(at.x());
            event.event_y = int16_t(at.y());
            event.state = type == XCB_BUTTON_RELEASE ? uint16_t(XCB_BUTTON_MASK_1 << (button - 1)) : 0;
            event.same_screen = 1;
            xcb_send_event(m_connection, 0, event.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        }
        xcb_flush(m_connection);
    }

    // A click in the middle of a widget (a button), sent to its window.
    void clickOn(QWidget* widget)
    {
        if (widget)
            click(widget->window(), widget->mapTo(widget->window(), widget->rect().center()));
    }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    std::multimap<xcb_keysym_t, xcb_keycode_t> m_keycodes;
};

// Counts the key presses the program's windows get, each once (as its
// window, the QWindow, receives it; the widget with the focus gets it from
// there): a test waits until the keys it sent have arrived.
class KeyPressesArrived : public QObject {
public:
    KeyPressesArrived() { QCoreApplication::instance()->installEventFilter(this); }
    ~KeyPressesArrived() override { QCoreApplication::instance()->removeEventFilter(this); }
    KeyPressesArrived(const KeyPressesArrived&) = delete;
    KeyPressesArrived& operator=(const KeyPressesArrived&) = delete;

    int count = 0;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWindowType())
            ++count;
        return false;
    }
};
