// Style run: line fitting. The widths of a run's characters (exact ones
// cached per range, estimated ones from the prefix widths) and the search for
// the last character of a line inside the run.

#include "textengine/items/FTStyleRun.h"

#include "platform/text/TextMetrics.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/items/FTStyleRunMetrics.h"

#include <algorithm>
#include <cmath>

namespace {
// The width cache is emptied when it holds this many ranges; composing one
// line probes a handful.
constexpr size_t kWidthCacheLimit = 64;
// Characters of the widening buffer of prefixWidths kept between runs.
constexpr size_t kLongestKeptScratch = 4096;

// Room for prefix widths, handed back by runs at the end of a composition
// and taken again by the next: a long run's widths made in fresh memory per
// keystroke cost more than measuring them.
std::vector<TextPrefix>& sparePrefixes()
{
    static thread_local std::vector<TextPrefix> spare;
    return spare;
}

TextPrefix takeSparePrefixes()
{
    auto& spare = sparePrefixes();
    if (spare.empty())
        return {};
    TextPrefix room = std::move(spare.back());
    spare.pop_back();
    return room;
}

void keepSparePrefixes(TextPrefix&& room)
{
    // A few, the largest: one composition at a time measures a paragraph's
    // runs, and most are short.
    constexpr size_t kept = 4;
    if (room.prefix.capacity() == 0)
        return;
    room.clear();
    auto& spare = sparePrefixes();
    if (spare.size() < kept) {
        spare.push_back(std::move(room));
        return;
    }
    auto smallest = std::min_element(spare.begin(), spare.end(), [](const auto& a, const auto& b) {
        return a.prefix.capacity() < b.prefix.capacity();
    });
    if (smallest->prefix.capacity() < room.prefix.capacity())
        *smallest = std::move(room);
}
}

double FTStyleRun::lookupWidth(int32_t start, int32_t end, double scale)
{
    // Widths, like the ascent and height, belong to the scale they were measured at.
    checkScale(scale);
    if (scale == 1.0 && extras && extras->prefixes && !extras->prefixes->empty()) {
        const double known = knownWidth(start, end);
        if (known >= 0)
            return known;
    }
    return std::floor(cachedExactWidth(start, end, scale));
}

double FTStyleRun::cachedExactWidth(int32_t start, int32_t end, double scale)
{
    // The cache keeps the exact widths; getWidth gives their floor.
    const int64_t key = (static_cast<int64_t>(start) << 32) + static_cast<int64_t>(end);
    if (extras)
        for (const auto& [range, width] : extras->widthCache)
            if (range == key)
                return width;
    const double w = FTUtilities::getExactStringWidth(*this, start, end, scale);
    std::vector<std::pair<int64_t, double>>& widthCache = extrasToWrite().widthCache;
    if (widthCache.size() >= kWidthCacheLimit)
        widthCache.clear();
    widthCache.emplace_back(key, w);
    return w;
}

double FTStyleRun::exactWidth(int32_t start, int32_t end)
{
    checkScale(1.0);
    if (extras && extras->prefixes && !extras->prefixes->empty() && length == static_cast<int32_t>(text.size())
        && extras->prefixes->isExact(start, end))
        return extras->prefixes->width(start, end);
    return cachedExactWidth(start, end, 1.0);
}

const TextPrefix& FTStyleRun::prefixWidths()
{
    std::unique_ptr<TextPrefix>& prefixes = extrasToWrite().prefixes;
    if (!prefixes)
        prefixes = std::make_unique<TextPrefix>(takeSparePrefixes());
    if (prefixes->empty() || prefixes->size() != static_cast<int32_t>(text.size())) {
        // Text kept narrow is widened into one buffer that every run's
        // measuring reuses (measuring keeps nothing of it); a very long
        // run's buffer is let go again.
        static thread_local Text scratch;
        FTUtilities::measurePrefixes(*this, text.view(scratch), 1.0, *prefixes);
        if (scratch.capacity() > kLongestKeptScratch)
            Text().swap(scratch);
    }
    return *prefixes;
}

double FTStyleRun::estimateWidth(int32_t start, int32_t end) { return prefixWidths().width(start, end); }

double FTStyleRun::knownWidth(int32_t start, int32_t end)
{
    // Only the characters the run counts, as getStringWidth clips them.
    if (length != static_cast<int32_t>(text.size()))
        return -1;
    const TextPrefix& widths = prefixWidths();
    if (!widths.isExact(start, end))
        return -1;
    return std::floor(widths.width(start, end));
}

