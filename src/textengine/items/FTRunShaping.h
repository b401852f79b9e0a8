#pragma once
// The shaping of a style run's characters: one text shaped once
// (ShapedText), or, after edits, parts of the shapings made before and the
// characters around each edit shaped again, joined where HarfBuzz marked the
// text safe to break (so that the parts give the very glyphs and widths of
// the whole shaped again). Characters are numbered from 0, cuts as in
// ShapedText.

#include "platform/text/ShapedText.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class Graphics;

class FTRunShaping {
public:
    // The whole text shaped once.
    explicit FTRunShaping(std::shared_ptr<const ShapedText> whole);

    // The shaping of a text that is this one's text with characters
    // [kept, size() - keptAtEnd) replaced by 'inserted' others, where the
    // text after the edit (its characters, levels, script runs) differs
    // from this one's only there and within 'alsoAround' (stretches
    // [first, end) of the text after the edit that are shaped again too:
    // characters whose level or script changed, places where Qt's cut of
    // a long item moved). Each stretch is shaped again by 'shape' (its
    // first and end character in the new text) between two cuts at least
    // 'margin' characters from it where the glyphs on each side are those
    // whatever the other side holds: HarfBuzz marks the cut neither unsafe
    // to break nor unsafe to concat, in the shaping kept and in the one
    // made (shaped a few characters past its end to tell), or an item
    // starts there. The rest is kept: every glyph is that of the new text
    // shaped whole. Null where no such cuts lie in reach, or where the
    // parts would be too many: the caller shapes the whole text.
    using PartShaper = std::function<std::shared_ptr<const ShapedText>(int32_t first, int32_t end)>;
    struct Stretch {
        int32_t first = 0;
        int32_t end = 0;
    };
    // 'characters': the characters this shaping was made of (its parts keep
    // none of their own where their glyphs tell all).
    std::shared_ptr<const FTRunShaping> edited(std::u32string_view characters, int32_t kept, int32_t keptAtEnd,
                                               int32_t inserted, const PartShaper& shape,
                                               std::span<const Stretch> alsoAround = {}) const;

    int32_t size() const { return total; }
    const FontSpec& font() const { return parts.front().text->font(); }
    // As ShapedText's, over the parts.
    double width(int32_t first, int32_t end) const;
    double prefix(int32_t k) const;
    bool isClusterBoundary(int32_t k) const;
    // Draws characters [first, end) from x on the baseline; the parts of a
    // text read right to left from the right.
    void draw(Graphics& g, int32_t first, int32_t end, double x, double baseline, bool rightToLeft) const;
    size_t partCount() const { return parts.size(); }

private:
    FTRunShaping() = default;
    // Characters [from, to) of 'text' standing at 'at' in the whole.
    struct Part {
        std::shared_ptr<const ShapedText> text;
        int32_t from = 0;
        int32_t to = 0;
        int32_t at = 0;
        // The summed advances of the parts before it.
        double before = 0;
        int32_t end() const { return at + to - from; }
    };
    // The part holding character k (the last part for k = size()).
    size_t partOf(int32_t k) const;
    // Whether the cut at k (inside part p, or between two parts) may join
    // two shapings, and whether an item starts there.
    bool safeCut(const Part& p, int32_t k) const;
    bool startsItem(int32_t k) const;
    void add(const Part& part);
    std::vector<Part> parts;
    int32_t total = 0;
};
