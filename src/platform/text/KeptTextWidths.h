#pragma once
// Widths of long stretches of text beyond Latin, as the metrics in force gave
// them, kept across compositions. Qt measures such text (Han, kana, Hangul,
// Devanagari, Arabic, mostly drawn from fallback fonts) by looking up a font
// for every character, and composing unchanged text again asks for the same
// line-long parts: each is measured once. The widths are Qt's own; they are
// let go when the fonts on offer change (an application font added) and
// when too many are kept; under the fixed metrics nothing is kept.

#include "platform/text/TextMetrics.h"

#include <optional>
#include <string_view>

namespace KeptTextWidths {

// Whether a part is worth keeping: long, and holding a character at or above
// U+0300 (text the faces' own advances do not answer).
bool worthKeeping(std::u32string_view text);

// The width kept for the text in that font, if any.
std::optional<double> find(const FontSpec& font, std::u32string_view text);
void keep(const FontSpec& font, std::u32string_view text, double width);

// Lets every kept width go.
void clear();

} // namespace KeptTextWidths
