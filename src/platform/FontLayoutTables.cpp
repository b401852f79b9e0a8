#include "platform/FontLayoutTables.h"

#include <QRawFont>

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

// The shaper applies, to text written left to right in a Latin or common
// script, the lookups of these features (those on by default, and those Qt
// turns on); any other feature stays off.
namespace {
constexpr uint32_t tag(const char (&t)[5])
{
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8)
           | uint32_t(uint8_t(t[3]));
}

bool appliedByDefault(uint32_t feature)
{
    static constexpr uint32_t features[] = {
        tag("abvm"), tag("blwm"), tag("ccmp"), tag("locl"), tag("mark"), tag("mkmk"), tag("rlig"),
        tag("calt"), tag("clig"), tag("curs"), tag("dist"), tag("kern"), tag("liga"), tag("rclt"),
        tag("rvrn"), tag("ltra"), tag("ltrm"), tag("rand"),
    };
    for (const uint32_t f : features)
        if (f == feature)
            return true;
    return false;
}

using CharSet = FontLayoutTables::CharSet;

void add(CharSet& set, unsigned c) { set[c >> 6] |= uint64_t(1) << (c & 63); }
bool holds(const CharSet& set, unsigned c) { return (set[c >> 6] >> (c & 63)) & 1u; }
bool meets(const CharSet& a, const CharSet& b)
{
    return ((a[0] & b[0]) | (a[1] & b[1]) | (a[2] & b[2]) | (a[3] & b[3])) != 0;
}
bool isEmpty(const CharSet& s) { return (s[0] | s[1] | s[2] | s[3]) == 0; }

// The letters of the first 256 characters: the Latin script's own. Every
// other character there takes the script of the text around it.
bool isLatinLetter(unsigned c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 0xAA || c == 0xBA || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}
} // namespace

// Reads big-endian numbers from a table; any read past its end marks the
// reading failed (and gives 0), so a broken or hostile font file yields "not
// known" instead of a wrong answer. So does a table that takes too many
// reads (offsets that lead to the same parts over and over).
namespace {
struct TableReader {
    const QByteArray& data;
    bool ok = true;
    long readsLeft = 20'000'000;

    uint32_t u16(size_t at)
    {
        if (at + 2 > static_cast<size_t>(data.size()) || --readsLeft < 0) {
            ok = false;
            return 0;
        }
        const auto* p = reinterpret_cast<const uint8_t*>(data.constData()) + at;
        return (uint32_t(p[0]) << 8) | p[1];
    }
    uint32_t u32(size_t at) { return (u16(at) << 16) | u16(at + 2); }
};
} // namespace

namespace {
// The glyphs of the first 256 characters, and back from a glyph to its characters.
struct Glyphs {
    const std::array<uint16_t, 256>& of;
    std::unordered_map<uint16_t, CharSet> chars;
    // The characters that have a glyph, in the order of their glyphs.
    std::vector<std::pair<uint16_t, uint8_t>> sorted;

