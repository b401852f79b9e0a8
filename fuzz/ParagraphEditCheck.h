#pragma once
// What a paragraph's analysis takes across an edit, made as the paragraph
// makes it (FTParagraphAnalysis::of with the analysis of the text before
// the edit at hand): the stretch around the edit looked through again, the
// grapheme clusters, line breaks and script runs found in it joined to
// those of the text before, the embedding levels resolved around the edit
// where BidiOrder allows it; against the same found afresh over the text
// after the edit. Shared by the paragraph analysis fuzz target and the unit
// test that replays its seeds.

#include "platform/text/BidiOrder.h"
#include "platform/text/Text.h"
#include "platform/text/TextBoundaries.h"
#include "platform/text/TextScripts.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace paragraph_edit_check {

// What differs ("" when nothing does): "clusters", "line breaks", "script
// runs", "levels (left to right)" or "levels (right to left)".
inline std::string differenceAfterEdit(std::u32string_view before, std::u32string_view after)
{
    const TextBoundaries::EditedStretch stretch = TextBoundaries::editedStretch(before, after);
    if (stretch.first < 0 || stretch.end > static_cast<int32_t>(after.size()) || stretch.end < stretch.first)
        return "stretch";
    // A stretch of the whole text: nothing is taken from before the edit.
    if (stretch.whole())
        return {};
    const std::u32string_view part =
        after.substr(static_cast<size_t>(stretch.first), static_cast<size_t>(stretch.end - stretch.first));

    const std::vector<int32_t> clustersBefore = TextBoundaries::graphemeBoundaries(before);
    const std::vector<int32_t> partClusters = TextBoundaries::graphemeBoundaries(part);
    const std::vector<int32_t> clusters = TextBoundaries::graphemeBoundaries(after);
    if (TextBoundaries::boundariesAfterEdit(clustersBefore, stretch, partClusters) != clusters)
        return "clusters";
    const std::vector<int32_t> breaksBefore = TextBoundaries::lineBreakOpportunities(before, clustersBefore);
    if (TextBoundaries::boundariesAfterEdit(breaksBefore, stretch,
                                            TextBoundaries::lineBreakOpportunities(part, partClusters))
        != TextBoundaries::lineBreakOpportunities(after, clusters))
        return "line breaks";
    if (TextScripts::runsAfterEdit(TextScripts::runs(before), after, stretch.first, stretch.end, stretch.shift)
        != TextScripts::runs(after))
        return "script runs";
    for (const bool rightToLeft : {false, true}) {
        std::vector<uint8_t> levels;
        if (BidiOrder::paragraphLevelsAfterEdit(BidiOrder::paragraphLevels(before, rightToLeft), before, after,
                                                   rightToLeft, stretch.first, stretch.end, stretch.shift, levels)
            && levels != BidiOrder::paragraphLevels(after, rightToLeft))
            return rightToLeft ? "levels (right to left)" : "levels (left to right)";
    }
    return {};
}

// The edits of a fuzz input (its bytes read as UTF-8): its first two lines
// are a paragraph before an edit and after it; a text of one line is edited
// at a place its last byte picks (a character of its own typed there, one
// deleted). What the first of them finds differs, or "".
inline std::string differenceAfterEditsOf(std::string_view bytes)
{
    const Text text = TextUtil::fromUtf8(bytes);
    const std::u32string_view paragraph(text);
    if (const size_t newline = paragraph.find(U'\n'); newline != std::u32string_view::npos) {
        const std::u32string_view rest = paragraph.substr(newline + 1);
        return differenceAfterEdit(paragraph.substr(0, newline), rest.substr(0, rest.find(U'\n')));
    }
    if (text.empty())
        return {};
    const auto at = static_cast<size_t>(static_cast<unsigned char>(bytes.back()) % (text.size() + 1));
    Text typed = text;
    typed.insert(at, 1, text[(at * 7 + 3) % text.size()]);
    std::string found = differenceAfterEdit(paragraph, typed);
    if (!found.empty())
        return found + " after a character typed at " + std::to_string(at);
    Text deleted = text;
    deleted.erase(std::min(at, text.size() - 1), 1);
    found = differenceAfterEdit(paragraph, deleted);
    return found.empty() ? found : found + " after a character deleted at " + std::to_string(at);
}

} // namespace paragraph_edit_check
