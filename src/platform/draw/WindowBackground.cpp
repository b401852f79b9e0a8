#include "platform/draw/WindowBackground.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace WindowBackground {

namespace {

// Lives as the window's child: sets the colour before each show.
class Keeper : public QObject {
public:
    Keeper(QWidget* window, std::function<QRgb()> colour) : QObject(window), m_colour(std::move(colour))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The show event comes after the native window is made and before
        // it is mapped.
        if (watched == parent() && event->type() == QEvent::Show && m_colour)
            apply(static_cast<QWidget*>(watched), m_colour());
        return false;
    }

private:
    std::function<QRgb()> m_colour;
};

} // namespace

bool apply(QWidget* window, QRgb colour)
{
#if QT_CONFIG(xcb)
    if (!window || !window->isWindow() || !window->testAttribute(Qt::WA_WState_Created))
        return false;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    // A true-colour pixel: the server keeps the bits its depth holds, so the
    // opaque alpha byte counts only on a window with an alpha channel.
    const uint32_t pixel = 0xFF000000u | (colour & 0xFFFFFFu);
    xcb_change_window_attributes(connection, static_cast<xcb_window_t>(window->winId()), XCB_CW_BACK_PIXEL, &pixel);
    xcb_flush(connection);
    return true;
#else
    Q_UNUSED(window);
    Q_UNUSED(colour);
    return false;
#endif
}

void keep(QWidget* window, std::function<QRgb()> colour)
{
    if (!window || !colour)
        return;
    if (window->testAttribute(Qt::WA_WState_Created))
        apply(window, colour());
    new Keeper(window, std::move(colour));
}

} // namespace WindowBackground