bool FTStyleRun::surelyWiderThan(int32_t start, int32_t end, double limit)
{
    if (prefixWidths().isExact(start, end))
        return getWidth(start, end, 1.0, 0) > limit;
    // Kerning and shaping take a few percent off a line's width at most; the
    // margin is far above that.
    const double bound = limit * 1.15 + 2.0 * fontSize() + 2.0;
    const double estimate = estimateWidth(start, end);
    if (estimate <= bound)
        return false;
    // Far past it (the rest of a long run of text measured by Qt, beyond a
    // line's reach), no shaping makes up the difference.
    if (estimate > 3.0 * bound)
        return true;
    // The estimate may be off inside words that shape in ways the prefix
    // widths do not see: the shortest part estimated past the bound is
    // measured, and its width decides.
    const std::vector<double>& prefix = prefixWidths().prefix;
    const auto first = prefix.begin() + (start - 1);
    const double target = prefix[static_cast<size_t>(start - 1)] + bound;
    const auto past = std::upper_bound(first, prefix.begin() + end + 1, target);
    const int32_t k = std::min(static_cast<int32_t>(past - prefix.begin()), end);
    return getWidth(start, k, 1.0, 0) > limit;
}

double FTStyleRun::widthFromUpTo(int32_t start, double limit)
{
    checkScale(1.0);
    if (start >= 1 && start <= length && length == static_cast<int32_t>(text.size())) {
        if (prefixWidths().isExact(start, length))
            return getWidth(start, length, 1.0, 0);
        if (surelyWiderThan(start, length, limit))
            return std::max(estimateWidth(start, length), limit + 1);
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

void FTStyleRun::releasePrefixWidths()
{
    if (!extras)
        return;
    if (extras->prefixes) {
        keepSparePrefixes(std::move(*extras->prefixes));
        extras->prefixes.reset();
    }
    // The ranges probed for the breaks serve no one after the composition:
    // the next one follows a reset, which empties the cache.
    if (!extras->defaultCharacterStyle && extras->characterStyle == 0) {
        extras.reset();
        return;
    }
    extras->widthCache.clear();
    extras->widthCache.shrink_to_fit();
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
    checkScale(1.0);
    // Whether characters start..last fit, from the widths getWidth gives
    // (every probe is cached) and the exact one where only it can tell.
    auto fits = [&](int32_t last) {
        return fitsRoom(fitWidth(start, last, getWidth(start, last, 1.0, 0), room), room);
    };
    const bool estimated = length == static_cast<int32_t>(text.size());

    // The rest of the run: known from the prefix widths, or measured when
    // it may fit, or estimated when it is surely wider than the room (a long
    // run is never shaped whole per line).
    const bool known = estimated && prefixWidths().isExact(start, length);
    const bool surely = !known && estimated && surelyWiderThan(start, length, room);
    int32_t end = length;
    if (surely || !fits(length)) {
        // c: the first character whose width from start is more than the
        // room, guessed from the prefix widths (or in proportion to the
        // rest's width) and settled by measuring the characters on either
        // side of it (a look-up where they are exact). Only these two
        // widths decide, so the text behind c plays no part.
        int32_t c = start;
        if (estimated) {
            int32_t lo = start;
            int32_t hi = length;
            while (lo < hi) {
                const int32_t mid = lo + (hi - lo) / 2;
                if (!fitsRoom(estimateWidth(start, mid), room))
                    hi = mid;
                else
                    lo = mid + 1;
            }
            c = lo;
        } else {
            const double total = getWidth(start, length, 1.0, 0);
            const double estimate = total > 0 ? std::round(room / total * (length - start)) : 0.0;
            c = std::clamp(static_cast<int32_t>(estimate) + start, start, length);
        }
        // Where the sums put c well past the room, and Qt's width of the
        // characters before it is the sums' very width (so the sums hold
        // up to c) and fits, that one measurement settles the line: no
        // shaping in context narrows c's own place by so much.
        const double contextMargin = 0.25 * fontSize() + 1.0;
        if (estimated && c > start && c <= length && estimateWidth(start, c) > room + contextMargin
            && exactWidth(start, c - 1) == estimateWidth(start, c - 1) && fits(c - 1))
            return withSpaces(c - 1);
        while (c > start && !fits(c - 1))
            --c;
        while (c <= length && fits(c))
            ++c;
        end = c - 1;
    }
    return withSpaces(end);
}
