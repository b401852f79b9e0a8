#pragma once
// What the paragraphs of this process have done, counted for the tests and
// benchmarks that show what a pass costs: how often a paragraph's text was
// gathered for spell checking, and how many compositions of a paragraph's
// lines ran (the lines let go and made again, the same, not counted).

#include <cstdint>

struct FTParagraphCounts {
    static inline uint64_t spellCheckTexts = 0;
    static inline uint64_t lineCompositions = 0;
};
