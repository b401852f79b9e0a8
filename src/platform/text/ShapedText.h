#pragma once
// A text shaped once, as Qt shapes it, and kept: the glyphs, advances,
// offsets and clusters HarfBuzz gave each item of it, with HarfBuzz's
// unsafe-to-break flags. An item is a stretch of one script (the script runs
// as Qt itemizes them), one direction (the embedding levels) and one face:
// the font file Qt draws each of its characters from at the font's pixel
// size, after fallback, as Qt's own search picks it. Every width of a part of
// the text, every caret place and every glyph drawn comes from what was kept:
// what is drawn is what was measured. In a text of its own, a part whose
// ends HarfBuzz marks unsafe to break is shaped again at its own (the part
// only, never the whole text).
// A face HarfBuzz is not given (a font with variations, one without tables
// it shapes with) is measured by Qt's layout of each of its items, once; its
// cuts are then all unsafe (a part is measured by Qt) and its glyphs are
// those Qt's layout of the item shows (glyphsOf gives them, placed as they
// were measured).
//
// Characters are numbered from 0; the cut k lies before character k (cut 0
// before the first, cut size() after the last). Widths are in pixels, in the
// 1/64-px steps Qt's shaping gives.
//
// Under the fixed test metrics (TextMetrics::usingFixedMetrics) every
// character is a cluster of its own at 0.5 x the size and nothing is
// shaped; glyphsOf then gives no runs and callers draw the characters.

#include "platform/text/TextMetrics.h"
#include "platform/text/TextScripts.h"

#include <QPointF>
#include <QRawFont>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class ShapedText {
public:
    // What the text's paragraph knows of it, where the text is a part of a
    // paragraph: its embedding levels (one per character; empty: resolved
    // by the bidirectional algorithm over the text alone, as a paragraph of
    // baseLevel's direction) and its script runs (empty: found from the
    // text alone), both over the text's own characters.
    struct Context {
        std::span<const uint8_t> levels;
        uint8_t baseLevel = 0;
        std::span<const TextScripts::Run> scripts;
        // The grapheme boundaries of the characters as their paragraph
        // has them (0 and the count included); empty to find them here.
        std::span<const int32_t> graphemes;
        // Where the characters are a part of a longer text shaped whole
        // (a run's characters shaped again around an edit): that text,
        // with the characters at 'at' in it, whose letters around them
        // choose the faces their characters are drawn from as in it; and
        // the UTF-16 units of its item before the first character (0 where
        // an item starts at it), for the cut Qt makes in a long item.
        std::u32string_view around = {};
        int32_t at = 0;
        int32_t unitsBefore = 0;
    };

    static std::shared_ptr<const ShapedText> shape(const FontSpec& font, std::u32string_view text,
                                                   const Context& context);
    // A text of its own (no paragraph around it); the last few such texts
    // shaped are kept and given again for the same font and characters.
    static std::shared_ptr<const ShapedText> shape(const FontSpec& font, std::u32string_view text);

    int32_t size() const;
    const FontSpec& font() const;
    // The characters shaped, where they are kept: a text of its own, one
    // under the fixed metrics, one Qt measures or shows a character of as
    // nothing. A part of a paragraph drawn from its glyphs alone keeps none
    // (its paragraph holds them): empty then.
    std::u32string_view characters() const;

    // The width of characters [first, end) within the text, as Qt's layout
    // of the whole text gives it: summed from the kept advances (Qt sums a
    // line's part of its paragraph's shaping, never shaping it again). That
    // equals the part shaped alone where both cuts are safe to break and
    // the part alone is itemized as inside. A part of a text of its own
    // (shaped without a paragraph's context) is measured as Qt measures
    // those characters alone: summed where both cuts are safe to break and
    // Qt itemizes it alone as inside, else shaped again (and kept for the
    // next ask of the same part) or, where Qt would itemize it otherwise
    // alone (a common character at its start, say), shaped as a text of
    // its own.
    double width(int32_t first, int32_t end) const;
    // The sum of the kept advances of characters [0, k): no shaping again,
    // for searching where a line ends. A cluster's advance counts at its
    // first character.
    double prefix(int32_t k) const;
    // Whether cut k lies between two clusters (a caret may stand there, a
    // line may end there), and whether HarfBuzz marks it safe to break.
    bool isClusterBoundary(int32_t k) const;
    bool isSafeToBreak(int32_t k) const;
    // Whether the glyphs on each side of cut k are those whatever the text
    // on the other side (HarfBuzz marks the cut neither unsafe to break
    // nor unsafe to concat, or an item starts there); at cut 0, whether the
    // first item's glyphs are those after any text, at size() true.
    bool isSafeToConcat(int32_t k) const;
    // Where Qt cuts an item only because it is long (see kLongestItem in
    // the source): the cuts of a text at those levels (empty: all at one)
    // and in those script runs (empty: found from the text), ascending.
    static std::vector<int32_t> longItemCuts(std::u32string_view text, std::span<const uint8_t> levels,
                                             std::span<const TextScripts::Run> scripts);
    // The UTF-16 units of the item character k stands in before it, in
    // such a text whose long items are cut at 'longCuts' (0 where an item
    // starts at k): Context::unitsBefore of a part shaped from k.
    static int32_t itemUnitsBefore(std::u32string_view text, std::span<const uint8_t> levels,
                                   std::span<const TextScripts::Run> scripts, std::span<const int32_t> longCuts,
                                   int32_t k);
    // Whether an item starts at cut k (the text is shaped apart on each
    // side of it).
    bool startsItem(int32_t k) const;

    // The glyphs of characters [first, end), placed from x = 0 on the
    // baseline (y = 0): one run per face and direction, the runs in the
    // order they are shown, positions in pixels; a right-to-left run's
    // glyphs in the text's order, as Qt keeps and draws them. Empty under
    // the fixed metrics.
    struct GlyphPart {
        QRawFont font;
        std::vector<quint32> glyphs;
        std::vector<QPointF> positions;
        bool rightToLeft = false;
    };
    void glyphsOf(int32_t first, int32_t end, std::vector<GlyphPart>& into) const;

    // Roughly the memory this text keeps.
    size_t bytes() const;
    // Roughly the memory every shaped text of the process keeps now.
    static size_t liveBytes();

    // How many times the fonts on offer have changed (an application font
    // added or removed): what is learnt of Qt's choice of faces holds for
    // one value of it.
    static uint64_t fontSetChanges();
    // Lets go of the words the faces keep shaped (see FontShaper): after a
    // document's layout, which meets most of its words many times.
    static void dropWordShapes();

    ~ShapedText();
    ShapedText(const ShapedText&) = delete;
    ShapedText& operator=(const ShapedText&) = delete;

private:
    ShapedText();
    struct Data;
    std::unique_ptr<Data> d;
};
