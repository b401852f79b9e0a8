// Style run: line fitting. The widths of a run's characters, all from the
// run's shaping (see FTStyleRunShaping.cpp), and the search for the last
// character of a line inside the run.

#include "textengine/items/FTStyleRun.h"

#include "textengine/items/FTRunShaping.h"

#include <algorithm>
#include <cmath>

double FTStyleRun::shapedWidth(int32_t start, int32_t end, double scale)
{
    // Characters start..end clipped to the run, as getText gives them.
    const int32_t first = std::max(start, 1);
    const int32_t last = std::min(end, static_cast<int32_t>(text.size()));
    if (last < first)
        return 0.0;
    const Shaped shaped = shapedAt(scale);
    return shaped.text->width(shaped.first + first - 1, shaped.first + last);
}

double FTStyleRun::summedWidth(const Shaped& shaped, int32_t start, int32_t end) const
{
    const int32_t first = std::max(start, 1);
    const int32_t last = std::min(end, static_cast<int32_t>(text.size()));
    if (last < first)
        return 0.0;
    return shaped.text->prefix(shaped.first + last) - shaped.text->prefix(shaped.first + first - 1);
}

double FTStyleRun::lookupWidth(int32_t start, int32_t end, double scale)
{
    return std::floor(shapedWidth(start, end, scale));
}

double FTStyleRun::exactWidth(int32_t start, int32_t end) { return shapedWidth(start, end, 1.0); }

double FTStyleRun::widthFromUpTo(int32_t start, double limit)
{
    if (start >= 1 && start <= length && length == static_cast<int32_t>(text.size())) {
        // A part's width (getWidth) is the sum of its kept advances but in a
        // run shaped without its paragraph's levels and scripts, where an
        // end HarfBuzz marks unsafe is shaped again alone: that moves it by
        // what the few clusters at either end take in context, a few percent
        // of a line at most, far below the margin. A rest summed past it is
        // wider than the limit without its width being asked.
        const double bound = limit * 1.15 + 2.0 * fontSize() + 2.0;
        const double summed = summedWidth(shapedAt(1.0), start, length);
        if (summed > bound)
            return std::max(std::floor(summed), limit + 1);
    }
    return getWidth(start, length, 1.0, 0);
}

void FTStyleRun::shareTextOf(const FTStyleRun& source, int32_t place)
{
    if (place < 0 || text.empty())
        return;
    const FTRunText same = source.text.slice(static_cast<size_t>(place), text.size());
    if (same.sameStorage(text) || same != text)
        return;
    text = same;
}

int32_t FTStyleRun::seekEndPosition(int32_t start, int32_t room) { return fitEndPosition(start, room); }

int32_t FTStyleRun::fitEndPosition(int32_t start, double room, bool atLeastOne)
{
    if (length <= 0)
        return 0;
    start = std::clamp(start, 1, length);
    // Spaces behind the last character that fits stay on the line.
    const auto withSpaces = [this, start, atLeastOne](int32_t end) {
        while (end < length && static_cast<size_t>(end) < text.size() && text[static_cast<size_t>(end)] == U' ')
            ++end;
        return std::min(atLeastOne ? std::max(end, start) : end, length);
    };
    if (room <= 0)
        return atLeastOne ? start : withSpaces(start - 1);
    // Whether characters start..last fit, from the widths getWidth gives
    // and the exact one where only it can tell.
    auto fits = [&](int32_t last) {
        return fitsRoom(fitWidth(start, last, getWidth(start, last, 1.0, 0), room), room);
    };
    const double rest = widthFromUpTo(start, room);
    if (fitsRoom(fitWidth(start, length, rest, room), room))
        return withSpaces(length);

    // c: the first character whose width from start is more than the room,
    // guessed from the sums of the kept advances and settled by the widths
    // of the characters on either side of it. Only these widths decide, so
    // the text behind c plays no part.
    const Shaped shaped = shapedAt(1.0);
    const int32_t counted = std::min(length, static_cast<int32_t>(text.size()));
    int32_t lo = start;
    int32_t hi = std::max(counted, start);
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (!fitsRoom(summedWidth(shaped, start, mid), room))
            hi = mid;
        else
            lo = mid + 1;
    }
    int32_t c = lo;
    while (c > start && !fits(c - 1))
        --c;
    while (c <= length && fits(c))
        ++c;
    return withSpaces(c - 1);
}
