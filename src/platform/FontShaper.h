#pragma once
// Which words and pairs of one face (a font at one pixel size) shape as their
// characters' advances and the kerning of each neighbouring pair, told by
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

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct hb_buffer_t;
struct hb_font_t;

class FontShaper {
public:
    // The tables of one font file (as Qt reads them), shared by every size
    // of it.
    class FontFile;

    // The font file Qt takes for 'font' (its family, weight and style:
    // every size of a family and style takes the same file); null when the
    // font has no tables to shape with (a Type 1 font, say).
    static std::shared_ptr<FontFile> fileOf(const QFont& font);

    // Shapes with the file's font at a whole pixel size (at least 1).
    FontShaper(std::shared_ptr<FontFile> file, int pixelSize);
    ~FontShaper();
    FontShaper(const FontShaper&) = delete;
    FontShaper& operator=(const FontShaper&) = delete;

    // Whether the word, shaped on its own as Qt shapes it, is exactly its
    // characters' advances and the kerning of its pairs (each pair shaped on
    // its own) added up.
    bool isAdditive(std::u32string_view word);
    // Whether the two characters, shaped together, are exactly their two
    // advances.
    bool hasNoKerning(char32_t a, char32_t b);

    // Roughly the memory this size keeps (the file's tables not included).
    size_t bytes() const;
    // Roughly the memory a font file keeps: its tables and HarfBuzz's own.
    static size_t bytesOf(const FontFile& file);

private:
    // What shaping a pair alone told: the kerning of its first glyph in
    // the shaper's units, or kNotPlain.
    static constexpr int32_t kNotPlain = INT32_MIN;
    int32_t pairKerning(char32_t a, char32_t b);
    // Shapes text (whose characters are all usable) and writes, for each
    // glyph, its advance less its own; false unless the result is one own
    // glyph per character, in order, without offsets.
    bool shapePlain(std::u32string_view text, int32_t* adjustments);

    std::shared_ptr<FontFile> m_file;
    hb_font_t* m_font = nullptr;
    hb_buffer_t* m_buffer = nullptr;
    // The pairs shaped so far, in open addressing: key (a << 32 | b) + 1
    // (0 marks a free slot), and its pairKerning.
    struct Pair {
        uint64_t key = 0;
        int32_t kerning = 0;
    };
    std::vector<Pair> m_pairs;
    size_t m_pairCount = 0;
};
