#pragma once
// The colour a top-level window's native window fills itself with: the
// display server paints it the moment the window is mapped, resized or
// uncovered, before the program has drawn anything. Without one the window
// shows what lay on the screen (or a window manager's frame) until its first
// paint, which may come a good while after a window manager maps it.
//
// keep() sets it at once when the native window exists and again at every
// show (before the window is mapped: a native window made anew gets it
// too), from the colour function of the moment. On X11 only; elsewhere it
// does nothing.

#include <QRgb>

#include <functional>

class QWidget;

namespace WindowBackground {

void keep(QWidget* window, std::function<QRgb()> colour);

// Sets the native window's background colour now; false when the window
// has no native window yet or the platform has no such colour.
bool apply(QWidget* window, QRgb colour);

} // namespace WindowBackground
