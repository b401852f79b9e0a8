/*
 * Walks the raw big-endian bytes of a font table to tell whether a lookup can involve one given
 * glyph. The lookup questions go through forEachSubtable, which finds the lookup, unwraps
 * extensions and hands each subtable to a callback; takesGlyph passes them on to the readers of
 * context rules and pair classes. A read past the end yields 0 and sets m_bad, so loops test that
 * flag and the final answers take it into account. The flag is mutable state behind const methods,
 * so one object must not be used from two threads at once. The kerning reader uses a temporary
 * object for its bounds-checked reads alone.
 */
#include "platform/text/LayoutLookups.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace {

// Lookup types, as the two tables number them.
constexpr unsigned kSubstitutionExtension = 7;
constexpr unsigned kPositioningExtension = 9;
// Lookup flags that skip glyphs of a class.
constexpr uint32_t kIgnoreBaseGlyphs = 0x2;
constexpr uint32_t kIgnoreLigatures = 0x4;

// Whether lookups of the type match sequences of glyphs (so that a glyph
// they skip lets them reach past it).
bool matchesSequences(bool positioning, unsigned type)
{
    // Positioning: pairs, cursive, context and chained context. Substitution: ligatures, context,
    // chained context and reverse chained.
    return positioning ? (type == 2 || type == 3 || type == 7 || type == 8)
                       : (type == 4 || type == 5 || type == 6 || type == 8);
}

// The rules read at most, for a table whose counts would take long to
// read: past them, the lookup counts as taking the glyph in.
constexpr size_t kMostReads = size_t(1) << 22;

} // namespace

// Null data becomes size 0, which the public questions answer before reading anything.
LayoutLookups::LayoutLookups(const uint8_t* data, size_t size, bool positioning, uint32_t glyph,
                             unsigned glyphClass)
    : m_data(data), m_size(data == nullptr ? 0 : size), m_positioning(positioning), m_glyph(glyph),
      m_class(glyphClass)
{
}

uint32_t LayoutLookups::u16(size_t at) const
{
    // The second test catches an offset so large that at + 2 wraps round to a small number and
    // would pass the first.
    if (at + 2 > m_size || at + 2 < at) {
        m_bad = true;
        return 0;
    }
    return (uint32_t(m_data[at]) << 8) | m_data[at + 1];
}

uint32_t LayoutLookups::u32(size_t at) const { return (u16(at) << 16) | u16(at + 2); }

uint32_t LayoutLookups::classOf(size_t at) const
{
    const uint32_t format = u16(at);
    if (format == 1) {
        const uint32_t start = u16(at + 2);
        const uint32_t count = u16(at + 4);
        // The classes stand in one array from the start glyph on: with start 10 and count 3, glyph
        // 12 reads at + 6 + 4, and glyph 13 is class 0.
        return m_glyph >= start && m_glyph < start + count ? u16(at + 6 + 2 * size_t(m_glyph - start)) : 0;
    }
    if (format == 2) {
        const uint32_t ranges = u16(at + 2);
        for (uint32_t r = 0; r < ranges && !m_bad; ++r) {
            // Each range takes six bytes: first glyph, last glyph, class. The scan is linear, so
            // it does not rely on the ranges being sorted.
            const size_t range = at + 4 + 6 * size_t(r);
            if (m_glyph >= u16(range) && m_glyph <= u16(range + 2))
                return u16(range + 4);
        }
        return 0;
    }
    // An unknown format is treated like a table cut short, so takesGlyph answers yes.
    m_bad = true;
    return 0;
}

bool LayoutLookups::forEachSubtable(unsigned index,
                                    const std::function<bool(unsigned type, size_t at, uint32_t flags)>& each) const
{
    // Each question starts afresh: a failed read for one lookup must not colour the answer for the
    // next.
    m_bad = false;
    const size_t list = u16(8);
    // An index past the list is no failure: no subtable is visited and the result is true, unless
    // a read failed.
    if (list == 0 || index >= u16(list))
        return !m_bad;
    const size_t lookup = list + u16(list + 2 + 2 * size_t(index));
    const unsigned type = u16(lookup);
    const uint32_t flags = u16(lookup + 2);
    const uint32_t subtables = u16(lookup + 4);
    for (uint32_t k = 0; k < subtables && !m_bad; ++k) {
        size_t at = lookup + u16(lookup + 6 + 2 * size_t(k));
        unsigned subtype = type;
        // The real type and the 32-bit offset are both found from the extension subtable's own
        // start, so the type is read before 'at' moves.
        if (type == (m_positioning ? kPositioningExtension : kSubstitutionExtension)) {
            subtype = u16(at + 2);
            at += u32(at + 4);
        }
        // A callback that returns false only ends the walk; the result still tells whether the
        // reads succeeded, including those the callback made.
        if (!m_bad && !each(subtype, at, flags))
            return !m_bad;
    }
    return !m_bad;
}

