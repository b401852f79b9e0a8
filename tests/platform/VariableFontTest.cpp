// A variable font's instances measured as Qt draws them. Qt takes a named
// instance (Bold, say) of a variable font only from the machine's font set
// (an application font has none), so this program of its own adds a
// variable font made from Liberation Sans to fontconfig's font set before
// Qt lists the fonts: the instances' kerning differs, and every part of a
// text the program's metrics call exact is as wide as Qt shapes it, at
// Regular and at Bold.

#include "MadeFonts.h"
#include "QtShaped.h"
#include "platform/text/TextMetrics.h"

#include <QApplication>
#include <QFontDatabase>
#include <QRawFont>
#include <QTemporaryDir>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const QString kFamily = QStringLiteral("Velorin Variable Kerning");

// Every part of the text from a word's start to a word's end, against Qt's
// shaping; answers how many were checked.
int checkWordParts(const FontSpec& asked, const std::u32string& text, const std::string& name)
{
    QtTextMetrics metrics;
    const QFontMetricsF qt(asked.toQFont());
    std::vector<int32_t> starts;
    std::vector<int32_t> ends;
    const auto n = static_cast<int32_t>(text.size());
    for (int32_t k = 1; k <= n; ++k) {
        if (text[size_t(k - 1)] == U' ')
            continue;
        if (k == 1 || text[size_t(k - 2)] == U' ')
            starts.push_back(k);
        if (k == n || text[size_t(k)] == U' ')
            ends.push_back(k);
    }
    int checked = 0;
    for (const int32_t first : starts)
        for (const int32_t last : ends) {
            if (last < first)
                continue;
            ++checked;
            const auto part = std::u32string_view(text).substr(size_t(first - 1), size_t(last - first + 1));
            EXPECT_EQ(metrics.width(asked, part), qt.horizontalAdvance(qstringOf(part)))
                << name << " \"" << utf8Of(part) << "\"";
        }
    return checked;
}

} // namespace

TEST(VariableFontTest, RegularAndBoldMeasureAsQtDrawsThem)
{
    ASSERT_TRUE(QFontDatabase::families().contains(kFamily)) << "the made font is not in the font set";
    const std::u32string text =
        U"hello small world of mixed words, then Va Vase Valve aVa VaVa Java Vamp Vat Vault Vast Vandal Vacant Vague Vain VaVaVa "
        U"Va. LAVA Lava Nova Viva Vaster Oval Rival Vaults Valid";
    double regularKerning = 0.0;
    for (const int pixels : {16, 64}) {
        for (const bool bold : {false, true}) {
            const FontSpec asked{kFamily, double(pixels), bold, false};
            const QFont font = asked.toQFont();
            const std::string name = std::string(bold ? "Bold " : "Regular ") + std::to_string(pixels) + "px";
            // Qt takes the named instance, whose kerning of V and a is the
            // instance's own.
            EXPECT_EQ(QRawFont::fromFont(font).styleName(), bold ? QStringLiteral("Bold") : QStringLiteral("Regular"))
                << name;
            QtShaped shaped(font);
            const double kerning = shaped.kerning(U'V', U'a');
            if (!bold) {
                EXPECT_EQ(kerning, 0.0) << name;
                regularKerning = kerning;
            } else {
                EXPECT_LT(kerning, regularKerning - 1.0) << name;
            }
            EXPECT_GT(checkWordParts(asked, text, name), 0) << name;
        }
    }
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"))
        qputenv("FONTCONFIG_FILE", VELORIN_TEST_FONTS_CONF);
    QApplication app(argc, argv);
    // The made font as a file in fontconfig's own font set (with its named
    // instances), before Qt lists the fonts.
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/VelorinVariableKerning.ttf");
    QFile file(path);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(MadeFonts::variableKerning(kFamily)) <= 0)
        return 2;
    file.close();
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.toUtf8().constData())))
        return 2;
    return RUN_ALL_TESTS();
}
