#pragma once
// The pixels the X server shows on the screen, read from the root window in
// device pixels: what a person sees, whatever scale the program draws at
// (QScreen::grabWindow counts the rectangle in points and, at a display scale
// of 2, gives only a quarter of it). Needs xcb linked (VELORIN_XCB_LIBRARY).

#include <QGuiApplication>
#include <QImage>
#include <QRect>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

inline QImage screenPixels(const QRect& devicePixels)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || devicePixels.isEmpty())
        return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen->root_depth != 24 && screen->root_depth != 32) {
        std::fprintf(stderr, "screen pixels: a root of depth %d\n", int(screen->root_depth));
        return {};
    }
    xcb_generic_error_t* error = nullptr;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(devicePixels.x()),
                      int16_t(devicePixels.y()), uint16_t(devicePixels.width()), uint16_t(devicePixels.height()),
                      ~0u),
        &error);
    if (!reply) {
        if (error)
            std::fprintf(stderr, "screen pixels %d,%d %dx%d: X error %d\n", devicePixels.x(), devicePixels.y(),
                         devicePixels.width(), devicePixels.height(), int(error->error_code));
        std::free(error);
        return {};
    }
    QImage image(devicePixels.size(), QImage::Format_RGB32);
    const int length = xcb_get_image_data_length(reply);
    const int rowBytes = devicePixels.width() * 4;
    if (length >= rowBytes * devicePixels.height()) {
        const uint8_t* data = xcb_get_image_data(reply);
        for (int y = 0; y < devicePixels.height(); ++y)
            std::memcpy(image.scanLine(y), data + y * rowBytes, size_t(rowBytes));
    } else {
        std::fprintf(stderr, "screen pixels: %d bytes for %d x %d (depth %d)\n", length, devicePixels.width(),
                     devicePixels.height(), int(reply->depth));
        image = QImage();
    }
    std::free(reply);
    return image;
}
