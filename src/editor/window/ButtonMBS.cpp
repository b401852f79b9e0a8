#include "editor/window/ButtonMBS.h"

#include "platform/draw/Graphics.h"

ButtonMBS::ButtonMBS(QWidget* parent) : Canvas(parent) {}

bool ButtonMBS::Event_MouseDown(int, int)
{
    if (!isEnabled())
        return false;
    m_pressed = true;
    m_inside = true;
    update();
    return true;
}

void ButtonMBS::Event_MouseDrag(int x, int y)
{
    const bool inside = rect().contains(x, y);
    if (inside != m_inside) {
        m_inside = inside;
        update();
    }
}

void ButtonMBS::Event_MouseUp(int x, int y)
{
    const bool fire = m_pressed && rect().contains(x, y);
    m_pressed = false;
    m_inside = false;
    update();
    if (fire && action)
        action(this, x, y);
}

void ButtonMBS::Event_Paint(Graphics& g)
{
    const Picture* picture = isPressedLook() && ImagePressed ? ImagePressed.get() : ImageNormal.get();
    if (picture == nullptr || picture->isNull())
        return;
    // Centred by its size in points (a double-resolution picture holds
    // twice as many pixels).
    const auto w = static_cast<int>(picture->pointWidth());
    const auto h = static_cast<int>(picture->pointHeight());
    g.drawPicture(*picture, (width() - w) / 2, (height() - h) / 2);
}
