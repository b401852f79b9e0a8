#include "platform/text/BidiOrder.h"

#include "platform/text/TextBoundaries.h"

#include <fribidi.h>

#include <algorithm>

namespace {

bool strongRightToLeft(FriBidiCharType t)
{
    return t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL;
}

bool isIsolateInitiator(FriBidiCharType t)
{
    return t == FRIBIDI_TYPE_LRI || t == FRIBIDI_TYPE_RLI || t == FRIBIDI_TYPE_FSI;
}

// The direction a first-strong isolate at 'at' takes: that of the first
// strong character up to its matching pop, characters inside isolates nested
// in it skipped; left to right when there is none.
FriBidiCharType firstStrongIsolateDirection(const std::vector<FriBidiCharType>& types, size_t at)
{
    int nested = 0;
    for (size_t i = at + 1; i < types.size(); ++i) {
        const FriBidiCharType t = types[i];
        if (isIsolateInitiator(t)) {
            ++nested;
        } else if (t == FRIBIDI_TYPE_PDI) {
            if (nested == 0)
                break;
            --nested;
        } else if (t == FRIBIDI_TYPE_BS) {
            break;
        } else if (nested == 0 && t == FRIBIDI_TYPE_LTR) {
            return FRIBIDI_TYPE_LRI;
        } else if (nested == 0 && strongRightToLeft(t)) {
            return FRIBIDI_TYPE_RLI;
        }
    }
    return FRIBIDI_TYPE_LRI;
}

// The deepest embedding level the bidirectional algorithm keeps.
constexpr int kDeepestLevel = 125;

// FriBidi 1.0.8 reads memory it never wrote when the explicit levels
// overflow and an isolate follows, so it is never handed an overflow: the
// explicit characters are walked as the algorithm's rules for them walk
// them (a stack of levels at most kDeepestLevel deep, with counts of the
// embeddings and isolates that overflowed), and every one the rules leave
// without effect is made what it then amounts to. An embedding or override
// past the depth, and the pop that matches it or that pops nothing, are
// removed by the rules anyway: they become boundary neutrals, which are
// removed alike. An isolate past the depth and its matching pop take the
// level around them and count as neutrals: they become other neutrals. A
// first-strong isolate becomes the isolate of the direction the rules give
// it, read from the text as it stands, so that the isolates changed inside
// it do not change its direction. The levels stay those the rules give.
void dropExplicitsPastTheDepth(std::vector<FriBidiCharType>& types, int baseLevel)
{
    struct Entry {
        int level;
        bool isolate;
    };
    std::vector<Entry> stack{{baseLevel, false}};
    int overflowIsolates = 0;
    int overflowEmbeddings = 0;
    int validIsolates = 0;
    const auto nextLevel = [&](bool odd) {
        const int top = stack.back().level;
        return odd ? (top + 1) | 1 : (top + 2) & ~1;
    };
    for (size_t i = 0; i < types.size(); ++i) {
        FriBidiCharType& t = types[i];
        switch (t) {
        case FRIBIDI_TYPE_RLE:
        case FRIBIDI_TYPE_LRE:
        case FRIBIDI_TYPE_RLO:
        case FRIBIDI_TYPE_LRO: {
            const int level = nextLevel(t == FRIBIDI_TYPE_RLE || t == FRIBIDI_TYPE_RLO);
            if (level <= kDeepestLevel && overflowIsolates == 0 && overflowEmbeddings == 0) {
                stack.push_back({level, false});
            } else {
                if (overflowIsolates == 0)
                    ++overflowEmbeddings;
                t = FRIBIDI_TYPE_BN;
            }
            break;
        }
        case FRIBIDI_TYPE_RLI:
        case FRIBIDI_TYPE_LRI:
        case FRIBIDI_TYPE_FSI: {
            if (t == FRIBIDI_TYPE_FSI)
                t = firstStrongIsolateDirection(types, i);
            const int level = nextLevel(t == FRIBIDI_TYPE_RLI);
            if (level <= kDeepestLevel && overflowIsolates == 0 && overflowEmbeddings == 0) {
                ++validIsolates;
                stack.push_back({level, true});
            } else {
                ++overflowIsolates;
                t = FRIBIDI_TYPE_ON;
            }
            break;
        }
        case FRIBIDI_TYPE_PDI:
            if (overflowIsolates > 0) {
                --overflowIsolates;
                t = FRIBIDI_TYPE_ON;
            } else if (validIsolates > 0) {
                overflowEmbeddings = 0;
                while (!stack.back().isolate)
                    stack.pop_back();
                stack.pop_back();
                --validIsolates;
            }
            break;
        case FRIBIDI_TYPE_PDF:
            if (overflowIsolates == 0 && overflowEmbeddings == 0 && !stack.back().isolate && stack.size() >= 2) {
                stack.pop_back();
            } else {
                if (overflowIsolates == 0 && overflowEmbeddings > 0)
                    --overflowEmbeddings;
                t = FRIBIDI_TYPE_BN;
            }
            break;
        case FRIBIDI_TYPE_BS:
            stack.assign(1, Entry{baseLevel, false});
            overflowIsolates = overflowEmbeddings = validIsolates = 0;
            break;
        default:
            break;
        }
    }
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
    dropExplicitsPastTheDepth(types, base);
    FriBidiParType direction = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, resolved.data()) == 0)
        return levels;
    for (size_t i = 0; i < paragraph.size(); ++i)
        levels[i] = static_cast<uint8_t>(resolved[i]);
    return levels;
}

