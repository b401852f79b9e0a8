/*
 * Reads and sets a widget's own pointer, keeping no state here but relying on Qt's WA_SetCursor
 * attribute.
 */
#include "platform/draw/Cursor.h"

#include <QCursor>
#include <QWidget>

namespace Cursor {

std::optional<Qt::CursorShape> shown(const QWidget* widget)
{
    // Without the attribute, cursor() would answer with a shape inherited from the parent widget.
    if (!widget || !widget->testAttribute(Qt::WA_SetCursor))
        return std::nullopt;
    const Qt::CursorShape shape = widget->cursor().shape();
    if (shape == Qt::ArrowCursor)
        return std::nullopt;
    return shape;
}

void show(QWidget* widget, std::optional<Qt::CursorShape> shape)
{
    if (!widget)
        return;
    if (shape && *shape != Qt::ArrowCursor)
        widget->setCursor(QCursor(*shape));
    else
        widget->unsetCursor();
}

} // namespace Cursor