// The walk stops at the first subtable that takes the glyph, so 'called' has heard of every lookup
// the rules call only when the answer is false. It may be told the same lookup more than once.
bool LayoutLookups::takesGlyph(unsigned index, const std::function<void(unsigned)>& called) const
{
    if (m_size == 0)
        return false;
    bool takes = false;
    const bool read = forEachSubtable(index, [&](unsigned type, size_t at, uint32_t flags) {
        takes = takesBySubtable(type, at, flags, called);
        return !takes;
    });
    return takes || !read || m_bad;
}

bool LayoutLookups::adjustsFirstOfPairsOnly(unsigned index) const
{
    // Marks are refused outright, as takesBySubtable also counts them as skipped whatever the
    // flags say.
    if (!m_positioning || m_size == 0 || m_class == 3)
        return false;
    // Stays true for a lookup without subtables. One subtable that does not fit turns it false and
    // ends the walk.
    bool pairs = true;
    const bool read = forEachSubtable(index, [&](unsigned type, size_t at, uint32_t flags) {
        const bool skipped = (m_class == 1 && (flags & kIgnoreBaseGlyphs) != 0)
                             || (m_class == 2 && (flags & kIgnoreLigatures) != 0);
        const uint32_t format = u16(at);
        // Both formats keep the second glyph's value format at 6.
        pairs = type == 2 && !skipped && (format == 1 || format == 2) && u16(at + 6) == 0;
        return pairs;
    });
    // A failed read answers no here, where takesGlyph answers yes: both are the cautious side.
    return pairs && read && !m_bad;
}

bool LayoutLookups::takesBySubtable(unsigned type, size_t at, uint32_t flags,
                                    const std::function<void(unsigned)>& called) const
{
    // The glyph skipped by a lookup that matches sequences.
    const bool skipped = m_class == 3 || (m_class == 1 && (flags & kIgnoreBaseGlyphs) != 0)
                         || (m_class == 2 && (flags & kIgnoreLigatures) != 0);
    if (skipped && matchesSequences(m_positioning, type))
        return true;
    if (type == (m_positioning ? 7u : 5u))
        return takesByContext(at, false, called);
    if (type == (m_positioning ? 8u : 6u))
        return takesByContext(at, true, called);
    if (m_positioning && type == 2)
        return takesByPairClasses(at);
    return false;
}

bool LayoutLookups::takesByContext(size_t at, bool chained, const std::function<void(unsigned)>& called) const
{
    size_t reads = 0;
    // A record is four bytes, a place in the sequence and then a lookup index; the + 2 picks the
    // index.
    const auto records = [&](size_t from, uint32_t count) {
        for (uint32_t r = 0; r < count && !m_bad; ++r)
            called(u16(from + 4 * size_t(r) + 2));
    };
    const uint32_t format = u16(at);
    if (format == 3) {
        // Coverage tables only, whose glyphs HarfBuzz collects.
        size_t p = at + 2;
        if (chained) {
            // Steps over the coverage lists before, within and after the input, each a count and
            // its 2-byte offsets. Counts of 1, 2 and 1 move p by 4, 6 and 4, to the record count
            // at at + 16.
            for (int part = 0; part < 3; ++part)
                p += 2 + 2 * size_t(u16(p));
        } else {
            const uint32_t glyphs = u16(p);
            const uint32_t count = u16(p + 2);
            records(p + 4 + 2 * size_t(glyphs), count);
            return m_bad;
        }
        records(p + 2, u16(p));
        return m_bad;
    }
    if (format != 1 && format != 2)
        return true;
    // The class the glyph has before, within and after the input (format
    // 2); format 1 names glyphs, which HarfBuzz collects.
    const bool classes = format == 2;
    uint32_t before = 0;
    uint32_t within = 0;
    uint32_t after = 0;
    size_t sets = at + 4;
    if (classes) {
        if (chained) {
            // An offset of 0 means no class table, which leaves every glyph in class 0. Passing it
            // on to classOf would read this subtable's own header as classes.
            before = u16(at + 4) == 0 ? 0 : classOf(at + u16(at + 4));
            within = u16(at + 6) == 0 ? 0 : classOf(at + u16(at + 6));
            after = u16(at + 8) == 0 ? 0 : classOf(at + u16(at + 8));
            sets = at + 10;
        } else {
            within = u16(at + 4) == 0 ? 0 : classOf(at + u16(at + 4));
            sets = at + 6;
        }
    }
    const uint32_t setCount = u16(sets);
    for (uint32_t s = 0; s < setCount && !m_bad; ++s) {
        const uint32_t setOffset = u16(sets + 2 + 2 * size_t(s));
        if (setOffset == 0)
            continue;
        const size_t set = at + setOffset;
        const uint32_t rules = u16(set);
        for (uint32_t r = 0; r < rules && !m_bad; ++r) {
            // Counts rules over all sets of this subtable, since sets may share offsets and make a
            // small table long to read.
            if (++reads > kMostReads)
                return true;
            size_t p = set + u16(set + 2 + 2 * size_t(r));
            // A read past the end gives 0 and may match class 0; the answer is yes either way,
            // because m_bad is then set.
            const auto holds = [&](size_t from, uint32_t count, uint32_t cls) {
                for (uint32_t k = 0; k < count && !m_bad; ++k)
                    if (u16(from + 2 * size_t(k)) == cls)
                        return true;
                return false;
            };
            if (chained) {
                const uint32_t back = u16(p);
                if (classes && holds(p + 2, back, before))
                    return true;
                p += 2 + 2 * size_t(back);
                const uint32_t input = u16(p);
                // A rule leaves out its first input glyph, whose class is the index of the set, so
                // an input of 3 lists two classes.
                if (classes && input > 1 && holds(p + 2, input - 1, within))
                    return true;
                // p must move on even in format 1, since each list's place depends on the counts
                // before it. The test for 0 keeps input - 1 from wrapping.
                p += 2 + 2 * size_t(input > 0 ? input - 1 : 0);
                const uint32_t ahead = u16(p);
                if (classes && holds(p + 2, ahead, after))
                    return true;
                p += 2 + 2 * size_t(ahead);
                records(p + 2, u16(p));
            } else {
                // Unlike in a chained rule, both counts come first, so the classes start at p + 4
                // and the records follow them.
                const uint32_t input = u16(p);
                const uint32_t count = u16(p + 2);
                if (classes && input > 1 && holds(p + 4, input - 1, within))
                    return true;
                records(p + 4 + 2 * size_t(input > 0 ? input - 1 : 0), count);
            }
        }
    }
    return m_bad;
}

