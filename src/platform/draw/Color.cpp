/*
 * Turns a colour into text and fetches the desktop's selection colour; the transparency alpha
 * appears in neither text.
 */
#include "platform/draw/Color.h"

#include <QGuiApplication>
#include <QPalette>

#include <cstdio>

std::string Color::toDecimalText(char separator) const
{
    std::string s = std::to_string(red());
    s += separator;
    s += std::to_string(green());
    s += separator;
    s += std::to_string(blue());
    return s;
}

std::string Color::toHex() const
{
    // Six digits and the closing zero take seven bytes; the padding keeps leading zeros, so blue
    // gives "0000FF".
    char buf[8];
    std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return buf;
}

Color Color::systemHighlight()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return fromQColor(QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight)).withAlpha(0);
    return Color(0x3875D7);
}
