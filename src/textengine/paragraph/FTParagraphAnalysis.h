#pragma once
// What a paragraph's text gives its lines, worked out once for each state of
// the text and read by every line: the characters as the lines hold them (a
// tab as a tab character, a picture or other object as U+FFFC, a marker as
// nothing), the paragraph's direction, whether anything in it can show its
// characters out of the text's order, and then the embedding levels resolved
// over the whole paragraph, from which each line is reordered; and the
// script runs, common and inherited characters (spaces, digits,
// punctuation, marks) taking the script of the letters around them, as Qt
// itemizes a paragraph.
//
// The paragraph keeps no field for it: FTParagraph::analysis keeps the last
// few on the thread, each checked against the paragraph's present
// characters before it is used, so an edit never leaves a stale one read.

#include "platform/text/Text.h"

#include <cstdint>
#include <vector>

class FTParagraph;

struct FTParagraphAnalysis {
    // A stretch of characters of one script: start (from 0), length and the
    // script, a QChar::Script value.
    struct ScriptRun {
        int32_t start = 0;
        int32_t length = 0;
        int32_t script = 0;
        bool operator==(const ScriptRun&) const = default;
    };

    Text text;
    bool rightToLeft = false;
    // Whether any line may be shown out of the text's order: the paragraph
    // reads right to left or holds a right-to-left character, an Arabic
    // number or an explicit embedding, override or isolate.
    bool reorders = false;
    // One per character of text; empty when nothing reorders.
    std::vector<uint8_t> levels;
    std::vector<ScriptRun> scripts;

    // The paragraph's characters as its lines hold them.
    static Text textOf(const FTParagraph& paragraph);
    // Whether text is the paragraph's present characters.
    static bool holdsTextOf(const Text& text, const FTParagraph& paragraph);
    static FTParagraphAnalysis of(const FTParagraph& paragraph);

    // Script runs over the text: each character's script, a mark or a joiner
    // taking the one before it, a common character (space, digit,
    // punctuation) the script before it, or the first that follows at the
    // start of the text.
    static std::vector<ScriptRun> scriptRuns(std::u32string_view text);
};
