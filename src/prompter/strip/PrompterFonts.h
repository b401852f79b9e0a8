#pragma once
// The strip's two named fonts, "System" and "SmallSystem", drawn from a font
// bundled with the program at fixed pixel sizes, so that the strip looks the
// same on every machine.

#include <QString>

class Graphics;

namespace PrompterFonts {

// Default pixel sizes of the two names (a text size of 0 asks for them).
inline constexpr double SystemSize = 13;
inline constexpr double SmallSystemSize = 11;

// The family of the bundled font, loaded on the first call; "DejaVu Sans"
// also when loading fails (the system's copy, where installed).
QString family();
// Sets g's font to "System" or "SmallSystem" at the size (0 for the name's
// default size); any other name is set as it is.
void apply(Graphics& g, const QString& name, double size);

} // namespace PrompterFonts