bool LayoutLookups::takesByPairClasses(size_t at) const
{
    // Format 1 lists its pairs by glyph, so there is no class to look up.
    if (u16(at) != 2)
        return m_bad;
    const uint32_t first = u16(at + 4);
    const uint32_t second = u16(at + 6);
    const uint32_t secondClasses = u16(at + 10);
    const uint32_t rows = u16(at + 12);
    const uint32_t columns = u16(at + 14);
    const uint32_t cls = secondClasses == 0 ? 0 : classOf(at + secondClasses);
    if (cls >= columns)
        return m_bad;
    // A pair whose second glyph is of the glyph's class, any value of it set.
    const size_t record = 2 * size_t(std::popcount(first) + std::popcount(second));
    for (uint32_t row = 0; row < rows && !m_bad; ++row) {
        // Records lie row by row, a row for each first class and a column for each second class.
        // With 4 columns, class 1 and 2-byte records, row 2 is read at at + 16 + 9 * 2 = at + 34.
        const size_t from = at + 16 + (size_t(row) * columns + cls) * record;
        for (size_t b = 0; b < record; b += 2)
            if (u16(from + b) != 0)
                return true;
    }
    return m_bad;
}

LayoutLookups::Kerning LayoutLookups::kerningOf(const uint8_t* data, size_t size, uint32_t glyph)
{
    // The positioning flag and glyph class given here play no part in reading kerning.
    const LayoutLookups table(data, size, false, glyph, 0);
    if (table.m_size == 0)
        return Kerning::none;
    // Apple's kerning table (its version a 32-bit number) is not read here.
    if (table.u16(0) != 0)
        return Kerning::unread;
    Kerning found = Kerning::none;
    const uint32_t subtables = table.u16(2);
    size_t p = 4;
    for (uint32_t s = 0; s < subtables && !table.m_bad; ++s) {
        const uint32_t length = table.u16(p + 2);
        const uint32_t coverage = table.u16(p + 4);
        // Pairs of horizontal kerning only (not across the line, nor
        // minimum values).
        if ((coverage & 0xFF0E) != 0)
            return Kerning::unread;
        // The count also decides how far p moves below: 11000 pairs take 14 + 66000 = 66014 bytes,
        // of which a 16-bit length can hold only 478. The step is at least 14, so a length of 0
        // cannot stall the loop.
        const uint32_t pairs = table.u16(p + 6);
        for (uint32_t k = 0; k < pairs && !table.m_bad; ++k) {
            const size_t pair = p + 14 + 6 * size_t(k);
            if ((table.u16(pair) == glyph || table.u16(pair + 2) == glyph) && table.u16(pair + 4) != 0)
                found = Kerning::pairs;
        }
        // A subtable of many pairs overflows its 16-bit length: its pairs
        // tell where it ends.
        p += std::max<size_t>(length, 14 + 6 * size_t(pairs));
    }
    // A table cut short is unread even if a pair with the glyph was already found.
    return table.m_bad ? Kerning::unread : found;
}
