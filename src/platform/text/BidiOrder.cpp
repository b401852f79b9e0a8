#include "platform/text/BidiOrder.h"

#include <fribidi.h>

#include <algorithm>

namespace {

bool strongRightToLeft(FriBidiCharType t)
{
    return t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL;
}

} // namespace

int BidiOrder::strongDirection(char32_t c)
{
    const FriBidiCharType t = fribidi_get_bidi_type(static_cast<FriBidiChar>(c));
    if (t == FRIBIDI_TYPE_LTR)
        return 1;
    return strongRightToLeft(t) ? -1 : 0;
}

int BidiOrder::firstStrong(std::u32string_view text)
{
    for (char32_t c : text)
        if (const int d = strongDirection(c))
            return d;
    return 0;
}

bool BidiOrder::hasRightToLeft(std::u32string_view text)
{
    for (char32_t c : text) {
        if (c < 0x0590)
            continue;
        const FriBidiCharType t = fribidi_get_bidi_type(static_cast<FriBidiChar>(c));
        if (strongRightToLeft(t) || t == FRIBIDI_TYPE_AN || FRIBIDI_IS_EXPLICIT(t) || FRIBIDI_IS_ISOLATE(t))
            return true;
    }
    return false;
}

std::vector<uint8_t> BidiOrder::paragraphLevels(std::u32string_view paragraph, bool rightToLeft)
{
    const auto n = static_cast<FriBidiStrIndex>(paragraph.size());
    const uint8_t base = rightToLeft ? 1 : 0;
    std::vector<uint8_t> levels(paragraph.size(), base);
    if (n == 0)
        return levels;
    const auto* chars = reinterpret_cast<const FriBidiChar*>(paragraph.data());
    std::vector<FriBidiCharType> types(paragraph.size());
    std::vector<FriBidiBracketType> brackets(paragraph.size());
    std::vector<FriBidiLevel> resolved(paragraph.size());
    fribidi_get_bidi_types(chars, n, types.data());
    fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
    FriBidiParType direction = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, resolved.data()) == 0)
        return levels;
    for (size_t i = 0; i < paragraph.size(); ++i)
        levels[i] = static_cast<uint8_t>(resolved[i]);
    return levels;
}

std::vector<uint8_t> BidiOrder::lineLevels(std::u32string_view paragraph, std::span<const uint8_t> levels,
                                           int32_t lineStart, int32_t length, bool rightToLeft)
{
    const uint8_t base = rightToLeft ? 1 : 0;
    const auto size = static_cast<int32_t>(std::min(paragraph.size(), levels.size()));
    lineStart = std::clamp(lineStart, 0, size);
    length = std::clamp(length, 0, size - lineStart);
    std::vector<uint8_t> out(levels.begin() + lineStart, levels.begin() + lineStart + length);
    // The rules for a line's ends (L1): a segment or paragraph separator,
    // and the white space before one or at the end of the line, take the
    // paragraph's level.
    bool trailing = true;
    for (int32_t i = length; i-- > 0;) {
        const FriBidiCharType t =
            fribidi_get_bidi_type(static_cast<FriBidiChar>(paragraph[static_cast<size_t>(lineStart + i)]));
        if (t == FRIBIDI_TYPE_SS || t == FRIBIDI_TYPE_BS) {
            trailing = true;
            out[static_cast<size_t>(i)] = base;
        } else if (trailing && (FRIBIDI_IS_EXPLICIT_OR_BN_OR_WS(t) || FRIBIDI_IS_ISOLATE(t))) {
            out[static_cast<size_t>(i)] = base;
        } else {
            trailing = false;
        }
    }
    return out;
}

std::vector<uint8_t> BidiOrder::lineLevels(std::u32string_view line, bool rightToLeft)
{
    const std::vector<uint8_t> levels = paragraphLevels(line, rightToLeft);
    return lineLevels(line, levels, 0, static_cast<int32_t>(line.size()), rightToLeft);
}

std::vector<BidiOrder::Run> BidiOrder::visualRuns(std::u32string_view line, bool rightToLeft,
                                                  std::span<const int32_t> cuts)
{
    const std::vector<uint8_t> levels = paragraphLevels(line, rightToLeft);
    return lineRuns(line, levels, 0, static_cast<int32_t>(line.size()), rightToLeft, cuts);
}

std::vector<BidiOrder::Run> BidiOrder::lineRuns(std::u32string_view paragraph, std::span<const uint8_t> resolved,
                                                int32_t lineStart, int32_t length, bool rightToLeft,
                                                std::span<const int32_t> cuts)
{
    std::vector<Run> runs;
    const std::vector<uint8_t> levels = lineLevels(paragraph, resolved, lineStart, length, rightToLeft);
    const auto n = static_cast<int32_t>(levels.size());
    size_t cut = 0;
    for (int32_t i = 0; i < n;) {
        while (cut < cuts.size() && cuts[cut] <= i)
            ++cut;
        const int32_t limit = cut < cuts.size() ? std::min(cuts[cut], n) : n;
        int32_t j = i + 1;
        while (j < limit && levels[static_cast<size_t>(j)] == levels[static_cast<size_t>(i)])
            ++j;
        runs.push_back({i, j - i, levels[static_cast<size_t>(i)]});
        i = j;
    }
    if (runs.empty())
        return runs;
    // Reordering by level (L2): from the highest level down to the lowest
    // odd one, every sequence of runs at that level or above is reversed.
    uint8_t highest = 0;
    uint8_t lowestOdd = 255;
    for (const Run& r : runs) {
        highest = std::max(highest, r.level);
        if (r.level & 1)
            lowestOdd = std::min(lowestOdd, r.level);
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < runs.size() && runs[j].level >= level)
                ++j;
            std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    return runs;
}