    explicit Glyphs(const std::array<uint16_t, 256>& glyphOf) : of(glyphOf)
    {
        for (unsigned c = 0; c < 256; ++c) {
            if (of[c] != 0) {
                add(chars[of[c]], c);
                sorted.emplace_back(of[c], static_cast<uint8_t>(c));
            }
        }
        std::sort(sorted.begin(), sorted.end());
    }
    CharSet charsOf(uint32_t glyph) const
    {
        const auto found = chars.find(static_cast<uint16_t>(glyph));
        return found == chars.end() ? CharSet{} : found->second;
    }
};

// The class of a glyph in a class definition table (0 where it has none).
uint32_t classOf(TableReader& r, size_t at, uint32_t glyph)
{
    const uint32_t format = r.u16(at);
    if (format == 1) {
        const uint32_t start = r.u16(at + 2);
        const uint32_t count = r.u16(at + 4);
        if (glyph < start || glyph - start >= count)
            return 0;
        return r.u16(at + 6 + 2 * size_t(glyph - start));
    }
    if (format == 2) {
        uint32_t lo = 0;
        uint32_t hi = r.u16(at + 2);
        while (lo < hi && r.ok) {
            const uint32_t mid = (lo + hi) / 2;
            const size_t range = at + 4 + 6 * size_t(mid);
            if (glyph < r.u16(range))
                hi = mid;
            else if (glyph > r.u16(range + 2))
                lo = mid + 1;
            else
                return r.u16(range + 4);
        }
        return 0;
    }
    r.ok = false;
    return 0;
}

// For each of the first 256 characters, the index of its glyph in a
// coverage table, or -1: one walk along the table and the characters'
// glyphs in order.
std::array<int, 256> coverageIndexes(TableReader& r, size_t at, const Glyphs& glyphs)
{
    std::array<int, 256> index;
    index.fill(-1);
    const uint32_t format = r.u16(at);
    const uint32_t count = r.u16(at + 2);
    const auto& sorted = glyphs.sorted;
    size_t j = 0;
    // The table must be in glyph order, as the shaper's search takes it: one
    // out of order is not followed.
    uint32_t previous = 0;
    if (format == 1) {
        for (uint32_t i = 0; i < count && j < sorted.size() && r.ok; ++i) {
            const uint32_t g = r.u16(at + 4 + 2 * size_t(i));
            if (i > 0 && g <= previous)
                r.ok = false;
            previous = g;
            while (j < sorted.size() && sorted[j].first < g)
                ++j;
            for (; j < sorted.size() && sorted[j].first == g; ++j)
                index[sorted[j].second] = static_cast<int>(i);
        }
    } else if (format == 2) {
        for (uint32_t i = 0; i < count && j < sorted.size() && r.ok; ++i) {
            const size_t range = at + 4 + 6 * size_t(i);
            const uint32_t start = r.u16(range);
            const uint32_t end = r.u16(range + 2);
            const uint32_t first = r.u16(range + 4);
            if (end < start || (i > 0 && start <= previous))
                r.ok = false;
            previous = end;
            while (j < sorted.size() && sorted[j].first < start)
                ++j;
            for (; j < sorted.size() && sorted[j].first <= end; ++j)
                index[sorted[j].second] = static_cast<int>(first + (sorted[j].first - start));
        }
    } else {
        r.ok = false;
    }
    return index;
}

// The characters whose glyphs a coverage table holds.
CharSet coveredChars(TableReader& r, size_t at, const Glyphs& glyphs)
{
    const std::array<int, 256> index = coverageIndexes(r, at, glyphs);
    CharSet set{};
    for (unsigned c = 0; c < 256; ++c)
        if (index[c] >= 0)
            add(set, c);
    return set;
}

// The size of a value record of this format, and whether one changes an advance.
size_t valueSize(uint32_t format)
{
    return 2 * static_cast<size_t>(__builtin_popcount(format & 0xFF));
}

bool changesAdvance(TableReader& r, uint32_t format, size_t at)
{
    size_t field = at;
    for (uint32_t bit = 1; bit <= 0x80; bit <<= 1) {
        if (!(format & bit))
            continue;
        // The horizontal advance and its device or variation adjustment.
        if ((bit == 0x04 || bit == 0x40) && r.u16(field) != 0)
            return true;
        field += 2;
    }
    return false;
}
} // namespace

namespace {
// Reads the lookups of one layout table that the shaper applies.
class LayoutReading {
public:
    LayoutReading(TableReader& reader, bool positioning, const Glyphs& glyphs,
                  std::vector<FontLayoutTables::Trigger>& triggers, std::vector<uint64_t>& kerned)
        : r(reader), gpos(positioning), glyphs(glyphs), triggers(triggers), kerned(kerned)
    {
    }

