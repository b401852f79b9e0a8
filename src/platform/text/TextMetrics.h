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

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual int ascent(const FontSpec& font) = 0;
    virtual int height(const FontSpec& font) = 0;
    virtual double width(const FontSpec& font, std::u32string_view text) = 0;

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
};

// Qt's font metrics: the ascent and height of each face kept across calls;
// the width of a text that of the text shaped once, as Qt shapes it (see
// ShapedText), which is how the paragraphs' runs are measured too.
class QtTextMetrics final : public TextMetrics {
public:
    QtTextMetrics();
    ~QtTextMetrics() override;
    int ascent(const FontSpec& font) override;
    int height(const FontSpec& font) override;
    double width(const FontSpec& font, std::u32string_view text) override;

    // The number of faces whose ascent and height are kept.
    size_t keptFaces() const;

private:
    class Faces;
    std::unique_ptr<Faces> m_faces;
};
