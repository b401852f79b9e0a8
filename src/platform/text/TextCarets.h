#pragma once
// Where the caret stands between the characters of a piece of text of one
// direction, as Qt shapes the piece whole: letters that join (Arabic) take
// their forms in context and pairs their kerning, so each place is where
// the glyphs are drawn.

#include "platform/text/TextMetrics.h"

#include <cstdint>
#include <string_view>
#include <vector>

class TextCarets {
public:
    // For k = 0..n, the width of the text's first k characters measured
    // from the piece's start edge (its right edge when it reads right to
    // left); a place inside a cluster takes the cluster's start.
    static std::vector<double> prefixWidths(const FontSpec& font, std::u32string_view text, bool rightToLeft);
    // How many texts prefixWidths has laid out through Qt on this thread,
    // for tests that what was asked once is not asked again.
    static uint64_t layoutsMade();
};