    void read()
    {
        if (r.data.isEmpty())
            return;
        if (r.u16(0) != 1) {
            r.ok = false;
            return;
        }
        const size_t scripts = r.u16(4);
        const size_t features = r.u16(6);
        const size_t lookups = r.u16(8);
        // Feature variations could put other lookups in place: not followed.
        if (r.u16(2) >= 1 && r.u32(10) != 0) {
            r.ok = false;
            return;
        }
        // Every language system of every script: the one the shaper picks is among them.
        std::vector<uint8_t> chosen(r.u16(features), 0);
        const auto chooseFrom = [&](size_t langSys) {
            const uint32_t required = r.u16(langSys + 2);
            if (required != 0xFFFF && required < chosen.size())
                chosen[required] = 2;
            const uint32_t count = r.u16(langSys + 4);
            for (uint32_t i = 0; i < count && r.ok; ++i) {
                const uint32_t index = r.u16(langSys + 6 + 2 * size_t(i));
                if (index < chosen.size() && chosen[index] == 0)
                    chosen[index] = 1;
            }
        };
        const uint32_t scriptCount = r.u16(scripts);
        for (uint32_t s = 0; s < scriptCount && r.ok; ++s) {
            const size_t script = scripts + r.u16(scripts + 2 + 6 * size_t(s) + 4);
            if (const uint32_t defaultLangSys = r.u16(script))
                chooseFrom(script + defaultLangSys);
            const uint32_t langSysCount = r.u16(script + 2);
            for (uint32_t l = 0; l < langSysCount && r.ok; ++l)
                chooseFrom(script + r.u16(script + 4 + 6 * size_t(l) + 4));
        }
        std::vector<uint8_t> applied(r.u16(lookups), 0);
        for (size_t f = 0; f < chosen.size() && r.ok; ++f) {
            if (chosen[f] == 0)
                continue;
            const size_t record = features + 2 + 6 * f;
            if (chosen[f] == 1 && !appliedByDefault(r.u32(record)))
                continue;
            const size_t feature = features + r.u16(record + 4);
            const uint32_t count = r.u16(feature + 2);
            for (uint32_t i = 0; i < count && r.ok; ++i) {
                const uint32_t index = r.u16(feature + 4 + 2 * size_t(i));
                if (index < applied.size())
                    applied[index] = 1;
            }
        }
        for (size_t l = 0; l < applied.size() && r.ok; ++l) {
            if (!applied[l])
                continue;
            const size_t lookup = lookups + r.u16(lookups + 2 + 2 * l);
            const uint32_t type = r.u16(lookup);
            neighbours = (r.u16(lookup + 2) & 0x02) == 0;
            const uint32_t subtables = r.u16(lookup + 4);
            for (uint32_t s = 0; s < subtables && r.ok; ++s)
                subtable(type, lookup + r.u16(lookup + 6 + 2 * size_t(s)), false);
        }
    }

private:
    CharSet covered(size_t at) { return coveredChars(r, at, glyphs); }

    // A subtable that acts only where its texts' characters stand in turn
    // ('sequence'), or that needs only each of them somewhere in the text.
    void trigger(std::vector<CharSet> needs, bool sequence = true)
    {
        // A subtable none of whose texts can be made of these characters never acts on them.
        for (const CharSet& need : needs)
            if (isEmpty(need))
                return;
        triggers.push_back(FontLayoutTables::Trigger{std::move(needs), sequence && neighbours});
    }

    // For each of the first 256 characters, the index of its glyph in a
    // coverage table (-1 outside it), or its class in a class definition.
    std::array<int, 256> coverageIndexes(size_t at) { return ::coverageIndexes(r, at, glyphs); }
    std::array<int, 256> classes(size_t at)
    {
        std::array<int, 256> cls;
        cls.fill(-1);
        for (unsigned c = 0; c < 256 && r.ok; ++c)
            if (glyphs.of[c] != 0)
                cls[c] = static_cast<int>(classOf(r, at, glyphs.of[c]));
        return cls;
    }
    // The characters of each value in use (-1 left out), by value.
    static std::map<int, CharSet> byValue(const std::array<int, 256>& values)
    {
        std::map<int, CharSet> sets;
        for (unsigned c = 0; c < 256; ++c)
            if (values[c] >= 0)
                add(sets[values[c]], c);
        return sets;
    }

