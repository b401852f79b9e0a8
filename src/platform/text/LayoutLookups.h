#pragma once
// The rules of a font's substitution or positioning table (GSUB, GPOS) and
// of its old kerning table, read for one glyph: whether a lookup may take
// it in where HarfBuzz's glyphs of the lookup do not say so. HarfBuzz
// collects the glyphs a class table lists, not those it gives no class
// (class 0, every glyph it leaves out), and not the glyphs a lookup skips
// by its flags. A table cut short or of a kind not read counts as taking
// the glyph in.

#include <cstddef>
#include <cstdint>
#include <functional>

class LayoutLookups {
public:
    // The table's bytes (kept by the caller while this is used), whether
    // it is the positioning table, the glyph and its class in the font's
    // glyph classes (1 base, 2 ligature, 3 mark, 0 none).
    LayoutLookups(const uint8_t* data, size_t size, bool positioning, uint32_t glyph, unsigned glyphClass);

    // Whether lookup 'index' may take the glyph in by a rule of a class
    // table, or reach past it by skipping it; 'called' is told each lookup
    // its rules call.
    bool takesGlyph(unsigned index, const std::function<void(unsigned)>& called) const;

    // Whether lookup 'index' of the positioning table adjusts pairs only,
    // the first glyph of each (so that HarfBuzz goes on from the second
    // glyph of a pair to the pair it begins), and skips no glyph of the
    // glyph's class: a glyph it takes in is taken in as one of a pair.
    bool adjustsFirstOfPairsOnly(unsigned index) const;

    // What the old kerning table (its bytes) does with the glyph: kerns no
    // pair that holds it, kerns such pairs (each pair's kerning only, as
    // HarfBuzz applies the table's pairs), or has a subtable of a kind not
    // read here.
    enum class Kerning : uint8_t { none, pairs, unread };
    static Kerning kerningOf(const uint8_t* data, size_t size, uint32_t glyph);

private:
    // Reads a big-endian number at 'at'; 'bad' is set where the table
    // ends before it.
    uint32_t u16(size_t at) const;
    uint32_t u32(size_t at) const;
    // The class a class table (at 'at', 0 for none) gives the glyph.
    uint32_t classOf(size_t at) const;
    bool takesBySubtable(unsigned type, size_t at, uint32_t flags, const std::function<void(unsigned)>& called) const;
    bool takesByContext(size_t at, bool chained, const std::function<void(unsigned)>& called) const;
    bool takesByPairClasses(size_t at) const;
    // The lookup's type (its subtables' where it is an extension) at each
    // subtable, false where the lookup is cut short.
    bool forEachSubtable(unsigned index, const std::function<bool(unsigned type, size_t at, uint32_t flags)>& each) const;

    const uint8_t* m_data;
    size_t m_size;
    bool m_positioning;
    uint32_t m_glyph;
    unsigned m_class;
    mutable bool m_bad = false;
};
