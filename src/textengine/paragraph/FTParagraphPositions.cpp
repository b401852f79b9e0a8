// Paragraph: which item holds a character position or lies left of a caret
// offset, item and place to position and back, and the line of a caret offset.

#include "textengine/paragraph/FTParagraph.h"

#include "textengine/paragraph/FTLine.h"
#include "textengine/items/FTObject.h"

#include <algorithm>

// The items' spans are numbered in order (see updatePositions): starts and
// ends never decrease from item to item, so the lookups below search them
// by halves, and a line costs the same in a paragraph of many items.

void FTParagraph::findRunItem(int32_t position, int32_t& item, int32_t& place) const
{
    if (position <= 0) {
        item = 0;
        place = 0;
        return;
    }
    item = -1;
    place = -1;
    if (items.size() == 1 && items.front()->getLength() == 0)
        return;
    // The first item that ends at or after the position holds it, if any does.
    const auto at = std::partition_point(items.begin(), items.end(), [position](const auto& candidate) {
        return candidate->getEndPosition() < position;
    });
    if (at == items.end() || (*at)->getStartPosition() > position)
        return;
    item = static_cast<int32_t>(at - items.begin());
    place = position - (*at)->getStartPosition() + 1;
}

int32_t FTParagraph::findItem(int32_t n, bool preferEmpty) const
{
    if (items.empty())
        return -1;
    if (items.back()->getEndPosition() < n)
        return getItemCount();
    // The last item holding the caret offset; with preferEmpty an empty
    // item right at it (which starts at n + 1) after that wins.
    const auto after = std::partition_point(items.begin(), items.end(), [n](const auto& candidate) {
        return candidate->getStartPosition() <= n + 1;
    });
    for (auto i = after; i != items.begin();) {
        --i;
        const FTObject& candidate = **i;
        if (preferEmpty && candidate.getLength() == 0 && candidate.getEndPosition() == n)
            return static_cast<int32_t>(i - items.begin());
        if (candidate.getStartPosition() <= n && n <= candidate.getEndPosition())
            return static_cast<int32_t>(i - items.begin());
        if (candidate.getEndPosition() < n)
            break;
    }
    return 0;
}

int32_t FTParagraph::findItemReverse(int32_t n, bool preferEmpty) const
{
    if (items.empty())
        return -1;
    if (n < items.front()->getStartPosition())
        return 0;
    for (int32_t i = getItemCount() - 1; i >= 0; --i) {
        const FTObject& candidate = *items[static_cast<size_t>(i)];
        if (preferEmpty && candidate.getLength() == 0 && candidate.getEndPosition() == n)
            return i;
        if (candidate.getStartPosition() <= n && n <= candidate.getEndPosition())
            return i;
    }
    return 0;
}

void FTParagraph::getIndexOffsetFromPosition(int32_t position, int32_t& item, int32_t& place) const
{
    item = findItem(position, false);
    if (item < 0 || item >= getItemCount()) {
        item = -1;
        place = -1;
        return;
    }
    place = position - items[static_cast<size_t>(item)]->getStartPosition() + 1;
}

int32_t FTParagraph::getPosition(int32_t item, int32_t place) const
{
    return place + items.at(static_cast<size_t>(item))->getStartPosition() - 1;
}

void FTParagraph::findLine(int32_t firstLine, int32_t offset, bool bias, int32_t& line,
                           int32_t& offsetInLine) const
{
    ensureLines();
    if (lines().empty()) {
        line = 0;
        offsetInLine = 0;
        return;
    }
    const int32_t lastLine = getLineCount() - 1;
    for (int32_t i = std::max(firstLine, 0); i <= lastLine; ++i) {
        const FTLine& candidate = *lines()[static_cast<size_t>(i)];
        const int32_t lo = candidate.getParagraphOffset() - 1;
        const int32_t hi = lo + candidate.getLength();
        if (lo <= offset && offset <= hi) {
            if (offset == hi && bias && i < lastLine) {
                line = i + 1;
                offsetInLine = 0;
            } else {
                line = i;
                offsetInLine = offset - lo;
            }
            return;
        }
    }
    line = lastLine;
    offsetInLine = lines().back()->getLength();
}