    // The rules of a context subtable in formats 1 and 2: one set of rules
    // for each glyph (format 1) or class (format 2) its text starts with,
    // each rule its glyphs or classes in turn (after the first, for the
    // input; backtrack first, nearest glyph first).
    void contextRules(size_t at, bool chained, uint32_t format)
    {
        const std::array<int, 256> covered = coverageIndexes(at + r.u16(at + 2));
        std::array<int, 256> backtrack{};
        std::array<int, 256> input{};
        std::array<int, 256> lookahead{};
        size_t setList = at + 4;
        if (format == 2) {
            if (chained) {
                backtrack = classes(at + r.u16(at + 4));
                input = classes(at + r.u16(at + 6));
                lookahead = classes(at + r.u16(at + 8));
                setList = at + 10;
            } else {
                input = classes(at + r.u16(at + 4));
                setList = at + 6;
            }
        }
        const std::map<int, CharSet> backtrackSets = byValue(backtrack);
        const std::map<int, CharSet> inputSets = byValue(input);
        const std::map<int, CharSet> lookaheadSets = byValue(lookahead);
        const auto needOf = [&](const std::map<int, CharSet>& sets, uint32_t value) {
            if (format != 2)
                return glyphs.charsOf(value);
            const auto found = sets.find(static_cast<int>(value));
            return found == sets.end() ? CharSet{} : found->second;
        };
        // The characters that start the rules of each set.
        std::array<int, 256> starts;
        for (unsigned c = 0; c < 256; ++c)
            starts[c] = covered[c] < 0 ? -1 : format == 1 ? covered[c] : input[c];
        const uint32_t setCount = r.u16(setList);
        for (const auto& [k, first] : byValue(starts)) {
            if (static_cast<uint32_t>(k) >= setCount || !r.ok)
                break;
            const uint32_t setOffset = r.u16(setList + 2 + 2 * size_t(k));
            if (setOffset == 0)
                continue;
            const size_t set = at + setOffset;
            const uint32_t ruleCount = r.u16(set);
            for (uint32_t n = 0; n < ruleCount && r.ok; ++n) {
                const size_t rule = set + r.u16(set + 2 + 2 * size_t(n));
                std::vector<CharSet> needs;
                size_t next = rule;
                if (chained) {
                    const uint32_t count = r.u16(next);
                    for (uint32_t i = count; i > 0 && r.ok; --i)
                        needs.push_back(needOf(backtrackSets, r.u16(next + 2 * size_t(i))));
                    next += 2 + 2 * size_t(count);
                }
                const uint32_t inputCount = r.u16(next);
                needs.push_back(first);
                for (uint32_t i = 1; i < inputCount && r.ok; ++i)
                    needs.push_back(needOf(inputSets, r.u16(next + (chained ? 2 : 4) + 2 * size_t(i - 1))));
                if (chained) {
                    next += 2 + 2 * size_t(inputCount > 0 ? inputCount - 1 : 0);
                    const uint32_t count = r.u16(next);
                    for (uint32_t i = 0; i < count && r.ok; ++i)
                        needs.push_back(needOf(lookaheadSets, r.u16(next + 2 + 2 * size_t(i))));
                }
                trigger(std::move(needs));
            }
        }
    }

    // A context subtable; format 3 lists the coverage of every glyph it
    // matches (backtrack nearest first, then input, then lookahead).
    void context(size_t at, bool chained)
    {
        const uint32_t format = r.u16(at);
        if (format == 1 || format == 2) {
            contextRules(at, chained, format);
            return;
        }
        if (format != 3) {
            r.ok = false;
            return;
        }
        std::vector<CharSet> needs;
        const auto coverages = [&](size_t list, uint32_t count) {
            std::vector<CharSet> sets;
            for (uint32_t i = 0; i < count && r.ok; ++i)
                sets.push_back(covered(at + r.u16(list + 2 * size_t(i))));
            return sets;
        };
        if (!chained) {
            needs = coverages(at + 6, r.u16(at + 2));
        } else {
            size_t next = at + 2;
            for (int sequence = 0; sequence < 3 && r.ok; ++sequence) {
                const uint32_t count = r.u16(next);
                std::vector<CharSet> sets = coverages(next + 2, count);
                if (sequence == 0)
                    std::reverse(sets.begin(), sets.end());
                needs.insert(needs.end(), sets.begin(), sets.end());
                next += 2 + 2 * size_t(count);
            }
        }
        trigger(std::move(needs));
    }

    void subtable(uint32_t type, size_t at, bool extended)
    {
        const uint32_t extension = gpos ? 9 : 7;
        if (type == extension) {
            if (extended || r.u16(at) != 1) {
                r.ok = false;
                return;
            }
            subtable(r.u16(at + 2), at + r.u32(at + 4), true);
            return;
        }
        // Context lookups: 5 and 6 (chained) of substitution, 7 and 8 of positioning.
        const uint32_t firstContext = gpos ? 7 : 5;
        if (type == firstContext || type == firstContext + 1) {
            context(at, type == firstContext + 1);
            return;
        }
        if (gpos)
            positioning(type, at);
        else
            substitution(type, at);
    }

