#pragma once
// A colour value: 24-bit RGB plus a transparency alpha (0 opaque ... 255
// invisible), as the file formats and the drawing code use it.

#include <QColor>
#include <cstdint>
#include <string>

struct Color {
    // One 32-bit word, as every item carries two and a run's copies many:
    // read as members, the fields promote to int in arithmetic (as alpha
    // did as a byte); a field's address cannot be taken.
    uint32_t rgb : 24 = 0;  // red in bits 16-23, green 8-15, blue 0-7
    uint32_t alpha : 8 = 0; // 0 opaque, 255 invisible

    constexpr Color() = default;
    constexpr explicit Color(uint32_t value, uint8_t a = 0) : rgb(value & 0xFFFFFFu), alpha(a) {}

    static constexpr Color fromRGB(int r, int g, int b, int a = 0)
    {
        return Color((uint32_t(clamp8(r)) << 16) | (uint32_t(clamp8(g)) << 8) | uint32_t(clamp8(b)),
                     uint8_t(clamp8(a)));
    }

    constexpr int red() const { return int((rgb >> 16) & 0xFF); }
    constexpr int green() const { return int((rgb >> 8) & 0xFF); }
    constexpr int blue() const { return int(rgb & 0xFF); }

    constexpr Color withAlpha(int a) const { return Color(rgb, uint8_t(clamp8(a))); }

    QColor toQColor() const { return QColor(red(), green(), blue(), 255 - alpha); }
    static Color fromQColor(const QColor& c)
    {
        return fromRGB(c.red(), c.green(), c.blue(), 255 - c.alpha());
    }

    // The desktop's selection colour (its palette's active highlight), or a
    // fixed blue when no GUI application runs.
    static Color systemHighlight();

    // The three decimal components joined by the separator: "255 0 0" or "255,0,0".
    std::string toDecimalText(char separator) const;
    // &cRRGGBB-style hexadecimal text without the prefix: "FF0000".
    std::string toHex() const;

    constexpr bool operator==(const Color& o) const { return rgb == o.rgb && alpha == o.alpha; }
    constexpr bool operator!=(const Color& o) const { return !(*this == o); }

    static constexpr int clamp8(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
};

namespace Colors {
inline constexpr Color Black{0x000000};
inline constexpr Color White{0xFFFFFF};
inline constexpr Color Red{0xFF0000};
inline constexpr Color Blue{0x0000FF};
} // namespace Colors

static_assert(sizeof(Color) == 4, "a colour is one 32-bit word");
