#include "platform/TextMetrics.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <cmath>
#include <memory>

QFont FontSpec::toQFont() const
{
    QFont f(family);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    f.setBold(bold);
    f.setItalic(italic);
    f.setKerning(true);
    return f;
}

namespace {
bool s_fixed = false;
}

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

int FixedTextMetrics::ascent(const FontSpec& font) { return static_cast<int>(std::lround(font.size * 0.75)); }
int FixedTextMetrics::height(const FontSpec& font) { return static_cast<int>(std::lround(font.size * 1.25)); }
double FixedTextMetrics::width(const FontSpec& font, std::u32string_view text)
{
    return static_cast<double>(text.size()) * font.size * 0.5;
}

// Building a QFont and its metrics is costly; most calls measure in the
// same face as the call before, so the last one is kept.
struct QtTextMetrics::Cached {
    FontSpec spec;
    QFontMetricsF metricsF;
    QFontMetrics metrics;
};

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
