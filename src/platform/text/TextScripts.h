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

} // namespace TextScripts
