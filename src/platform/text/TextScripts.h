#pragma once
// The script runs of a text, as Qt itemizes a paragraph before it shapes
// it: each character takes its Unicode script, except that a common one
// (space, digit, punctuation, symbol) and an inherited one or a mark (of any
// script) or a joiner take the script of the run before them, and those at
// the start of the text the script of the first run after them (a mark of a
// script of its own there, with nothing but common characters before it,
// gives them its own script, as Qt does). So the
// periods of "L' ... Tom" are Latin, and the digits and spaces inside an
// Arabic sentence are Arabic up to the next Latin word.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace TextScripts {

// A stretch of characters of one script: start (from 0), length and the
// script, a QChar::Script value (QChar::Script_Common when the whole text
// has none of its own).
struct Run {
    int32_t start = 0;
    int32_t length = 0;
    int32_t script = 0;
    bool operator==(const Run&) const = default;
};

// The runs, in the text's order, covering it without gaps.
std::vector<Run> runs(std::u32string_view text);

// Whether the runs of a text (not empty) are one run of the script: as
// runs(text) == {{0, size, script}}, found without making them.
bool isOneRunOf(std::u32string_view text, int32_t script);

// The runs of a text after an edit, given those of the text before it: the
// runs found in [first, end) of the text after, which begins with a letter
// of a script of its own (so that no character of it takes a script from
// before it) and ends before one, between the runs before them and those
// after them (moved by shift, the text's growth), runs of one script met
// at the seams made one.
std::vector<Run> runsAfterEdit(std::span<const Run> before, std::u32string_view after, int32_t first, int32_t end,
                               int32_t shift);

} // namespace TextScripts
