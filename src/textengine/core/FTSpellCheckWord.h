#pragma once
// One misspelled word of a paragraph's text, as the owner of a text view
// answers its SpellCheckParagraph event: the positions of the word's first
// and last character, counted from 1 in the text that was checked, both
// included.

#include <cstdint>

struct FTSpellCheckWord {
    FTSpellCheckWord() = default;
    FTSpellCheckWord(int32_t start, int32_t end) : wordStart(start), wordEnd(end) {}

    int32_t wordStart = 0;
    int32_t wordEnd = 0;
};
