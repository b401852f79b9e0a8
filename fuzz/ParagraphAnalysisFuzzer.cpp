// Feeds arbitrary text (the bytes read as UTF-8) to what a paragraph's
// analysis works out: its embedding levels in either direction, the runs
// and levels of lines cut from it, its line-break opportunities, its
// grapheme clusters and the places a word too long for its line is cut.
// Nothing may crash, hang, read outside its buffer or overflow, and each
// answer must be well formed: a level per character within the depth the
// bidirectional rules keep, the runs of a line a reordering of all its
// characters that no cut inside it is spanned by, boundaries ascending and
// inside the text, every break a cluster boundary. And what a paragraph's
// analysis takes across an edit equals what the text after it gives afresh
// (ParagraphEditCheck.h: the text's first two lines are the paragraph
// before an edit and after it, a text of one line is edited).

#include "ParagraphEditCheck.h"
#include "platform/text/BidiOrder.h"
#include "platform/text/Text.h"
#include "platform/text/TextBoundaries.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool ascendingWithin(const std::vector<int32_t>& positions, int32_t low, int32_t high)
{
    for (size_t i = 0; i < positions.size(); ++i) {
        if (positions[i] < low || positions[i] > high)
            return false;
        if (i > 0 && positions[i] <= positions[i - 1])
            return false;
    }
    return true;
}

// The line [start, start + length) reordered: its runs cover each of its
// characters once, keep to its levels and span none of the cuts.
void checkLine(std::u32string_view paragraph, const std::vector<uint8_t>& levels, int32_t start, int32_t length,
               bool rightToLeft)
{
    const std::vector<uint8_t> lineLevels = BidiOrder::lineLevels(paragraph, levels, start, length, rightToLeft);
    require(static_cast<int32_t>(lineLevels.size()) == length);
    const std::vector<int32_t> cuts{length / 3, length / 2};
    const std::vector<BidiOrder::Run> runs = BidiOrder::lineRuns(paragraph, levels, start, length, rightToLeft, cuts);
    std::vector<bool> seen(static_cast<size_t>(length), false);
    for (const BidiOrder::Run& run : runs) {
        require(run.length > 0 && run.start >= 0 && run.start + run.length <= length);
        for (const int32_t cut : cuts)
            require(cut <= run.start || cut >= run.start + run.length);
        for (int32_t i = run.start; i < run.start + run.length; ++i) {
            require(!seen[static_cast<size_t>(i)]);
            seen[static_cast<size_t>(i)] = true;
            require(lineLevels[static_cast<size_t>(i)] == run.level);
        }
    }
    require(std::all_of(seen.begin(), seen.end(), [](bool s) { return s; }));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Text text = TextUtil::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::u32string_view paragraph(text);
    const auto n = static_cast<int32_t>(text.size());

    const std::vector<int32_t> clusters = TextBoundaries::graphemeBoundaries(paragraph);
    require(!clusters.empty() && clusters.front() == 0 && clusters.back() == n && ascendingWithin(clusters, 0, n));
    const std::vector<int32_t> breaks = TextBoundaries::lineBreakOpportunities(paragraph);
    require(ascendingWithin(breaks, 1, std::max(n - 1, 1)));
    for (const int32_t at : breaks)
        require(std::binary_search(clusters.begin(), clusters.end(), at));

    // Lines of about a few characters each, broken where the text allows
    // and cut inside a longer word where a line may be cut.
    const int32_t room = 1 + static_cast<int32_t>(size % 13);
    std::vector<int32_t> lineStarts{0};
    while (lineStarts.back() < n) {
        const int32_t from = lineStarts.back();
        const int32_t reach = std::min(from + room, n);
        int32_t end = reach;
        if (reach < n) {
            const auto fit = std::upper_bound(breaks.begin(), breaks.end(), reach);
            if (fit != breaks.begin() && *(fit - 1) > from) {
                end = *(fit - 1);
            } else {
                end = TextBoundaries::lineCutAtOrBefore(paragraph, reach);
                if (end <= from)
                    end = TextBoundaries::nextLineCut(paragraph, from);
            }
        }
        require(end > from && end <= n);
        lineStarts.push_back(end);
    }

    for (const bool rightToLeft : {false, true}) {
        const std::vector<uint8_t> levels = BidiOrder::paragraphLevels(paragraph, rightToLeft);
        require(static_cast<int32_t>(levels.size()) == n);
        for (const uint8_t level : levels)
            require(level <= 126);
        for (size_t i = 0; i + 1 < lineStarts.size(); ++i)
            checkLine(paragraph, levels, lineStarts[i], lineStarts[i + 1] - lineStarts[i], rightToLeft);
    }

    // The caret's steps and the places a line may be cut, from every offset
    // of a short text (a few offsets of a long one).
    const int32_t step = std::max<int32_t>(1, n / 64);
    for (int32_t offset = 0; offset <= n; offset += step) {
        const int32_t next = TextBoundaries::nextClusterBoundary(paragraph, offset);
        const int32_t previous = TextBoundaries::previousClusterBoundary(paragraph, offset);
        require(next >= std::min(offset + 1, n) && next <= n);
        require(previous <= std::max(offset - 1, 0) && previous >= 0);
        const int32_t cut = TextBoundaries::lineCutAtOrBefore(paragraph, offset);
        const int32_t nextCut = TextBoundaries::nextLineCut(paragraph, offset);
        require(cut >= 0 && cut <= offset);
        require(nextCut > std::min(offset, n - 1) && nextCut <= n);
    }

    require(paragraph_edit_check::differenceAfterEditsOf(std::string_view(reinterpret_cast<const char*>(data), size))
                .empty());
    return 0;
}
