#pragma once
// Plain-text matching for the editor's search: letters compare without case
// through one simple case mapping per code point, so a folded text keeps its
// length and a match's offset and length in the folded text are its offset
// and length in the original ("ß" stays "ß", it never becomes "ss").

#include "platform/text/Text.h"

#include <cstddef>

namespace SearchText {

// The simple case folding of one code point.
char32_t Fold(char32_t c);
// The text with every code point folded; the same length as the text.
Text Fold(const Text& text);
// Whether the two texts are equal without regard to case.
bool EqualsWithoutCase(const Text& a, const Text& b);
// The first place at or after start where the folded term occurs in text,
// looking only at text's first 'limit' characters; Text::npos when none.
// An empty term matches nowhere.
std::size_t FindFolded(const Text& text, const Text& foldedTerm, std::size_t start, std::size_t limit);

} // namespace SearchText
