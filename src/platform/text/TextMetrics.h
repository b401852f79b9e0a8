#pragma once
// Where text is measured. By default Qt's font metrics; tests can switch to
// fixed metrics whose values do not depend on the fonts of the machine:
//   ascent = round(0.75 x size), height = round(1.25 x size),
//   width  = 0.5 x size for every character.

#include "platform/text/Text.h"

#include <QFont>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct FontSpec {
    QString family;
    double size = 12;  // pixels (points at 72 per inch)
    bool bold = false;
    bool italic = false;

    bool operator==(const FontSpec&) const = default;
    QFont toQFont() const;
};

// Widths of many parts of one text, made in one pass over it. Characters
// are numbered from 1; the cut k lies between characters k and k + 1 (cut 0
// before the first, cut n after the last). prefix[k] adds up the advances of
// the first k characters and the kerning of each neighbouring pair among
// them; joint[k] is the kerning of the pair across cut k (0 at the ends).
// Where exact[first - 1] and exact[last] are set, the width of characters
// first..last is exactly what TextMetrics::width gives for them; elsewhere
// it is a close estimate.
struct TextPrefix {
    std::vector<double> prefix;
    std::vector<float> joint;
    std::vector<uint8_t> exact;

    void clear();
    bool empty() const { return prefix.empty(); }
    // The number of characters measured.
    int32_t size() const { return prefix.empty() ? 0 : static_cast<int32_t>(prefix.size()) - 1; }
    // Whether width(first, last) is exact (1 <= first <= last <= size()).
    bool isExact(int32_t first, int32_t last) const;
    double width(int32_t first, int32_t last) const;
};

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual int ascent(const FontSpec& font) = 0;
    virtual int height(const FontSpec& font) = 0;
    virtual double width(const FontSpec& font, std::u32string_view text) = 0;
    // The widths of the text's parts (see TextPrefix), for measuring many
    // parts of one text without shaping each.
    virtual void measurePrefixes(const FontSpec& font, std::u32string_view text, TextPrefix& into) = 0;

    // The metrics in force for the whole program.
    static TextMetrics& active();
    // Switches the whole program to the fixed metrics (tests) or back.
    static void useFixedMetrics(bool on);
    static bool usingFixedMetrics();
};

class FixedTextMetrics final : public TextMetrics {
public:
    int ascent(const FontSpec& font) override;
    int height(const FontSpec& font) override;
    double width(const FontSpec& font, std::u32string_view text) override;
    void measurePrefixes(const FontSpec& font, std::u32string_view text, TextPrefix& into) override;
};

// Qt's font metrics, with what each face measured kept across calls (see
// TextMetrics.cpp): the faces of a formatted text are set up, and its words
// shaped, once. What the faces keep is bounded by mostBytes; past it the
// faces used longest ago are dropped (and measured anew when asked for).
class QtTextMetrics final : public TextMetrics {
public:
    static constexpr size_t kMostBytes = size_t(64) << 20;
    explicit QtTextMetrics(size_t mostBytes = kMostBytes);
    ~QtTextMetrics() override;
    int ascent(const FontSpec& font) override;
    int height(const FontSpec& font) override;
    double width(const FontSpec& font, std::u32string_view text) override;
    void measurePrefixes(const FontSpec& font, std::u32string_view text, TextPrefix& into) override;

    // The number of faces whose measurements are kept.
    size_t keptFaces() const;

private:
    struct Face;
    class Faces;
    Face& faceOf(const FontSpec& font);
    std::unique_ptr<Faces> m_faces;
};
