#pragma once
// Where text is measured. By default Qt's font metrics; tests can switch to
// fixed metrics whose values do not depend on the fonts of the machine:
//   ascent = round(0.75 x size), height = round(1.25 x size),
//   width  = 0.5 x size for every character.

#include "platform/Text.h"

#include <QFont>
#include <QString>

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
    // Each character's advance alone, without kerning or shaping with its
    // neighbours, added up: prefix[k] is the estimated width of the first k
    // characters (prefix gets text.size() + 1 values). Close to width() but
    // not equal to it; a quick guide to where a width is reached.
    virtual void estimatePrefixWidths(const FontSpec& font, std::u32string_view text, std::vector<float>& prefix) = 0;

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
    void estimatePrefixWidths(const FontSpec& font, std::u32string_view text, std::vector<float>& prefix) override;
};

class QtTextMetrics final : public TextMetrics {
public:
    int ascent(const FontSpec& font) override;
    int height(const FontSpec& font) override;
    double width(const FontSpec& font, std::u32string_view text) override;
    void estimatePrefixWidths(const FontSpec& font, std::u32string_view text, std::vector<float>& prefix) override;

private:
    struct Cached;
    struct Advances;
    const Cached& lookup(const FontSpec& font);
    Advances& advancesOf(const FontSpec& font);
};
