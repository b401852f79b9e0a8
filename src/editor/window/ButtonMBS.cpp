/*
 * Two flags hold the mouse state: a press sets both, a drag changes only m_inside, and a release
 * clears both before `action` is called. Event_Paint reads them through isPressedLook() to choose
 * the picture. Keys call `action` directly and leave the flags alone, so a key press never shows
 * the pressed picture.
 */
#include "editor/window/ButtonMBS.h"

#include "platform/draw/Color.h"
#include "platform/draw/Graphics.h"

#include <QKeyEvent>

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
    // Decided before the flags are cleared, and from the release point itself, not the last drag.
    const bool fire = m_pressed && rect().contains(x, y);
    m_pressed = false;
    m_inside = false;
    update();
    if (fire && action)
        action(this, x, y);
}

void ButtonMBS::keyPressEvent(QKeyEvent* event)
{
    const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad flag is ignored because the keypad's Enter carries it.
    if (!press || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        Canvas::keyPressEvent(event);
        return;
    }
    // A repeat is swallowed too, so holding the key raises `action` once.
    event->accept();
    if (isEnabled() && !event->isAutoRepeat() && action)
        action(this, width() / 2, height() / 2);
}

void ButtonMBS::Event_Paint(Graphics& g)
{
    if (hasFocus()) {
        g.setForeColor(Color(0x6CA8F0));
        g.setPenWidth(2);
        g.setPenHeight(2);
        g.drawRect(1, 1, width() - 2, height() - 2);
    }
    const Picture* picture = isPressedLook() && ImagePressed ? ImagePressed.get() : ImageNormal.get();
    if (picture == nullptr || picture->isNull())
        return;
    // Centred by its size in points (a double-resolution picture holds
    // twice as many pixels).
    const auto w = static_cast<int>(picture->pointWidth());
    const auto h = static_cast<int>(picture->pointHeight());
    g.drawPicture(*picture, (width() - w) / 2, (height() - h) / 2);
}