    void substitution(uint32_t type, size_t at)
    {
        switch (type) {
        case 1:
        case 2:
        case 3:
            trigger({covered(at + r.u16(at + 2))});
            return;
        case 4: {
            // A ligature needs its glyphs in turn.
            const uint32_t sets = r.u16(at + 4);
            for (const auto& [k, first] : byValue(coverageIndexes(at + r.u16(at + 2)))) {
                if (static_cast<uint32_t>(k) >= sets || !r.ok)
                    break;
                const size_t set = at + r.u16(at + 6 + 2 * size_t(k));
                const uint32_t count = r.u16(set);
                for (uint32_t l = 0; l < count && r.ok; ++l) {
                    const size_t ligature = set + r.u16(set + 2 + 2 * size_t(l));
                    std::vector<CharSet> needs{first};
                    const uint32_t components = r.u16(ligature + 2);
                    for (uint32_t i = 1; i < components && r.ok; ++i)
                        needs.push_back(glyphs.charsOf(r.u16(ligature + 4 + 2 * size_t(i - 1))));
                    trigger(std::move(needs));
                }
            }
            return;
        }
        case 8: {
            std::vector<CharSet> backtrack;
            std::vector<CharSet> lookahead;
            size_t next = at + 4;
            for (auto* sets : {&backtrack, &lookahead}) {
                const uint32_t count = r.u16(next);
                for (uint32_t i = 0; i < count && r.ok; ++i)
                    sets->push_back(covered(at + r.u16(next + 2 + 2 * size_t(i))));
                next += 2 + 2 * size_t(count);
            }
            std::vector<CharSet> needs(backtrack.rbegin(), backtrack.rend());
            needs.push_back(covered(at + r.u16(at + 2)));
            needs.insert(needs.end(), lookahead.begin(), lookahead.end());
            trigger(std::move(needs));
            return;
        }
        default:
            r.ok = false;
        }
    }

    void positioning(uint32_t type, size_t at)
    {
        switch (type) {
        case 1:
            if (r.u16(at + 4) & 0x44)
                trigger({covered(at + r.u16(at + 2))});
            return;
        case 2:
            pairs(at);
            return;
        case 3:
            trigger({covered(at + r.u16(at + 2))});
            return;
        case 4:
        case 5:
        case 6:
            // A mark and what it attaches to, with other marks between them.
            trigger({covered(at + r.u16(at + 2)), covered(at + r.u16(at + 4))}, false);
            return;
        default:
            r.ok = false;
        }
    }

    void markKerned(unsigned a, const CharSet& seconds)
    {
        for (size_t i = 0; i < 4; ++i)
            kerned[a * 4 + i] |= seconds[i];
    }

