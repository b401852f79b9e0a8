/*
 * Paints its line along the top pixel row, whatever the widget's height.
 */
#include "editor/window/LineMBS.h"

#include "platform/draw/Graphics.h"

LineMBS::LineMBS(QWidget* parent) : Canvas(parent) {}

void LineMBS::setLineColor(Color color)
{
    // Alpha counts as well as rgb; an equal colour causes no repaint.
    if (color.rgb == m_color.rgb && color.alpha == m_color.alpha)
        return;
    m_color = color;
    update();
}

void LineMBS::Event_Open()
{
    if (opened)
        opened(this);
}

void LineMBS::Event_Paint(Graphics& g)
{
    g.setForeColor(m_color);
    g.fillRect(0, 0, width(), 1);
}
