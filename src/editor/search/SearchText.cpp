/*
 * Compares text by folding one code point at a time, so offsets need no translation. FindFolded
 * folds only the text; its caller passes a term already folded, or capitals in it would never
 * match.
 */
#include "editor/search/SearchText.h"

#include <QChar>

#include <algorithm>

namespace SearchText {

char32_t Fold(char32_t c)
{
    // ASCII is folded directly: 'A' (65) becomes 97, 'a'.
    if (c < 0x80)
        return (c >= U'A' && c <= U'Z') ? c + 32 : c;
    if (c > 0x10FFFF)
        return c;
    return QChar::toCaseFolded(c);
}

Text Fold(const Text& text)
{
    Text folded(text.size(), U'\0');
    std::transform(text.begin(), text.end(), folded.begin(), [](char32_t c) { return Fold(c); });
    return folded;
}

bool EqualsWithoutCase(const Text& a, const Text& b)
{
    // Sizes are compared first, as std::equal would otherwise read past a shorter b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char32_t x, char32_t y) { return Fold(x) == Fold(y); });
}

std::size_t FindFolded(const Text& text, const Text& foldedTerm, std::size_t start, std::size_t limit)
{
    limit = std::min(limit, text.size());
    const std::size_t m = foldedTerm.size();
    // start >= limit is tested before the unsigned subtraction, which would otherwise wrap.
    if (m == 0 || start >= limit || limit - start < m)
        return Text::npos;
    // Compare on the fly: most paragraphs hold no match, and folding a copy
    // of each would cost an allocation per paragraph.
    const char32_t first = foldedTerm[0];
    // For "xAb" and "ab", k = 0 fails on the first letter and k = 1 matches, giving 1.
    for (std::size_t k = start; k + m <= limit; ++k) {
        if (Fold(text[k]) != first)
            continue;
        std::size_t j = 1;
        while (j < m && Fold(text[k + j]) == foldedTerm[j])
            ++j;
        if (j == m)
            return k;
    }
    return Text::npos;
}

} // namespace SearchText