    // Pair positioning: the pairs that may change an advance. A second value
    // record also makes the shaper pass over the pair's second glyph, so
    // such a subtable can change a text otherwise than pair by pair.
    void pairs(size_t at)
    {
        const uint32_t format = r.u16(at);
        const size_t coverage = at + r.u16(at + 2);
        const uint32_t first = r.u16(at + 4);
        const uint32_t second = r.u16(at + 6);
        if (second != 0)
            trigger({covered(coverage)});
        if (((first | second) & 0x44) == 0)
            return;
        const size_t firstSize = valueSize(first);
        const size_t recordSize = firstSize + valueSize(second);
        if (format == 1) {
            const uint32_t sets = r.u16(at + 8);
            const std::array<int, 256> covered = coverageIndexes(coverage);
            for (unsigned a = 0; a < 256 && r.ok; ++a) {
                const int index = covered[a];
                if (index < 0 || static_cast<uint32_t>(index) >= sets)
                    continue;
                const size_t set = at + r.u16(at + 10 + 2 * size_t(index));
                const uint32_t count = r.u16(set);
                for (uint32_t p = 0; p < count && r.ok; ++p) {
                    const size_t record = set + 2 + p * (2 + recordSize);
                    if (changesAdvance(r, first, record + 2) || changesAdvance(r, second, record + 2 + firstSize))
                        markKerned(a, glyphs.charsOf(r.u16(record)));
                }
            }
            return;
        }
        if (format != 2) {
            r.ok = false;
            return;
        }
        const size_t firstClasses = at + r.u16(at + 8);
        const size_t secondClasses = at + r.u16(at + 10);
        const uint32_t firstCount = r.u16(at + 12);
        const uint32_t secondCount = r.u16(at + 14);
        std::array<int, 256> secondClass;
        for (unsigned b = 0; b < 256 && r.ok; ++b)
            secondClass[b] = glyphs.of[b] == 0 ? -1 : static_cast<int>(classOf(r, secondClasses, glyphs.of[b]));
        const std::map<int, CharSet> seconds = byValue(secondClass);
        // The pairs of each first class, found once for all its characters.
        std::map<uint32_t, CharSet> kernedAfter;
        const std::array<int, 256> covered = coverageIndexes(coverage);
        for (unsigned a = 0; a < 256 && r.ok; ++a) {
            if (covered[a] < 0)
                continue;
            const uint32_t k1 = classOf(r, firstClasses, glyphs.of[a]);
            if (k1 >= firstCount)
                continue;
            auto row = kernedAfter.find(k1);
            if (row == kernedAfter.end()) {
                CharSet after{};
                for (const auto& [k2, chars] : seconds) {
                    if (static_cast<uint32_t>(k2) >= secondCount)
                        break;
                    const size_t record = at + 16 + (size_t(k1) * secondCount + size_t(k2)) * recordSize;
                    if (changesAdvance(r, first, record) || changesAdvance(r, second, record + firstSize))
                        for (size_t i = 0; i < 4; ++i)
                            after[i] |= chars[i];
                }
                row = kernedAfter.emplace(k1, after).first;
            }
            markKerned(a, row->second);
        }
    }

    TableReader& r;
    bool gpos;
    const Glyphs& glyphs;
    std::vector<FontLayoutTables::Trigger>& triggers;
    std::vector<uint64_t>& kerned;
    // Whether the lookup being read matches neighbouring glyphs only (a
    // lookup that passes over base glyphs may match glyphs apart).
    bool neighbours = true;
};
} // namespace

std::shared_ptr<const FontLayoutTables> FontLayoutTables::read(const QByteArray& gsub, const QByteArray& gpos,
                                                               const QByteArray& gdef, const QByteArray& kern,
                                                               bool otherShaping,
                                                               const std::array<uint16_t, 256>& glyphOf)
{
    if (otherShaping)
        return nullptr;
    std::shared_ptr<FontLayoutTables> tables(new FontLayoutTables());
    const Glyphs glyphs(glyphOf);

    // The characters followed here: printable ones the font has, that the
    // shaper neither hides (the soft hyphen) nor treats as spaces, and that
    // the font does not class as marks, ligatures or their parts (lookups
    // may pass over those).
    TableReader definitions{gdef};
    const size_t glyphClasses = gdef.isEmpty() ? 0 : definitions.u16(4);
    for (unsigned c = 0x21; c < 256; ++c) {
        if (glyphOf[c] == 0 || (c >= 0x7F && c <= 0xA0) || c == 0xAD)
            continue;
        if (glyphClasses != 0) {
            const uint32_t cls = classOf(definitions, glyphClasses, glyphOf[c]);
            if (cls >= 2 && cls <= 4)
                continue;
        }
        add(tables->m_plain, c);
    }
    if (!definitions.ok)
        return nullptr;

    for (const auto& [table, positioning] : {std::pair{&gsub, false}, std::pair{&gpos, true}}) {
        TableReader r{*table};
        LayoutReading(r, positioning, glyphs, tables->m_triggers, tables->m_kerned).read();
        if (!r.ok)
            return nullptr;
    }

    // The older kerning table (format 0: pairs of glyphs and their kerning).
    if (!kern.isEmpty()) {
        TableReader r{kern};
        if (r.u16(0) != 0)
            return nullptr;
        const uint32_t count = r.u16(2);
        size_t at = 4;
        for (uint32_t t = 0; t < count && r.ok; ++t) {
            const uint32_t length = r.u16(at + 2);
            const uint32_t coverage = r.u16(at + 4);
            if ((coverage >> 8) != 0 || (coverage & 0x06) != 0)
                return nullptr;
            if (coverage & 0x01) {
                const uint32_t pairs = r.u16(at + 6);
                for (uint32_t p = 0; p < pairs && r.ok; ++p) {
                    const size_t pair = at + 14 + 6 * size_t(p);
                    if (r.u16(pair + 4) == 0)
                        continue;
                    const CharSet lefts = glyphs.charsOf(r.u16(pair));
                    if (isEmpty(lefts))
                        continue;
                    const CharSet rights = glyphs.charsOf(r.u16(pair + 2));
                    for (unsigned a = 0; a < 256; ++a)
                        if (holds(lefts, a))
                            for (size_t i = 0; i < 4; ++i)
                                tables->m_kerned[a * 4 + i] |= rights[i];
                }
            }
            if (length < 6)
                return nullptr;
            at += length;
        }
        if (!r.ok)
            return nullptr;
    }
    return tables;
}

