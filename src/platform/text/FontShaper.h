#pragma once
// One face (a font file at one pixel size) shaped with HarfBuzz, the shaper
// Qt itself uses, on the same font tables (taken from Qt's font), with Qt's
// features, direction, script, language, advances and outline points, one
// item at a time: what ShapedText keeps of a text. The font's tables are
// read by HarfBuzz, never by this class.

#include <QFont>
#include <QRawFont>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct hb_font_t;
namespace shapedoutline {
class GlyphPoints;
}

class FontShaper {
public:
    // The tables of one font file (as Qt reads them), shared by every size
    // of it.
    class FontFile;

    // The font file Qt takes for 'font' (its family, weight and style:
    // every size of a family and style takes the same file); null when the
    // font has no tables to shape with (a Type 1 font, say), when HarfBuzz
    // cannot use them, and for a font with variations (Qt draws the
    // instance fontconfig picks, whose kerning is not the default one's).
    static std::shared_ptr<FontFile> fileOf(const QFont& font);
    // The same for the font of a glyph run (a fallback font Qt drew from).
    static std::shared_ptr<FontFile> fileOf(QRawFont raw);
    // The largest pixel size shaped here: no surface the engine draws on
    // is larger (a font size beyond it is measured by Qt alone).
    static constexpr int kLargestPixelSize = 16384;
    // How a font's rules take in the space (see FontFile::spaceUseIn).
    enum class SpaceUse : uint8_t { alone, inPairs, otherwise };

    // Shapes with the file's font at a whole pixel size (from 1 to
    // kLargestPixelSize; others are taken as the nearest of those).
    FontShaper(std::shared_ptr<FontFile> file, int pixelSize);
    ~FontShaper();
    FontShaper(const FontShaper&) = delete;
    FontShaper& operator=(const FontShaper&) = delete;

    // One glyph of a text shaped as Qt shapes an item: its glyph, the
    // character it starts from (its cluster, counted from the text's start),
    // its advance and offsets in 64ths of a pixel (y downwards), and whether
    // HarfBuzz marks its cluster unsafe to break, and unsafe to concat (a
    // change of the text on one side of the cluster's start may change the
    // glyphs on the other).
    struct Glyph {
        uint32_t glyph = 0;
        uint32_t cluster = 0;
        int32_t advance = 0;
        int32_t xOffset = 0;
        int32_t yOffset = 0;
        bool unsafeToBreak = false;
        bool unsafeToConcat = false;
    };
    // Takes each glyph's advance from Qt's engine of the face ('raw', the
    // file at this pixel size), as Qt's shaping does (its engine gives the
    // advances HarfBuzz adds its positionings to, and the outline points
    // anchors may name, hinted as Qt's engine hints them): for shapeItem.
    enum class Hinting : uint8_t { none, light, full };
    void takeAdvancesFrom(const QRawFont& raw, Hinting hinting);
    // Shapes the text as Qt shapes one item of it: alone (no context before
    // or after it), in the script (a HarfBuzz script tag; 0 for common text)
    // and direction given, the language that of the locale, kerning on.
    // The glyphs are in the text's order, as Qt keeps them (right-to-left
    // text's glyphs reversed from the order shown). False where HarfBuzz
    // could not shape it.
    // In a font whose substitutions and positionings never take in a space
    // (U+0020) in the item's script, no lookup reaches across one, so the
    // words between spaces are shaped each alone, and each word once (kept
    // until dropWordShapes); in a font whose rules take a space in only as
    // one glyph of a pair they kern (the space and the letter beside it:
    // "T" before a space, say), each word is shaped with the spaces beside
    // it, and a space between two words takes its kerning with each. That
    // only where shaping it so is shown to give the glyphs it has in the
    // item: HarfBuzz recomposes characters it decomposed only in a buffer
    // that holds a mark (the word is kept shaped both ways where the two
    // differ), it may leave out the dotted circle of a broken syllable for
    // the syllables counted before it (a word with one is not shaped
    // apart), and it takes the direction of a right-to-left script's item
    // read left to right from the whole buffer (such an item is not cut
    // into words).
    bool shapeItem(std::u32string_view text, uint32_t script, bool rightToLeft, std::vector<Glyph>& into);
    // Lets go of the words every face keeps shaped (after a document's
    // layout, say: a text shapes the words it has again as it meets them).
    static void dropWordShapes();
    // Whether the font has tables of substitution for the script (a
    // HarfBuzz script tag), or Apple's tables of shaping.
    bool hasTablesFor(uint32_t script) const;
    // The HarfBuzz script tag of a character's script (0 for a common or
    // inherited one).
    static uint32_t scriptTagOf(char32_t c);

