#pragma once
// The order in which a line's characters are shown, by Unicode's
// bidirectional algorithm (through FriBidi): the paragraph's direction from
// its first strong character, the characters' embedding levels, the rules
// for the ends of a line (white space at the end and tabs take the
// paragraph's level) and the reordering of runs by level.
//
// Positions are code points from 0. Levels are resolved over the text
// passed in with the direction given, so a caller that lays out one line of
// a paragraph passes the line's text and its paragraph's direction.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class BidiOrder {
public:
    // The direction of the first strong character: 1 left to right, -1 right
    // to left, 0 when the text has none.
    static int firstStrong(std::u32string_view text);
    // A character's own direction: 1 a strong left-to-right one, -1 a strong
    // right-to-left one, 0 any other.
    static int strongDirection(char32_t c);
    // Whether any character can make the shown order differ from the
    // text's order in a left-to-right paragraph: a right-to-left letter, an
    // Arabic number, or an explicit embedding, override or isolate.
    static bool hasRightToLeft(std::u32string_view text);

    // A run of characters of one level: start, length, level (odd: shown
    // right to left).
    struct Run {
        int32_t start = 0;
        int32_t length = 0;
        uint8_t level = 0;
        bool rightToLeft() const { return (level & 1) != 0; }
    };
    // The line's runs from left to right as shown. A run never spans one of
    // the 'cuts' (sorted positions inside the text, where the caller's
    // pieces meet), so each run lies within one piece.
    static std::vector<Run> visualRuns(std::u32string_view line, bool rightToLeft,
                                       std::span<const int32_t> cuts = {});
    // The levels of the line's characters after the rules for the line's
    // ends, in the text's order.
    static std::vector<uint8_t> lineLevels(std::u32string_view line, bool rightToLeft);
};
