#include "platform/text/TextMetrics.h"

#include "platform/text/ShapedText.h"
#include "platform/system/GuiThread.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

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

// The ascent and height of each face asked for, kept: Qt sets up a face's
// metrics per font object made. Widths are no face's own: each text is
// shaped once (ShapedText), as the paragraphs' runs are.
class QtTextMetrics::Faces {
public:
    struct Metrics {
        int ascent = 0;
        int height = 0;
    };
    const Metrics& of(const FontSpec& font)
    {
        // A font added or removed may change the file a family is drawn from.
        if (const uint64_t changes = ShapedText::fontSetChanges(); changes != seenChanges) {
            kept.clear();
            seenChanges = changes;
        }
        const auto found = kept.find(font);
        if (found != kept.end())
            return found->second;
        // A program that runs through thousands of faces keeps a bounded
        // number of them: all are set up again on their next use.
        constexpr size_t mostFaces = 4096;
        if (kept.size() >= mostFaces)
            kept.clear();
        const QFontMetrics whole(font.toQFont());
        return kept.emplace(font, Metrics{whole.ascent(), whole.height()}).first->second;
    }
    size_t size() const { return kept.size(); }

private:
    struct Hash {
        size_t operator()(const FontSpec& f) const
        {
            return qHash(f.family) ^ (std::hash<double>()(f.size) << 2) ^ (f.bold ? 1u : 0u) ^ (f.italic ? 2u : 0u);
        }
    };
    std::unordered_map<FontSpec, Metrics, Hash> kept;
    uint64_t seenChanges = 0;
};

QtTextMetrics::QtTextMetrics() : m_faces(std::make_unique<Faces>()) {}
QtTextMetrics::~QtTextMetrics() = default;

size_t QtTextMetrics::keptFaces() const { return m_faces->size(); }

int QtTextMetrics::ascent(const FontSpec& font)
{
    // The faces take no lock: text is measured on the GUI thread alone.
    GuiThread::check("the text metrics' faces");
    return m_faces->of(font).ascent;
}

int QtTextMetrics::height(const FontSpec& font)
{
    GuiThread::check("the text metrics' faces");
    return m_faces->of(font).height;
}

double QtTextMetrics::width(const FontSpec& font, std::u32string_view text)
{
    if (text.empty())
        return 0.0;
    GuiThread::check("the text metrics' faces");
    return ShapedText::shape(font, text)->width(0, static_cast<int32_t>(text.size()));
}
