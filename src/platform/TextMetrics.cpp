/*
 * Measures text in one of two ways, picked by a program-wide switch: plain arithmetic on the font
 * size, or Qt's font metrics. The Qt side turns a FontSpec into a QFont and keeps the results in
 * two static caches, one holding the last face for ascent, height and width, the other holding
 * single-character advances for prefix estimates. Neither cache has a lock, so calls must not
 * overlap between threads.
 */
#include "platform/TextMetrics.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <cmath>
#include <memory>
#include <unordered_map>

QFont FontSpec::toQFont() const
{
    QFont f(family);
    // QFont needs a pixel size above zero, so 0.3, which rounds to 0, becomes 1; 12.4 becomes 12.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    f.setBold(bold);
    f.setItalic(italic);
    f.setKerning(true);
    return f;
}

namespace {
bool s_fixed = false;
}

// The switch is read on each call, so a reference obtained before useFixedMetrics() keeps
// measuring the old way.
TextMetrics& TextMetrics::active()
{
    static FixedTextMetrics fixedMetrics;
    static QtTextMetrics qtMetrics;
    if (s_fixed)
        return fixedMetrics;
    return qtMetrics;
}

void TextMetrics::useFixedMetrics(bool on) { s_fixed = on; }
bool TextMetrics::usingFixedMetrics() { return s_fixed; }

// Halves round away from zero: size 10 gives ascent 8 (from 7.5) and height 13 (from 12.5).
int FixedTextMetrics::ascent(const FontSpec& font) { return static_cast<int>(std::lround(font.size * 0.75)); }
int FixedTextMetrics::height(const FontSpec& font) { return static_cast<int>(std::lround(font.size * 1.25)); }
double FixedTextMetrics::width(const FontSpec& font, std::u32string_view text)
{
    return static_cast<double>(text.size()) * font.size * 0.5;
}

void FixedTextMetrics::estimatePrefixWidths(const FontSpec& font, std::u32string_view text, std::vector<float>& prefix)
{
    prefix.resize(text.size() + 1);
    for (size_t k = 0; k <= text.size(); ++k)
        prefix[k] = static_cast<float>(static_cast<double>(k) * font.size * 0.5);
}

// Building a QFont and its metrics is costly; most calls measure in the
// same face as the call before, so the last one is kept.
struct QtTextMetrics::Cached {
    FontSpec spec;
    QFontMetricsF metricsF;
    QFontMetrics metrics;
};

// The reference holds only until a lookup of a different face, which destroys the entry.
const QtTextMetrics::Cached& QtTextMetrics::lookup(const FontSpec& font)
{
    static std::unique_ptr<Cached> last;
    if (!last || !(last->spec == font)) {
        const QFont f = font.toQFont();
        last = std::make_unique<Cached>(Cached{font, QFontMetricsF(f), QFontMetrics(f)});
    }
    return *last;
}

int QtTextMetrics::ascent(const FontSpec& font) { return lookup(font).metrics.ascent(); }
int QtTextMetrics::height(const FontSpec& font) { return lookup(font).metrics.height(); }
double QtTextMetrics::width(const FontSpec& font, std::u32string_view text)
{
    if (text.empty())
        return 0.0;
    return lookup(font).metricsF.horizontalAdvance(TextUtil::toQString(text));
}

// Advances of single characters per face: the first 256 in a table, the
// others in a map, each asked of Qt once.
struct QtTextMetrics::Advances {
    FontSpec spec;
    QFontMetricsF metrics;
    // -1 marks an advance not yet asked for; a measured zero counts as known.
    std::vector<float> latin = std::vector<float>(256, -1.0f);
    std::unordered_map<char32_t, float> others;

    float of(char32_t c)
    {
        if (c < 256) {
            float& a = latin[c];
            if (a < 0)
                a = static_cast<float>(metrics.horizontalAdvance(QChar(static_cast<char16_t>(c))));
            return a;
        }
        const auto found = others.find(c);
        if (found != others.end())
            return found->second;
        // A character above 0xFFFF does not fit one QChar, so it goes through a string, as a
        // surrogate pair.
        const char32_t one[1] = {c};
        const float a = static_cast<float>(metrics.horizontalAdvance(QString::fromUcs4(one, 1)));
        others.emplace(c, a);
        return a;
    }
};

QtTextMetrics::Advances& QtTextMetrics::advancesOf(const FontSpec& font)
{
    // A few faces are in use at a time (regular, bold, a larger heading).
    static std::vector<std::unique_ptr<Advances>> faces;
    for (auto& face : faces)
        if (face->spec == font)
            return *face;
    // At 16 faces the one added first goes, however recently it was used; references to the others
    // stay valid, as each is held by pointer.
    if (faces.size() >= 16)
        faces.erase(faces.begin());
    faces.push_back(std::make_unique<Advances>(Advances{font, QFontMetricsF(font.toQFont())}));
    return *faces.back();
}

void QtTextMetrics::estimatePrefixWidths(const FontSpec& font, std::u32string_view text, std::vector<float>& prefix)
{
    Advances& advances = advancesOf(font);
    // One value more than the characters, so empty text still gives prefix[0] = 0.
    prefix.resize(text.size() + 1);
    float x = 0;
    prefix[0] = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        x += advances.of(text[k]);
        prefix[k + 1] = x;
    }
}
