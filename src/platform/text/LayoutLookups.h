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

    // Whether the old kerning table (its bytes) kerns a pair that holds the
    // glyph, or has a subtable of a kind not read here.
    static bool kerningHoldsGlyph(const uint8_t* data, size_t size, uint32_t glyph);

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

    const uint8_t* m_data;
    size_t m_size;
    bool m_positioning;
    uint32_t m_glyph;
    unsigned m_class;
    mutable bool m_bad = false;
};
