#include "textengine/items/FTRunShaping.h"

#include "platform/draw/Graphics.h"

#include <algorithm>

namespace {
// Characters kept unchanged between an edit and the cuts its stretch is
// shaped again between: shaping reaches a few characters across a cut.
constexpr int32_t kEditMargin = 32;
// How far from an edit a safe cut is looked for.
constexpr int32_t kCutReach = 4096;
// Past this many parts the whole text is shaped again.
constexpr size_t kMostParts = 64;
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
    return p.text->isSafeToBreak(inside) && p.text->isClusterBoundary(inside);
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

std::shared_ptr<const FTRunShaping> FTRunShaping::edited(int32_t kept, int32_t keptAtEnd, int32_t inserted,
                                                         const PartShaper& shape) const
{
    const int32_t oldEnd = total - keptAtEnd;
    if (kept < 0 || oldEnd < kept || inserted < 0)
        return nullptr;
    // The cuts: safe to break, at least the margin away from the edit.
    int32_t left = -1;
    for (int32_t k = kept - kEditMargin; k >= kept - kEditMargin - kCutReach; --k) {
        if (k <= 0) {
            left = 0;
            break;
        }
        if (safeCut(parts[partOf(k)], k)) {
            left = k;
            break;
        }
    }
    int32_t right = -1;
    for (int32_t k = oldEnd + kEditMargin; k <= oldEnd + kEditMargin + kCutReach; ++k) {
        if (k >= total) {
            right = total;
            break;
        }
        if (safeCut(parts[partOf(k)], k)) {
            right = k;
            break;
        }
    }
    if (left < 0 || right < 0)
        return nullptr;
    const int32_t delta = inserted - (oldEnd - kept);
    std::shared_ptr<const ShapedText> middle;
    if (right + delta > left) {
        middle = shape(left, right + delta);
        if (!middle)
            return nullptr;
    }
    std::shared_ptr<FTRunShaping> made(new FTRunShaping());
    for (const Part& p : parts) {
        if (p.at >= left)
            break;
        made->add(Part{p.text, p.from, p.from + std::min(p.end(), left) - p.at, 0, 0});
    }
    if (middle)
        made->add(Part{middle, 0, middle->size(), 0, 0});
    for (const Part& p : parts) {
        if (p.end() <= right)
            continue;
        made->add(Part{p.text, p.from + std::max(right, p.at) - p.at, p.to, 0, 0});
    }
    if (made->parts.empty() || made->parts.size() > kMostParts)
        return nullptr;
    return made;
}