namespace {

// Whether a character may be an explicit embedding, override, isolate or
// their pop, or separates paragraphs (FriBidi ends the embeddings and
// bracket pairs before it and goes on at the paragraph's level).
bool explicitFormatOrSeparator(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x0A || c == 0x0D
           || (c >= 0x1C && c <= 0x1E) || c == 0x85 || c == 0x2029;
}

// The bracket a character is (its pair's opening one, with the opening
// flag), or 0; most characters are told at once.
FriBidiBracketType bracketOf(char32_t c)
{
    if (c < 0x80)
        return c == U'(' || c == U')' || c == U'[' || c == U']' || c == U'{' || c == U'}'
                   ? fribidi_get_bracket(static_cast<FriBidiChar>(c))
                   : FRIBIDI_NO_BRACKET;
    return c < 0x0F3A ? FRIBIDI_NO_BRACKET : fribidi_get_bracket(static_cast<FriBidiChar>(c));
}

// The bracket pairs of a paragraph without explicit embeddings, overrides
// or isolates, as FriBidi pairs them (the rules' BD16): an opening bracket
// waits on a stack of 63 (past which no more pairs are made), a closing one
// pairs with the nearest waiting one of its kind, those above it waiting no
// more, or with none. A bracket right after a nonspacing mark that follows
// another neutral (a bracket or punctuation, boundary neutrals between them
// aside) is no bracket to FriBidi: the mark takes that neutral's type and
// FriBidi joins the bracket to their run. Ascending by the opening one.
struct BracketPair {
    int32_t open = 0;
    int32_t close = 0;
    bool operator==(const BracketPair&) const = default;
};

// Whether the character at i follows a nonspacing mark (or several) that
// follow an other neutral, boundary neutrals skipped.
bool followsMarkOfANeutral(std::u32string_view text, size_t i)
{
    const auto typeAt = [&](size_t k) { return fribidi_get_bidi_type(static_cast<FriBidiChar>(text[k])); };
    bool mark = false;
    for (size_t k = i; k-- > 0;) {
        const FriBidiCharType t = typeAt(k);
        if (t == FRIBIDI_TYPE_BN)
            continue;
        if (t == FRIBIDI_TYPE_NSM) {
            mark = true;
            continue;
        }
        return mark && t == FRIBIDI_TYPE_ON;
    }
    return false;
}

std::vector<BracketPair> bracketPairs(std::u32string_view text)
{
    struct Waiting {
        FriBidiBracketType id;
        int32_t at;
    };
    std::vector<Waiting> waiting;
    std::vector<BracketPair> pairs;
    for (size_t i = 0; i < text.size(); ++i) {
        const FriBidiBracketType b = bracketOf(text[i]);
        if (b == FRIBIDI_NO_BRACKET || fribidi_get_bidi_type(static_cast<FriBidiChar>(text[i])) != FRIBIDI_TYPE_ON
            || followsMarkOfANeutral(text, i))
            continue;
        const auto at = static_cast<int32_t>(i);
        if (FRIBIDI_IS_BRACKET_OPEN(b)) {
            if (waiting.size() >= FRIBIDI_BIDI_MAX_NESTED_BRACKET_PAIRS)
                break;
            waiting.push_back({FRIBIDI_BRACKET_ID(b), at});
            continue;
        }
        for (size_t k = waiting.size(); k-- > 0;)
            if (waiting[k].id == FRIBIDI_BRACKET_ID(b)) {
                pairs.push_back({waiting[k].at, at});
                waiting.resize(k);
                break;
            }
    }
    std::sort(pairs.begin(), pairs.end(), [](const BracketPair& a, const BracketPair& b) { return a.open < b.open; });
    return pairs;
}

// The pairs that lie wholly before 'first' or from 'end' on (these moved
// by 'shift'), those within [first, end) left out; false where a pair has
// one bracket inside it and one outside, or encloses it: its brackets take
// their direction from what they enclose.
bool pairsAround(const std::vector<BracketPair>& pairs, int32_t first, int32_t end, int32_t shift,
                 std::vector<BracketPair>& out)
{
    out.clear();
    for (const BracketPair& p : pairs) {
        if (p.close < first) {
            out.push_back(p);
        } else if (p.open >= end) {
            out.push_back({p.open + shift, p.close + shift});
        } else if (p.open < first || p.close >= end) {
            return false;
        }
    }
    return true;
}

bool strongLetterAt(std::u32string_view text, int32_t i)
{
    if (i <= 0 || i >= static_cast<int32_t>(text.size()))
        return true;
    const FriBidiCharType t = fribidi_get_bidi_type(static_cast<FriBidiChar>(text[static_cast<size_t>(i)]));
    return t == FRIBIDI_TYPE_LTR || strongRightToLeft(t);
}

} // namespace

