/*
 * Draws an outlined oval and a filled polygon through the painter of a Graphics, then restores
 * that painter's pen, brush and smoothing.
 */
#include "platform/draw/GraphicsShapes.h"

#include "platform/draw/Graphics.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <algorithm>

namespace GraphicsShapes {

void drawOval(Graphics& g, double x, double y, double w, double h)
{
    if (w <= 0 || h <= 0)
        return;
    QPainter* p = g.painter();
    if (!p)
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    QPen pen(g.foreColor().toQColor());
    pen.setWidthF(std::max(g.penWidth(), g.penHeight()));
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    // The pen's middle runs half a pen inside the rectangle.
    const double half = pen.widthF() / 2;
    // A pen of 2 on a 10 by 6 rectangle gives an ellipse of 8 by 4 starting 1 pixel in, so the
    // stroke's outer edge meets the rectangle.
    p->drawEllipse(QRectF(x + half, y + half, w - 2 * half, h - 2 * half));
    p->restore();
}

void fillPolygon(Graphics& g, const double* xy, int count)
{
    if (!xy || count < 3)
        return;
    QPolygonF polygon;
    polygon.reserve(count);
    // Point i lies at places 2i and 2i + 1, so xy must hold 2 * count numbers.
    for (int i = 0; i < count; ++i)
        polygon << QPointF(xy[2 * i], xy[2 * i + 1]);
    QPainter* p = g.painter();
    if (!p)
        return;
    p->save();
    p->setPen(Qt::NoPen);
    p->setBrush(g.foreColor().toQColor());
    p->drawPolygon(polygon);
    p->restore();
}

} // namespace GraphicsShapes
