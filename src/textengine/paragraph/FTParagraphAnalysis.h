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
// The paragraph keeps it as a part of itself, beside its lines
// (FTParagraph::analysis), made when a line first reads it after the text
// changed, let go with the lines. A change of the text (FTParagraph::reset)
// leaves it stale; the next one takes from it the breaks and clusters away
// from the change. It also holds the storage of each run's characters it was made
// from, so that a run whose text was set anew without the paragraph being
// told is seen by a look at each item, never by comparing characters.

#include "platform/text/Text.h"
#include "platform/text/TextBoundaries.h"
#include "platform/text/TextScripts.h"
#include "textengine/items/FTRunText.h"

#include <cstdint>
#include <memory>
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
    // The grapheme boundaries of text within [at, at + n), counted from at,
    // 0 and n included (TextBoundaries::graphemeBoundaries of the whole
    // paragraph, found once, with its line breaks).
    void graphemesWithin(int32_t at, int32_t n, std::vector<int32_t>& into) const;

    // The paragraph's characters as its lines hold them.
    static Text textOf(const FTParagraph& paragraph);
    // 'earlier' is the analysis of the paragraph's text before its last
    // edit, if one is at hand: the breaks and clusters it found are taken
    // outside the stretch around the edit (TextBoundaries::editedStretch),
    // so that a key looks through a few words, not the whole paragraph.
    static FTParagraphAnalysis of(const FTParagraph& paragraph, const FTParagraphAnalysis* earlier = nullptr);
    // Whether the paragraph's items are still those it was made from, each
    // run with the same characters in the same storage (one look an item).
    bool madeFrom(const FTParagraph& paragraph) const;

private:
    // What each item was when the analysis was made: its address and, for
    // a run, its characters (kept, so that their storage is never reused
    // for other characters while this lives).
    struct Source {
        const void* item = nullptr;
        FTRunText characters;
        int32_t length = 0;
    };
    std::vector<Source> sources;
    mutable std::vector<int32_t> breaks;
    mutable bool breaksFound = false;
    // Where a grapheme cluster starts, a bit a character (kept small: the
    // boundaries themselves are made again for the part asked).
    mutable std::vector<uint64_t> clusterStarts;
    mutable bool clustersFound = false;
    const std::vector<int32_t>& graphemesOnce(std::vector<int32_t>& scratch) const;
    mutable std::vector<ScriptRun> scripts;
    mutable bool scriptsFound = false;
    // What an earlier analysis found, until the same is found here.
    struct Carried {
        TextBoundaries::EditedStretch stretch;
        std::vector<int32_t> breaks;
        bool breaksKnown = false;
        std::vector<int32_t> clusters;
        bool clustersKnown = false;
        std::vector<ScriptRun> scripts;
        bool scriptsKnown = false;
    };
    mutable std::unique_ptr<Carried> carried;
    void letCarriedGo() const;
};
