// Text drawn from a fallback font (Han among Latin words): the shaping
// finds the font each character is drawn from, and every width must still
// be Qt's.

#include "common/ScriptFonts.h"
#include "platform/text/TextMetrics.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

double qtWidth(const QFontMetricsF& qt, const std::u32string& text)
{
    return qt.horizontalAdvance(QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())));
}

std::string describe(const FontSpec& font, const std::u32string& text, size_t first, size_t last)
{
    return font.family.toStdString() + " " + std::to_string(font.size) + (font.bold ? " bold" : "")
           + (font.italic ? " italic" : "") + " [" + std::to_string(first) + ".." + std::to_string(last) + "] of \""
           + QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())).toStdString() + "\"";
}

} // namespace

TEST(FallbackTextMetricsTest, EveryPartIsAsQtMeasuresIt)
{
    // Runs of ideographs, spaces and Latin letters that kern (A, T, Y) after
    // Han, a Chinese full stop, kana and Hangul (also in the fallback font).
    // Every part of each text is measured and compared with Qt.
    ScriptFontsScope fonts;
    if (!fonts.complete())
        GTEST_SKIP() << "the fonts of text beyond Latin are not installed";
    const std::vector<std::u32string> texts = {
        U"\u7684\u4E00\u662F\u4E0D\u4E86\u4EBA\u6211\u5728\u6709\u4ED6\u8FD9\u4E2D\u5927\u6765",
        U"Words \u4F60\u597D\u4E16\u754C and AV \u5B66\u5BF9\u3002To be",
        U"\u4E2D A\u6587 T\u5B57 Y \u8FD8 \u53D1\u6210",
        U"\u3053\u3093\u306B\u3061\u306F\u4E16\u754C \uD55C\uAD6D\u8A9E words",
    };
    const std::vector<FontSpec> faces = {
        {QStringLiteral("Liberation Sans"), 64, false, false},
        {QStringLiteral("Liberation Sans"), 17, true, false},
        {QStringLiteral("Liberation Serif"), 23, false, true},
    };
    for (const FontSpec& face : faces) {
        QtTextMetrics metrics;
        const QFontMetricsF qt(face.toQFont());
        for (const std::u32string& text : texts) {
            const size_t n = text.size();
            for (size_t first = 1; first <= n; ++first) {
                for (size_t last = first; last <= n; ++last) {
                    const std::u32string part = text.substr(first - 1, last - first + 1);
                    const double shaped = qtWidth(qt, part);
                    ASSERT_EQ(metrics.width(face, part), shaped) << describe(face, text, first, last);
                }
            }
        }
    }
}