    // Roughly the memory this size keeps (the file's tables not included).
    size_t bytes() const;
    // Roughly the memory a font file keeps: its tables and HarfBuzz's own.
    static size_t bytesOf(const FontFile& file);

private:
    // HarfBuzz's font at this size with Qt's advances (see
    // takeAdvancesFrom), and those advances, in 64ths, each asked of Qt once
    // (kUnknownAdvance until then), in pages of glyphs made as glyphs of
    // them are met (a font of tens of thousands of glyphs uses a few).
    static int32_t qtAdvanceOf(FontShaper& shaper, uint32_t glyph);
    static constexpr int32_t kUnknownAdvance = INT32_MIN;

    std::shared_ptr<FontFile> m_file;
    hb_font_t* m_font = nullptr;
    hb_font_t* m_qtFont = nullptr;
    QRawFont m_raw;
    static constexpr size_t kAdvancePage = 256;
    std::vector<std::unique_ptr<std::array<int32_t, kAdvancePage>>> m_qtAdvances;
    // The glyphs' outline points, for the anchors that name them, and
    // FreeType's flags Qt loads them with.
    std::unique_ptr<shapedoutline::GlyphPoints> m_points;
    int32_t m_loadFlags = 0;

    // Shapes the text as one buffer (see shapeItem).
    bool shapeWhole(std::u32string_view text, uint32_t script, bool rightToLeft, std::vector<Glyph>& into);
    // A word shaped alone, kept small: glyph ids, advances in 64ths of a
    // pixel at this size, clusters counted from the word's start (the top
    // bit: unsafe to break), offsets apart for the few glyphs that have
    // them.
    struct WordGlyph {
        uint16_t glyph = 0;
        uint16_t cluster = 0;
        int32_t advance = 0;
        bool operator==(const WordGlyph&) const = default;
    };
    struct WordOffset {
        uint16_t glyph = 0; // its index in the word's glyphs
        int32_t x = 0;
        int32_t y = 0;
        bool operator==(const WordOffset&) const = default;
    };
    struct WordGlyphs {
        std::vector<WordGlyph> glyphs;
        std::vector<WordOffset> offsets;
        bool operator==(const WordGlyphs&) const = default;
    };
    // A space's kerning with the word beside it: what it adds to the
    // space's advance and offsets, and whether HarfBuzz marks the cut
    // before the space unsafe to break.
    struct SpaceKerning {
        int32_t advance = 0;
        int32_t x = 0;
        int32_t y = 0;
        bool unsafeToBreak = false;
    };
    struct WordShape {
        WordGlyphs alone;
        // The word's glyphs in a buffer that holds a mark, where they are
        // not those it has alone.
        std::unique_ptr<WordGlyphs> amongMarks;
        // Shaped with the spaces beside it: their kerning with it.
        SpaceKerning before;
        SpaceKerning after;
        // Whether its glyphs depend on what the buffer holds beside it in
        // another way (a broken syllable's dotted circle): its item is
        // shaped whole.
        bool shapedWhole = false;
        // Whether amongMarks was looked for; the spaces it was shaped with
        // (as WordKey's).
        bool amongMarksKnown = false;
        uint8_t spaces = 0;
    };
    // The word shaped on first use, alone or with a space before or after
    // it; null where HarfBuzz could not shape it.
    WordShape* wordShape(std::u32string_view word, uint32_t script, bool rightToLeft, bool spaceBefore,
                         bool spaceAfter);
    // The word's glyphs in an item with a mark or without; null where
    // they cannot be told apart from the rest of the buffer.
    const WordGlyphs* glyphsOf(WordShape& shape, std::u32string_view word, uint32_t script, bool rightToLeft,
                               bool amongMarks);
    static size_t appendWord(const WordGlyphs& word, size_t at, std::vector<Glyph>& into);
    // The items of words with the spaces beside them (see shapeItem).
    bool shapeWordsInPairs(std::u32string_view text, uint32_t script, bool rightToLeft, bool amongMarks,
                           std::vector<Glyph>& into);
    // The space shaped alone (its glyph and advance), for shapeWordsInPairs,
    // shaped once for each script and direction.
    bool spaceAlone(uint32_t script, bool rightToLeft, Glyph& into);
    struct SpaceShaped {
        uint32_t script = 0;
        bool rightToLeft = false;
        bool shaped = false;
        Glyph glyph;
    };
    std::vector<SpaceShaped> m_spaces;
    // Glyphs [from, from + count) packed, their clusters less 'shift'.
    static void packInto(const std::vector<Glyph>& glyphs, size_t from, size_t count, uint32_t shift,
                         WordGlyphs& into);
    struct WordKey {
        std::u32string word;
        uint32_t script = 0;
        bool rightToLeft = false;
        // The spaces it was shaped with: 1 before it, 2 after it.
        uint8_t spaces = 0;
        bool operator==(const WordKey&) const = default;
    };
    struct WordKeyHash {
        size_t operator()(const WordKey& key) const;
    };
    std::unordered_map<WordKey, WordShape, WordKeyHash> m_words;
    // A look-up key kept to be filled in, so that finding a word kept
    // allocates nothing.
    WordKey m_probe;
    // The scratch glyphs of a word shaped.
    std::vector<Glyph> m_scratch;
    void forgetWords();
    friend class FontShaperWords;
};
