/*
 * Refines the stop that a divider scan found for a word key. The run of word characters ending at
 * the edge is rebuilt, and only a run that is not simple and holds no picture is checked against
 * Unicode's word boundaries. The boundary nearest the start of the move wins, else the edge;
 * either passes through onCluster, so no stop splits a cluster.
 */
#include "textengine/view/FTWordStops.h"

#include "platform/text/TextBoundaries.h"
#include "textengine/core/FTUtilities.h"

#include <algorithm>
#include <vector>

namespace {

// A character of a word as the divider scan reads it; a picture (character
// 0) belongs to the word too.
bool inScannedWord(const Text& text, int32_t i)
{
    return text[static_cast<size_t>(i)] == 0 || !FTUtilities::isWordDividerAt(text, i);
}

} // namespace

namespace FTWordStops {

// Inside a cluster from 0 to 2, offset 1 gives 2 forward and 0 backward.
int32_t onCluster(const Text& text, int32_t offset, bool forward)
{
    const int32_t size = static_cast<int32_t>(text.size());
    offset = std::clamp(offset, 0, size);
    const int32_t start = TextBoundaries::clusterStartAtOrBefore(text, offset);
    if (start == offset || !forward)
        return start;
    return TextBoundaries::nextClusterBoundary(text, start);
}

int32_t stop(const Text& text, int32_t from, int32_t edge, bool forward)
{
    const int32_t size = static_cast<int32_t>(text.size());
    edge = std::clamp(edge, 0, size);
    int32_t first = edge;
    int32_t last = edge;
    if (forward) {
        while (first > 0 && inScannedWord(text, first - 1))
            --first;
    } else {
        while (last < size && inScannedWord(text, last))
            ++last;
    }
    const std::u32string_view run = std::u32string_view(text).substr(static_cast<size_t>(first),
                                                                      static_cast<size_t>(last - first));
    const bool picture = std::find(run.begin(), run.end(), U'\0') != run.end();
    if (last - first > 1 && !picture && !TextBoundaries::isSimple(run)) {
        // Unicode's words over the whole paragraph, as the script of the
        // text before the run may decide them.
        const std::vector<int32_t> words = TextBoundaries::wordBoundaries(text);
        if (forward) {
            // With a run 0 to 6 and boundaries 0, 2, 4, 6, a move from 2 stops at 4; from 4 it
            // finds 6, which is not inside the run, so the edge is used. max keeps a start before
            // the run from picking an earlier boundary.
            const auto after = std::upper_bound(words.begin(), words.end(), std::max(from, first));
            if (after != words.end() && *after < last)
                return onCluster(text, *after, true);
        } else {
            // The mirror case: from 4 the stop is 2, and from 2 it is the edge.
            const auto before = std::lower_bound(words.begin(), words.end(), std::min(from, last));
            if (before != words.begin() && *(before - 1) > first)
                return onCluster(text, *(before - 1), false);
        }
    }
    return onCluster(text, edge, forward);
}

} // namespace FTWordStops