std::shared_ptr<const FontLayoutTables> FontLayoutTables::of(const QFont& font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return nullptr;
    const QByteArray head = raw.fontTable("head");
    if (head.isEmpty())
        return nullptr;
    // One reading per font file: its names and its header (which holds the
    // file's checksum and dates) tell the files apart.
    const QByteArray key = raw.familyName().toUtf8() + '\n' + raw.styleName().toUtf8() + '\n'
                           + QByteArray::number(raw.weight()) + '\n' + QByteArray::number(int(raw.style())) + '\n'
                           + head;
    static std::mutex mutex;
    static std::map<QByteArray, std::shared_ptr<const FontLayoutTables>> files;
    const std::lock_guard<std::mutex> lock(mutex);
    if (const auto found = files.find(key); found != files.end())
        return found->second;
    const bool otherShaping = !raw.fontTable("morx").isEmpty() || !raw.fontTable("mort").isEmpty()
                              || !raw.fontTable("kerx").isEmpty() || !raw.fontTable("trak").isEmpty();
    std::array<uint16_t, 256> glyphOf{};
    for (unsigned c = 0; c < 256; ++c) {
        const QChar ch(static_cast<char16_t>(c));
        quint32 glyph = 0;
        int count = 1;
        if (raw.glyphIndexesForChars(&ch, 1, &glyph, &count) && count == 1 && glyph <= 0xFFFF)
            glyphOf[c] = static_cast<uint16_t>(glyph);
    }
    std::shared_ptr<const FontLayoutTables> tables =
        read(raw.fontTable("GSUB"), raw.fontTable("GPOS"), raw.fontTable("GDEF"), raw.fontTable("kern"),
             otherShaping, glyphOf);
    // Bounded: a program meets a few tens of font files.
    if (files.size() >= 256)
        files.clear();
    files.emplace(key, tables);
    return tables;
}

bool FontLayoutTables::mayAct(std::u32string_view text, const CharSet& chars) const
{
    for (const Trigger& trigger : m_triggers) {
        const std::vector<CharSet>& needs = trigger.needs;
        if (!std::all_of(needs.begin(), needs.end(), [&chars](const CharSet& need) { return meets(need, chars); }))
            continue;
        if (!trigger.sequence)
            return true;
        for (size_t at = 0; at + needs.size() <= text.size(); ++at) {
            size_t i = 0;
            while (i < needs.size() && holds(needs[i], text[at + i]))
                ++i;
            if (i == needs.size())
                return true;
        }
    }
    return false;
}

bool FontLayoutTables::isAdditive(std::u32string_view word) const
{
    CharSet text{};
    for (const char32_t c : word) {
        if (c >= 256 || !holds(m_plain, c))
            return false;
        add(text, c);
    }
    if (mayAct(word, text))
        return false;
    // A pair shaped on its own that starts with a character of no script
    // of its own may be shaped in another script than inside the word:
    // such a pair is followed only when it has no kerning at all.
    for (size_t k = 1; k < word.size(); ++k)
        if (!isLatinLetter(word[k - 1]) && kerned(word[k - 1], word[k]))
            return false;
    return true;
}

bool FontLayoutTables::hasNoKerning(char32_t a, char32_t b) const
{
    if (a >= 256 || b >= 256 || !holds(m_plain, a) || !holds(m_plain, b) || kerned(a, b))
        return false;
    CharSet chars{};
    add(chars, a);
    add(chars, b);
    const char32_t text[2] = {a, b};
    return !mayAct({text, 2}, chars);
}
