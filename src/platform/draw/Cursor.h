#pragma once
// The mouse pointer over a widget: one of Qt's standard shapes, or the
// widget's default arrow. The engine sets pointers through these calls so
// that it needs no widget or cursor class of its own.

#include <Qt>
#include <optional>

class QWidget;

namespace Cursor {

// The shape the widget shows, or none while it shows its default arrow (an
// arrow set on purpose counts as the default).
std::optional<Qt::CursorShape> shown(const QWidget* widget);
// Shows the shape over the widget; none, or the arrow, brings the default
// back. Nothing happens without a widget.
void show(QWidget* widget, std::optional<Qt::CursorShape> shape);

} // namespace Cursor
