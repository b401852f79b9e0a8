#include "textengine/items/FTRunShaping.h"

#include "platform/draw/Graphics.h"

#include <algorithm>
#include <cmath>

namespace {
// Characters kept unchanged between an edit and the cuts its stretch is
// shaped again between: shaping reaches a few characters across a cut.
constexpr int32_t kEditMargin = 32;
// The same around a change of level or script, or a long item's cut moved.
constexpr int32_t kOtherMargin = 12;
// How far from an edit a safe cut is looked for, and a cut before a space.
constexpr int32_t kCutReach = 4096;
constexpr int32_t kSpaceReach = 48;
// Past this many parts the whole text is shaped again.
constexpr size_t kMostParts = 64;
// The characters shaped past a stretch's end, to tell whether its glyphs
// before the end are those whatever follows.
constexpr int32_t kLookPast = 8;
// How many times a stretch is widened to the next cuts where the shaping
// made tells that its glyphs at an end depend on the text beyond it.
constexpr int kWidenings = 4;
// The characters at each end of a stretch shaped again, unchanged by the
// edit, that must measure as they did: HarfBuzz marks some cuts safe where
// what a word is shaped into depends on the rest of its item (a nukta
// letter after a word with a vowel sign, in some Bengali fonts).
constexpr int32_t kAgreeing = 8;
} // namespace

FTRunShaping::FTRunShaping(std::shared_ptr<const ShapedText> whole)
{
    const int32_t n = whole->size();
    add(Part{std::move(whole), 0, n, 0, 0});
}

void FTRunShaping::add(const Part& part)
{
    if (part.to <= part.from && !parts.empty())
        return;
    Part placed = part;
    placed.at = total;
    placed.before = parts.empty() ? 0.0
                                  : parts.back().before + parts.back().text->prefix(parts.back().to)
                                        - parts.back().text->prefix(parts.back().from);
    total += placed.to - placed.from;
    parts.push_back(std::move(placed));
}

size_t FTRunShaping::partOf(int32_t k) const
{
    const auto after = std::upper_bound(parts.begin(), parts.end(), k, [](int32_t at, const Part& p) { return at < p.at; });
    size_t index = after == parts.begin() ? 0 : static_cast<size_t>(after - parts.begin()) - 1;
    while (index > 0 && parts[index].at >= total)
        --index;
    return index;
}

bool FTRunShaping::safeCut(const Part& p, int32_t k) const
{
    if (k <= p.at || k >= p.end())
        return true;
    const int32_t inside = p.from + k - p.at;
    return p.text->isSafeToConcat(inside) && p.text->isClusterBoundary(inside);
}

bool FTRunShaping::startsItem(int32_t k) const
{
    if (k <= 0 || k >= total)
        return true;
    const Part& p = parts[partOf(k)];
    return k > p.at && p.text->startsItem(p.from + k - p.at);
}

double FTRunShaping::width(int32_t first, int32_t end) const
{
    first = std::max(first, 0);
    end = std::min(end, total);
    if (end <= first)
        return 0.0;
    const size_t a = partOf(first);
    const size_t b = partOf(end - 1);
    const Part& pa = parts[a];
    if (a == b)
        return pa.text->width(pa.from + first - pa.at, pa.from + end - pa.at);
    double w = pa.text->width(pa.from + first - pa.at, pa.to);
    for (size_t i = a + 1; i < b; ++i)
        w += parts[i].text->width(parts[i].from, parts[i].to);
    const Part& pb = parts[b];
    return w + pb.text->width(pb.from, pb.from + end - pb.at);
}

double FTRunShaping::prefix(int32_t k) const
{
    k = std::clamp(k, 0, total);
    const Part& p = parts[partOf(k)];
    return p.before + p.text->prefix(p.from + k - p.at) - p.text->prefix(p.from);
}

bool FTRunShaping::isClusterBoundary(int32_t k) const
{
    if (k <= 0 || k >= total)
        return true;
    const Part& p = parts[partOf(k)];
    return k == p.at || p.text->isClusterBoundary(p.from + k - p.at);
}

void FTRunShaping::draw(Graphics& g, int32_t first, int32_t end, double x, double baseline, bool rightToLeft) const
{
    first = std::max(first, 0);
    end = std::min(end, total);
    if (end <= first)
        return;
    const size_t a = partOf(first);
    const size_t b = partOf(end - 1);
    double offset = 0;
    for (size_t n = 0; n <= b - a; ++n) {
        const Part& p = parts[rightToLeft ? b - n : a + n];
        const int32_t s = std::max(first, p.at) - p.at + p.from;
        const int32_t e = std::min(end, p.end()) - p.at + p.from;
        g.drawShaped(*p.text, s, e, x + offset, baseline);
        offset += p.text->width(s, e);
    }
}