bool BidiOrder::paragraphLevelsAfterEdit(std::span<const uint8_t> before, std::u32string_view beforeText,
                                         std::u32string_view paragraph, bool rightToLeft, int32_t first,
                                         int32_t end, int32_t shift, std::vector<uint8_t>& levels)
{
    const auto n = static_cast<int32_t>(paragraph.size());
    if (first < 0 || end > n || first > end || before.size() != beforeText.size()
        || static_cast<int32_t>(before.size()) != n - shift || end - shift < first)
        return false;
    // A bracket pair with one bracket in the stretch and one before or after
    // it widens the stretch to take it in (to the next place where the
    // boundaries restart), in either text.
    const std::vector<BracketPair> pairs = bracketPairs(paragraph);
    const std::vector<BracketPair> pairsBefore = bracketPairs(beforeText);
    for (int round = 0;; ++round) {
        const int32_t wasFirst = first;
        const int32_t wasEnd = end;
        const auto widen = [&](int32_t open, int32_t close) {
            if (open < first && close >= first && close < end)
                first = TextBoundaries::restartAtOrBefore(paragraph, open);
            else if (open >= first && open < end && close >= end)
                end = TextBoundaries::restartAtOrAfter(paragraph, close + 1);
        };
        for (const BracketPair& p : pairs)
            widen(p.open, p.close);
        // A place in the text before the edit, in the text after it (one in
        // the changed stretch stays inside the stretch).
        const auto now = [&](int32_t at) {
            return at < first ? at : at >= end - shift ? at + shift : std::clamp(at, first, end - 1);
        };
        for (const BracketPair& p : pairsBefore)
            widen(now(p.open), now(p.close));
        if (first == wasFirst && end == wasEnd)
            break;
        if (round == 8)
            return false;
    }
    if (!strongLetterAt(paragraph, first) || !strongLetterAt(paragraph, end))
        return false;
    const auto stretchOf = [](std::u32string_view text, int32_t from, int32_t to) {
        return text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    };
    const std::u32string_view oldStretch = stretchOf(beforeText, first, end - shift);
    if (std::any_of(paragraph.begin(), paragraph.end(), explicitFormatOrSeparator)
        || std::any_of(oldStretch.begin(), oldStretch.end(), explicitFormatOrSeparator))
        return false;
    // No bracket pair may span an end of the stretch, in either text, and
    // the pairs around it must be the same.
    std::vector<BracketPair> around;
    std::vector<BracketPair> aroundBefore;
    if (!pairsAround(pairs, first, end, 0, around)
        || !pairsAround(pairsBefore, first, end - shift, shift, aroundBefore) || around != aroundBefore)
        return false;
    // The stretch with the strong letter after it, which its last neutrals
    // are resolved against.
    const std::vector<uint8_t> within = paragraphLevels(stretchOf(paragraph, first, std::min(end + 1, n)), rightToLeft);
    levels.assign(before.begin(), before.begin() + first);
    levels.insert(levels.end(), within.begin(), within.begin() + (end - first));
    levels.insert(levels.end(), before.begin() + (end - shift), before.end());
    return true;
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
    std::vector<uint8_t> levelsOfRuns(runs.size());
    for (size_t i = 0; i < runs.size(); ++i)
        levelsOfRuns[i] = runs[i].level;
    std::vector<Run> shown;
    shown.reserve(runs.size());
    for (const size_t i : visualOrder(levelsOfRuns))
        shown.push_back(runs[i]);
    return shown;
}

std::vector<size_t> BidiOrder::visualOrder(std::span<const uint8_t> levels)
{
    std::vector<size_t> order(levels.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Reordering by level (L2): from the highest level down to the lowest
    // odd one, every sequence at that level or above is reversed.
    uint8_t highest = 0;
    uint8_t lowestOdd = 255;
    for (const uint8_t level : levels) {
        highest = std::max(highest, level);
        if (level & 1)
            lowestOdd = std::min(lowestOdd, level);
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t i = 0; i < order.size();) {
            if (levels[order[i]] < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < order.size() && levels[order[j]] >= level)
                ++j;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    return order;
}
