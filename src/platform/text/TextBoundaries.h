#pragma once
// Unicode's text boundaries over the model's text (code points): where a
// grapheme cluster (a character the user sees as one) starts, where a line
// may break, where words begin and end. Qt's QTextBoundaryFinder answers, on
// the UTF-16 form of the text; every position here counts code points.
//
// Text whose every character is below U+0300 (Latin, with Latin-1 and the
// Latin extensions, but no combining mark) has one cluster per character and
// needs no finder: isSimple tells, and callers skip the finder for it.

#include "platform/text/Text.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace TextBoundaries {

// Whether every character is a cluster of its own and no word or line rule
// beyond the spaces applies: all below U+0300 and no carriage return.
bool isSimple(std::u32string_view text);
inline bool isSimpleCharacter(char32_t c) { return c < 0x300 && c != U'\r'; }

// The positions 0 .. text.size() at which a grapheme cluster starts, and the
// end: ascending, the first 0 and the last text.size().
std::vector<int32_t> graphemeBoundaries(std::u32string_view text);

// The positions 1 .. text.size() - 1 before which Unicode's line breaking
// allows a break (a mandatory one included), with the syllable breaks Qt
// adds for Myanmar and the word breaks of Thai (Qt's, through libthai);
// never inside a cluster and never before a combining mark, which the
// shaper keeps with the character before it (Qt's syllable rules end a
// Myanmar syllable before a medial or an asat). Korean
// is tailored as Qt's layout tailors it: its letters break as an alphabet's
// do, so a Korean line breaks at its spaces (and next to ideographs, kana or
// punctuation that allows a break), not between its syllables.
std::vector<int32_t> lineBreakOpportunities(std::u32string_view text);
// The same, given the text's grapheme boundaries (graphemeBoundaries).
std::vector<int32_t> lineBreakOpportunities(std::u32string_view text, std::span<const int32_t> graphemes);

// After an edit, the stretch of the text whose grapheme and line boundaries
// are found again: every boundary outside it is the text's before the edit
// (moved by the edit's length past it). Each end of the stretch is a letter
// after a space or an ideographic comma or full stop, at least kEditReach
// characters from the changed characters: no rule of the cluster or line
// breaking, and no word of Thai's dictionary, looks across such a place.
// Where only characters of no script of their own (digits, spaces,
// punctuation) lie between the changed characters and the stretch's end,
// whose script, and so the finder's rules for them, come from the letters
// before them, the stretch takes in the letter at that end and reaches
// the next such place. Where the text has none near enough, the stretch reaches that end of
// the text (whole: the text is to be looked through again).
struct EditedStretch {
    int32_t first = 0;
    int32_t end = 0;
    // The text's size after the edit less its size before.
    int32_t shift = 0;
    int32_t size = 0;
    bool whole() const { return first <= 0 && end >= size; }
};
inline constexpr int32_t kEditReach = 32;
EditedStretch editedStretch(std::u32string_view before, std::u32string_view after);
// The nearest such place at or before i (0 where none is near enough), and
// at or after i (text.size() where none is).
int32_t restartAtOrBefore(std::u32string_view text, int32_t i);
int32_t restartAtOrAfter(std::u32string_view text, int32_t i);
// The boundaries of the text after the edit, ascending: those of the text
// before it up to the stretch's first character, those found within the
// stretch (counted from its first character; its ends are not taken), and
// those of the text before from the stretch's end on, moved by the shift.
std::vector<int32_t> boundariesAfterEdit(std::span<const int32_t> before, const EditedStretch& stretch,
                                         std::span<const int32_t> within);

// The positions 0 .. text.size() at which Unicode's word segmentation puts a
// boundary, ascending (0 and text.size() included): a word of letters is one
// segment, so is each ideograph, each space and each mark of punctuation.
std::vector<int32_t> wordBoundaries(std::u32string_view text);

// Whether Unicode's word segmentation keeps the character at index inside a
// word that holds a number or a Hebrew abbreviation: a full stop, comma or
// other separator between two digits of any script (1,299.99, 3.5), a
// quotation mark between two Hebrew letters (the gershayim of an
// abbreviation typed as '"'). Such a character is then no divider between
// words. Between Latin letters ("e.g", "x_y") nothing is kept here.
bool keepsInsideNumberOrAbbreviation(std::u32string_view text, int32_t index);

// Caret steps over grapheme clusters, for a caret offset 0 .. text.size()
// (the offset before character offset). Only the text around the offset is
// looked at: a cluster of more than a few hundred code points is cut.
// The next cluster boundary after offset (text.size() at the end).
int32_t nextClusterBoundary(std::u32string_view text, int32_t offset);
// The cluster boundary before offset (0 at the start).
int32_t previousClusterBoundary(std::u32string_view text, int32_t offset);
// offset itself when it is a cluster boundary, else the start of the
// cluster it falls in.
int32_t clusterStartAtOrBefore(std::u32string_view text, int32_t offset);

// Where a line may be cut inside a word too long for it: a cluster
// boundary that no combining mark follows (see lineBreakOpportunities).
// The last such position at or before offset (0 at the start), and the
// first after it (text.size() at the end).
int32_t lineCutAtOrBefore(std::u32string_view text, int32_t offset);
int32_t nextLineCut(std::u32string_view text, int32_t offset);

// Whether a character belongs to a script written without spaces between its
// words (Han, kana, Thai and its neighbours, Yi, fullwidth forms), is Hangul
// or is a pictograph: the line breaks lineBreakOpportunities allows next to it
// are taken (for Hangul, only those beside punctuation, ideographs and kana);
// text without such characters breaks only at its spaces.
bool breaksWithoutSpaces(char32_t c);
// No character below this one breaks without spaces: a stretch of text whose
// characters all lie below it breaks at its spaces alone.
inline constexpr char32_t kFirstBreakingWithoutSpaces = 0x0E00;

// Whether a cluster is an emoji (a pictograph with its modifiers, joiners and
// selectors, a flag, a keycap): taken back whole by Backspace.
bool isEmojiCluster(std::u32string_view cluster);

} // namespace TextBoundaries