std::shared_ptr<const FTRunShaping> FTRunShaping::edited(std::u32string_view characters, int32_t kept,
                                                         int32_t keptAtEnd, int32_t inserted,
                                                         const PartShaper& shape,
                                                         std::span<const Stretch> alsoAround) const
{
    const int32_t oldEnd = total - keptAtEnd;
    if (kept < 0 || oldEnd < kept || inserted < 0 || characters.size() != static_cast<size_t>(total))
        return nullptr;
    const int32_t delta = inserted - (oldEnd - kept);
    const int32_t newTotal = total + delta;
    // The stretches to shape again, in this text's places: the edit, then
    // the others (a place after the edit moved back by its growth).
    const auto here = [&](int32_t at) { return at <= kept ? at : std::max(at - delta, oldEnd); };
    std::vector<Stretch> stretches{{kept, oldEnd}};
    for (const Stretch& s : alsoAround)
        if (s.first < s.end)
            stretches.push_back({here(s.first), std::max(here(s.end), here(s.first) + 1)});
    std::sort(stretches.begin(), stretches.end(), [](const Stretch& a, const Stretch& b) { return a.first < b.first; });
    // The nearest safe cut at or before k, and at or after k, within the
    // reach (the text's ends count; -1 where none is).
    const auto cutBefore = [&](int32_t k, int32_t reach) {
        for (int32_t c = std::min(k, total); c >= k - reach; --c)
            if (c <= 0 || safeCut(parts[partOf(c)], c))
                return std::max(c, 0);
        return -1;
    };
    // A window starts where its shaping is the likeliest to be that of the
    // text whole: before a space (a word's first letter may be shaped for
    // what comes before it), a safe cut within a few words.
    const auto startBefore = [&](int32_t k) {
        for (int32_t c = std::min(k, total - 1); c > 0 && c >= k - kSpaceReach; --c) {
            if (characters[static_cast<size_t>(c)] == U' ' && safeCut(parts[partOf(c)], c))
                return c;
        }
        return cutBefore(k, kCutReach);
    };
    const auto cutAfter = [&](int32_t k, int32_t reach) {
        for (int32_t c = std::max(k, 0); c <= k + reach; ++c)
            if (c >= total || safeCut(parts[partOf(c)], c))
                return std::min(c, total);
        return -1;
    };
    // The windows shaped again, between safe cuts around each stretch,
    // those that meet joined.
    std::vector<Stretch> windows;
    for (const Stretch& s : stretches) {
        // The edit's own stretch, and the others (a change of level or of
        // script, a cut moved, whose effect on the glyphs reaches less far).
        const int32_t margin = s.first == kept && s.end == oldEnd ? kEditMargin : kOtherMargin;
        const int32_t left = startBefore(s.first - margin);
        const int32_t right = cutAfter(s.end + margin, kCutReach);
        if (left < 0 || right < 0)
            return nullptr;
        if (!windows.empty() && left <= windows.back().end)
            windows.back().end = std::max(windows.back().end, right);
        else
            windows.push_back({left, right});
        if (windows.size() * 2 + 1 > kMostParts)
            return nullptr;
    }
    // A place of this text in the new one (a window's ends lie outside the
    // edit): a window's start, and its end, which may be the edit's place
    // where the edit adds characters at the text's end.
    const auto there = [&](int32_t at) { return at <= kept ? at : at + delta; };
    const auto thereEnd = [&](int32_t at) { return at < oldEnd ? at : at + delta; };
    std::shared_ptr<FTRunShaping> made(new FTRunShaping());
    const auto keep = [&](int32_t from, int32_t to) {
        for (const Part& p : parts) {
            const int32_t a = std::max(from, p.at);
            const int32_t b = std::min(to, p.end());
            if (a < b)
                made->add(Part{p.text, p.from + a - p.at, p.from + b - p.at, 0, 0});
        }
    };
    int32_t keptTo = 0;
    for (size_t w = 0; w < windows.size(); ++w) {
        Stretch& window = windows[w];
        std::shared_ptr<const ShapedText> middle;
        for (int widened = 0;; ++widened) {
            // A window meeting the next one after a widening takes it in.
            while (w + 1 < windows.size() && window.end >= windows[w + 1].first) {
                window.end = std::max(window.end, windows[w + 1].end);
                windows.erase(windows.begin() + static_cast<std::ptrdiff_t>(w) + 1);
            }
            const int32_t first = there(window.first);
            const int32_t end = thereEnd(window.end);
            if (end <= first) {
                middle = nullptr;
                break;
            }
            const int32_t past = window.end < total ? std::min(newTotal, end + kLookPast) : end;
            middle = shape(first, past);
            if (!middle || middle->size() != past - first)
                return nullptr;
            // Each end of the window either starts an item in both
            // shapings (the text is shaped apart there whatever it holds)
            // or is safe in the one made as in the one kept; and the
            // characters next to each end measure as they did (each end
            // lies at least the margin from every change, and the glyphs
            // kept beside it were shaped with what lies across it).
            const auto agrees = [&](int32_t from, int32_t to, int32_t at) {
                for (int32_t k = from + 1; k <= to; ++k)
                    if (std::abs((prefix(k) - prefix(from)) - (middle->prefix(at + k - from) - middle->prefix(at)))
                            > 1e-9
                        || isClusterBoundary(k) != middle->isClusterBoundary(at + k - from))
                        return false;
                return true;
            };
            const int32_t agreeing = std::min(kAgreeing, (window.end - window.first) / 2);
            const bool leftHolds = window.first == 0
                                   || ((startsItem(window.first) || middle->isSafeToConcat(0))
                                       && agrees(window.first, window.first + agreeing, 0));
            const bool rightHolds = window.end >= total
                                    || (middle->isSafeToConcat(end - first)
                                        && agrees(window.end - agreeing, window.end, end - first - agreeing));
            if (leftHolds && rightHolds)
                break;
            if (widened == kWidenings)
                return nullptr;
            if (!leftHolds) {
                const int32_t left = cutBefore(window.first - 1, kCutReach);
                if (left < 0 || (w > 0 && left <= windows[w - 1].end))
                    return nullptr;
                window.first = left;
            }
            if (!rightHolds) {
                const int32_t right = cutAfter(window.end + 1, kCutReach);
                if (right < 0)
                    return nullptr;
                window.end = right;
            }
        }
        keep(keptTo, window.first);
        if (middle)
            made->add(Part{middle, 0, thereEnd(window.end) - there(window.first), 0, 0});
        keptTo = window.end;
    }
    keep(keptTo, total);
    if (made->parts.empty() || made->parts.size() > kMostParts || made->total != newTotal)
        return nullptr;
    return made;
}
