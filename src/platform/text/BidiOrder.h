#pragma once
// The order in which a line's characters are shown, by Unicode's
// bidirectional algorithm (through FriBidi): the paragraph's direction from
// its first strong character, the characters' embedding levels, the rules
// for the ends of a line (white space at the end and tabs take the
// paragraph's level) and the reordering of runs by level.
//
// Positions are code points from 0. Levels are resolved once over a whole
// paragraph (paragraphLevels) and each of its lines is reordered from them
// (lineRuns): a line breaks no embedding, isolate or neutral's context that
// runs on from the line before. visualRuns and lineLevels take text that is
// its own paragraph and its only line.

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
    // The embedding levels of a paragraph's characters in the text's order,
    // resolved over the whole paragraph with the direction given (FriBidi's
    // paragraph call): the rules for a line's ends are not yet applied,
    // apart from those for separators and the paragraph's end.
    static std::vector<uint8_t> paragraphLevels(std::u32string_view paragraph, bool rightToLeft);
    // The same after an edit, given the levels before it, where the text
    // changed only within [first, end) of the text after it (shift: its
    // growth), whose ends are strong letters (or the text's ends): resolved
    // again over that stretch alone and taken from before elsewhere. No rule
    // looks across a strong letter but the pairing of brackets and the
    // explicit embeddings, overrides and isolates: false (and 'levels'
    // untouched) where the text holds any of the latter or a paragraph
    // separator, where a bracket pair may span an end of the stretch, or
    // where an end is no strong letter. Brackets pair as FriBidi pairs
    // them (it takes none right after a mark on another neutral).
    static bool paragraphLevelsAfterEdit(std::span<const uint8_t> before, std::u32string_view beforeText,
                                         std::u32string_view paragraph, bool rightToLeft, int32_t first,
                                         int32_t end, int32_t shift, std::vector<uint8_t>& levels);
    // The runs of one line of a paragraph from left to right as shown: its
    // characters paragraph[lineStart .. lineStart + length), their levels
    // those of the paragraph (from paragraphLevels), after the rules for the
    // line's ends (white space at its end, separators and tabs take the
    // paragraph's level) and reordered by level. Run starts and the cuts
    // count from the line's start. A run never spans one of the 'cuts'
    // (sorted positions inside the line, where the caller's pieces meet),
    // so each run lies within one piece.
    static std::vector<Run> lineRuns(std::u32string_view paragraph, std::span<const uint8_t> levels,
                                     int32_t lineStart, int32_t length, bool rightToLeft,
                                     std::span<const int32_t> cuts = {});
    // The levels of one line of a paragraph after the rules for its ends,
    // in the text's order.
    static std::vector<uint8_t> lineLevels(std::u32string_view paragraph, std::span<const uint8_t> levels,
                                           int32_t lineStart, int32_t length, bool rightToLeft);

    // The order in which pieces of a line at the levels given (in the
    // text's order) are shown, from left to right: their indexes, reordered
    // by level (each sequence at a level or above, from the highest level
    // down to the lowest odd one, reversed).
    static std::vector<size_t> visualOrder(std::span<const uint8_t> levels);

    // The same for text that is a paragraph of one line.
    static std::vector<Run> visualRuns(std::u32string_view line, bool rightToLeft,
                                       std::span<const int32_t> cuts = {});
    static std::vector<uint8_t> lineLevels(std::u32string_view line, bool rightToLeft);
};
