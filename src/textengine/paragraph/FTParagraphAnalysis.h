#pragma once
// What a paragraph's text gives its lines, worked out once for each state of
// the text and read by every line: the characters as the lines hold them (a
// tab as a tab character, a picture or other object as U+FFFC, a marker as
// nothing), the paragraph's direction, whether anything in it can show its
// characters out of the text's order, the embedding levels resolved over the
// whole paragraph (from which each line is reordered), the line breaks
// Unicode allows over the whole paragraph (which the line cutter reads), and
// the script runs (TextScripts: common and inherited characters take the
// script of the letters around them, as Qt itemizes a paragraph).
//
// The paragraph keeps no field for it: FTParagraph::analysis keeps the last
// few on the thread, each checked against the paragraph's present
// characters before it is used, so an edit never leaves a stale one read.

#include "platform/text/Text.h"
#include "platform/text/TextScripts.h"

#include <cstdint>
#include <vector>

class FTParagraph;

struct FTParagraphAnalysis {
    using ScriptRun = TextScripts::Run;

    Text text;
    bool rightToLeft = false;
    // Whether any line may be shown out of the text's order: the paragraph
    // reads right to left or holds a right-to-left character, an Arabic
    // number or an explicit embedding, override or isolate.
    bool reorders = false;
    // One per character of text; empty when nothing reorders.
    std::vector<uint8_t> levels;
    // The script runs of text: found when first asked.
    const std::vector<ScriptRun>& scriptRuns() const;

    // Where Unicode's line breaking allows a break, before which characters
    // (1 .. text.size() - 1; Korean at its spaces, as Qt's layout breaks it):
    // found when a line first asks.
    const std::vector<int32_t>& lineBreaks() const;

    // The paragraph's characters as its lines hold them.
    static Text textOf(const FTParagraph& paragraph);
    // Whether text is the paragraph's present characters.
    static bool holdsTextOf(const Text& text, const FTParagraph& paragraph);
    static FTParagraphAnalysis of(const FTParagraph& paragraph);

private:
    mutable std::vector<int32_t> breaks;
    mutable bool breaksFound = false;
    mutable std::vector<ScriptRun> scripts;
    mutable bool scriptsFound = false;
};
