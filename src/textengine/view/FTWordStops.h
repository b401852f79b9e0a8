#pragma once
// Where the word keys (Ctrl+Left and Ctrl+Right, with Shift, and the word
// deletes) stop inside a paragraph. The keys find a word as a run of
// characters between the dividers of FTUtilities::isWordDividerAt; in scripts
// written without spaces (Chinese, Japanese, Thai) such a run holds many
// words, and the keys stop at each of Unicode's word boundaries in it
// (QTextBoundaryFinder::Word), as at a word's end elsewhere. Every stop is
// a boundary between grapheme clusters.

#include "platform/text/Text.h"

#include <cstdint>

namespace FTWordStops {

// The stop of a word key moving from offset 'from' of the paragraph's text
// ('from' below 0 when it came from before the paragraph, beyond the text
// when from after it) whose divider scan ended at 'edge': the end
// (forward) or the start (backward) of the run of word characters crossed.
// Inside that run, the first (last) of Unicode's word boundaries between
// 'from' and 'edge'; else 'edge', moved off a cluster's inside.
int32_t stop(const Text& text, int32_t from, int32_t edge, bool forward);

// The offset itself where it is a cluster boundary, else the cluster's end
// (forward) or start (backward).
int32_t onCluster(const Text& text, int32_t offset, bool forward);

} // namespace FTWordStops
