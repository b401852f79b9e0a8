#pragma once
// Which words and pairs of one face (a font at one pixel size) shape as their
// characters' advances and the kerning of each neighbouring pair, and what
// kerning a pair gets, told by
// shaping them with HarfBuzz: the shaper Qt itself uses, on the same font
// tables, with the same features, direction, script, language and scale as
// Qt's shaping. A word is additive when it shapes to one glyph per character,
// each the character's own glyph, in order, with no offsets, and each glyph's
// advance is its own advance plus the kerning its pair (it and the next
// character) gets when the pair is shaped alone. The font's tables are read
// by HarfBuzz, never by this class; answers err on the safe side ("not
// additive", "may be kerned") wherever a character, a font or a result is
// one this class does not follow, so that the caller asks Qt.

#include <QFont>
#include <QRawFont>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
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
    // The tables of the font file Qt takes for 'font', also for a font with
    // variations (whose lookups, not the values they give, are those of
    // every instance): for measuredApartInLatin and the like, never for
    // shaping a size; null where HarfBuzz cannot use them.
    static std::shared_ptr<FontFile> tablesOf(const QFont& font);

    // Whether, in Latin and common text of the font Qt takes for 'font'
    // ('file' being its fileOf), a plain space between words ends every
    // effect of shaping: the text shapes as its words and the pairs around
    // each space shaped apart. So it does where no substitution touches the
    // space, no positioning takes it as context, and the space's own kerned
    // pairs, shaped with the characters around them, give each glyph the
    // same kerning as alone; with no file, where the font has no tables of
    // shaping at all (Qt kerns such a font pair by pair), or where HarfBuzz
    // tells so of every script answered for (a font with variations).
    // Where it does not (or HarfBuzz cannot tell), Qt measures the font's
    // text. spacesEndEffectsIn tells the same of text in the script of
    // 'letter'.
    static bool spacesEndEffects(const QFont& font, FontFile* file);
    static bool spacesEndEffectsIn(FontFile& file, char32_t letter);
    // Whether a text of Latin holding the character, in the file's font,
    // is to be measured by Qt alone: the character is common (a space,
    // digit or punctuation mark) and may shape otherwise in Latin text,
    // where Qt shapes it with the words around it, than alone, where it is
    // common text; or it is among the first 256 and its glyph a mark with
    // an advance, which shaping takes away (in each pair around it, were
    // the pairs added up). Told once per file.
    static bool measuredApartInLatin(FontFile& file, char32_t c);
    // The pairs of common characters (neither of them measured apart) that
    // may shape otherwise in Latin text than alone, as "11" kerned in
    // Latin text and not in common text: a text of Latin holding one is
    // measured by Qt alone. At most kMostApartPairs (beyond that, their
    // characters are measured apart).
    static constexpr size_t kMostApartPairs = 16;
    static std::vector<std::pair<char32_t, char32_t>> pairsApartInLatin(FontFile& file);
    // Whether the text, in the script of 'letter', holds a common character
    // or a pair of them that may shape otherwise in that script than alone
    // (as the two above tell of Latin): Qt then measures the text.
    static bool holdsApartIn(FontFile& file, char32_t letter, std::u32string_view text);

    // The scripts whose shaping in the file no lookup can touch the
    // character in (of Qt's features, kerning included): one bit each of
    // common text, Latin, Han, Hiragana, Katakana and Hangul, in that
    // order. Such a character, alone or among others so told, is its own
    // glyph at its own advance. 'own' is set to the bit of the character's
    // script (0 for a common character, kOtherScript for another script or
    // a character the file does not map as Qt does), and 'kernedOnly' to
    // the bits of the scripts in which no lookup can touch it but one
    // kerning a pair (see spacesEndEffects).
    static constexpr uint8_t kOtherScript = 0x80;
    static uint8_t untouchedScripts(FontFile& file, char32_t c, uint8_t& own, uint8_t& kernedOnly);

    // The largest pixel size shaped here: no surface the engine draws on
    // is larger (a font size beyond it is measured by Qt alone).
    static constexpr int kLargestPixelSize = 16384;

    // Shapes with the file's font at a whole pixel size (from 1 to
    // kLargestPixelSize; others are taken as the nearest of those).
    FontShaper(std::shared_ptr<FontFile> file, int pixelSize);
    ~FontShaper();
    FontShaper(const FontShaper&) = delete;
    FontShaper& operator=(const FontShaper&) = delete;

    // What shaping the two characters together tells: the kerning of the
    // first, in 64ths of a pixel (the second gets none), where the pair
    // shapes as its two own glyphs with nothing but that kerning; kNotPlain
    // otherwise.
    static constexpr int32_t kNotPlain = INT32_MIN;
    int32_t kerning(char32_t a, char32_t b);
    // Whether the two characters, shaped together, are exactly their two
    // advances.
    bool hasNoKerning(char32_t a, char32_t b) { return kerning(a, b) == 0; }

    // Whether the word, shaped on its own as Qt shapes it, is exactly its
    // characters' advances and the kerning of its pairs (each pair shaped on
    // its own) added up. 'kernings' holds kerning() of each of its pairs in
    // turn (one fewer than the word has characters), as the caller keeps
    // them; without it they are shaped here.
    bool isAdditive(std::u32string_view word, const int32_t* kernings);
    bool isAdditive(std::u32string_view word);

    // The widths of the text's first characters, shaped whole as a line of
    // it is shaped (its script, left to right): prefix[k] for the first k,
    // a cluster's width counted at its first character. An estimate of
    // what Qt gives a part of it (which Qt shapes alone); false where the
    // text is of two scripts or of a right-to-left one.
    bool shapedPrefixes(std::u32string_view text, std::vector<double>& prefix);

    // One glyph of a text shaped as Qt shapes an item: its glyph, the
    // character it starts from (its cluster, counted from the text's start),
    // its advance and offsets in 64ths of a pixel (y downwards), and whether
    // HarfBuzz marks its cluster unsafe to break.
    struct Glyph {
        uint32_t glyph = 0;
        uint32_t cluster = 0;
        int32_t advance = 0;
        int32_t xOffset = 0;
        int32_t yOffset = 0;
        bool unsafeToBreak = false;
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
    bool shapeItem(std::u32string_view text, uint32_t script, bool rightToLeft, std::vector<Glyph>& into);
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
    // Shapes text (whose characters are all usable) and writes, for each
    // glyph, its advance less its own; false unless the result is one own
    // glyph per character, in order, without offsets.
    bool shapePlain(std::u32string_view text, int32_t* adjustments);
    // Whether a character beyond the first 256 shaped alone is its own
    // glyph at its own advance (each asked once).
    bool plainAlone(char32_t c);

    // HarfBuzz's font at this size with Qt's advances (see
    // takeAdvancesFrom), and those advances, in 64ths, each asked of Qt once
    // (kUnknownAdvance until then), in pages of glyphs made as glyphs of
    // them are met (a font of tens of thousands of glyphs uses a few).
    static int32_t qtAdvanceOf(FontShaper& shaper, uint32_t glyph);
    static constexpr int32_t kUnknownAdvance = INT32_MIN;

    std::shared_ptr<FontFile> m_file;
    hb_font_t* m_font = nullptr;
    std::unordered_map<char32_t, bool> m_alone;
    hb_font_t* m_qtFont = nullptr;
    QRawFont m_raw;
    static constexpr size_t kAdvancePage = 256;
    std::vector<std::unique_ptr<std::array<int32_t, kAdvancePage>>> m_qtAdvances;
    // The glyphs' outline points, for the anchors that name them, and
    // FreeType's flags Qt loads them with.
    std::unique_ptr<shapedoutline::GlyphPoints> m_points;
    int32_t m_loadFlags = 0;
};
