// A text shaped once and kept, against Qt: the width of real words of each
// script and of their parts (cut where HarfBuzz marks it safe to break and
// where it marks it unsafe) equal Qt's width of the same characters, the
// glyphs drawn are those Qt draws, and a caret never stands inside a
// cluster. A program of its own: its font set adds the script faces the
// program's packages install to the tests' own.

#include "MadeFonts.h"
#include "QtShaped.h"

#include "platform/draw/Graphics.h"
#include "platform/text/BidiOrder.h"
#include "platform/text/ShapedText.h"
#include "platform/text/TextScripts.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <QGlyphRun>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<std::u32string> wordsOf(const char* script, size_t most)
{
    QFile file(QStringLiteral(VELORIN_TEST_DATA_DIR "/shaping/%1.txt").arg(QLatin1String(script)));
    std::vector<std::u32string> words;
    if (!file.open(QIODevice::ReadOnly))
        return words;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        words.push_back(line.toStdU32String());
        if (words.size() >= most)
            break;
    }
    return words;
}

FontSpec fontOf(const char* family, double size)
{
    FontSpec font;
    font.family = QString::fromLatin1(family);
    font.size = size;
    return font;
}

// Whether the family is on offer (else the script's case is not run).
bool offered(const char* family) { return QFontDatabase::hasFamily(QString::fromLatin1(family)); }

struct ScriptCase {
    const char* script;
    const char* family;
};

// Each script in a face of its own, and in a Latin face whose fallbacks
// draw it.
const ScriptCase kScripts[] = {
    {"latin", "DejaVu Sans"},          {"latin", "Liberation Serif"},     {"vietnamese", "Liberation Sans"},
    {"greek", "DejaVu Serif"},         {"russian", "Noto Sans"},          {"hebrew", "Noto Sans Hebrew"},
    {"hebrew", "DejaVu Sans"},         {"arabic", "Noto Naskh Arabic"},   {"arabic", "DejaVu Sans"},
    {"persian", "Noto Sans Arabic"},   {"urdu", "Noto Nastaliq Urdu"},    {"urdu", "DejaVu Sans"},
    {"hindi", "Noto Sans Devanagari"}, {"hindi", "DejaVu Sans"},          {"bengali", "Noto Sans Bengali"},
    {"tamil", "Noto Sans Tamil"},      {"thai", "Noto Sans Thai"},        {"thai", "DejaVu Sans"},
    {"chinese", "Noto Sans CJK SC"},   {"chinese", "DejaVu Sans"},        {"japanese", "Noto Sans CJK JP"},
    {"korean", "Noto Sans CJK KR"},    {"ethiopic", "Noto Sans Ethiopic"}, {"ethiopic", "DejaVu Sans"},
};
const double kSizes[] = {12, 16, 28, 64};

class ShapedTextScripts : public ::testing::TestWithParam<ScriptCase> {};

// Whole words, and each word cut at every place a caret may stand: the
// widths as Qt measures the same characters.
TEST_P(ShapedTextScripts, WidthsAreQtsWidths)
{
    const ScriptCase& c = GetParam();
    if (!offered(c.family))
        GTEST_SKIP() << c.family << " is not installed";
    const std::vector<std::u32string> words = wordsOf(c.script, 300);
    ASSERT_FALSE(words.empty());
    for (const double size : kSizes) {
        const FontSpec font = fontOf(c.family, size);
        QtShaped qt(font.toQFont());
        int safeCuts = 0;
        int unsafeCuts = 0;
        for (const std::u32string& word : words) {
            const auto shaped = ShapedText::shape(font, word);
            const auto n = static_cast<int32_t>(word.size());
            ASSERT_EQ(shaped->width(0, n), qt.width(word)) << utf8Of(word) << " at " << size;
            for (int32_t k = 1; k < n; ++k) {
                if (!shaped->isClusterBoundary(k))
                    continue;
                (shaped->isSafeToBreak(k) ? safeCuts : unsafeCuts)++;
                const std::u32string_view view(word);
                EXPECT_EQ(shaped->width(0, k), qt.width(view.substr(0, static_cast<size_t>(k))))
                    << utf8Of(word) << " before " << k << " at " << size;
                EXPECT_EQ(shaped->width(k, n), qt.width(view.substr(static_cast<size_t>(k))))
                    << utf8Of(word) << " after " << k << " at " << size;
            }
        }
        EXPECT_GT(safeCuts, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ShapedTextScripts, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) {
                             std::string name = std::string(info.param.script) + "_" + info.param.family;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// A paragraph of many scripts shaped with its paragraph's levels and script
// runs measures as Qt's layout of the paragraph: its whole width, and (left
// to right) the place of each cut a line may end at, summed from what was
// kept.
TEST(ShapedText, AParagraphOfManyScriptsMeasuresAsQtLaysItOut)
{
    struct Case {
        const char32_t* text;
        bool rightToLeft;
    };
    const Case cases[] = {
        {U"Velorin 3.2 — 日本語のテキスト, प्रतिस्थापित संस्करण (v2) and Ελληνικά!", false},
        {U"Show ready: ภาษาไทย ที่ทำงาน, 한국어 텍스트 and ქართული.", false},
        {U"مرحبا بالعالم 42, שלום (Velorin) و معلومات تک رسائی.", true},
    };
    for (const double size : {16.0, 28.0}) {
        const FontSpec font = fontOf("DejaVu Sans", size);
        for (const Case& c : cases) {
            const std::u32string_view text = c.text;
            const std::vector<uint8_t> levels = BidiOrder::paragraphLevels(text, c.rightToLeft);
            const std::vector<TextScripts::Run> scripts = TextScripts::runs(text);
            ShapedText::Context context;
            context.levels = levels;
            context.baseLevel = c.rightToLeft ? 1 : 0;
            context.scripts = scripts;
            const auto shaped = ShapedText::shape(font, text, context);
            QTextLayout layout(qstringOf(text), font.toQFont());
            QTextOption option;
            option.setTextDirection(c.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            layout.endLayout();
            const auto n = static_cast<int32_t>(text.size());
            EXPECT_EQ(shaped->width(0, n), line.horizontalAdvance()) << utf8Of(text) << " at " << size;
            if (c.rightToLeft)
                continue;
            int units = 0;
            for (int32_t k = 0; k < n; ++k) {
                if (shaped->isSafeToBreak(k) && shaped->isClusterBoundary(k)) {
                    EXPECT_EQ(shaped->prefix(k), line.cursorToX(units)) << utf8Of(text) << " at " << k;
                }
                units += text[static_cast<size_t>(k)] >= 0x10000 ? 2 : 1;
            }
        }
    }
}

// The glyphs drawn from what was kept are those Qt draws for the same
// characters, underlined as Qt underlines them: the two images agree but
// for a few pixels' edges.
TEST(ShapedText, DrawsTheGlyphsQtDraws)
{
    struct Case {
        const char* family;
        const char32_t* text;
    };
    const Case cases[] = {
        {"DejaVu Sans", U"Wavy AVATAR office"},
        {"Noto Naskh Arabic", U"الإجراء بإنهاء وضع"},
        {"Noto Nastaliq Urdu", U"معلومات تک رسائی"},
        {"Noto Sans Devanagari", U"प्रतिस्थापित संस्करण"},
        {"Noto Sans CJK SC", U"迈蒂利文古代字母"},
    };
    // The whole text, and the part from its first word's end on (a part
    // drawn from the glyphs of a text shaped whole), plain and underlined.
    for (const bool underline : {false, true})
    for (const bool part : {false, true})
    for (const Case& c : cases) {
        if (!offered(c.family))
            continue;
        const FontSpec font = fontOf(c.family, 28);
        const std::u32string text = c.text;
        const auto shaped = ShapedText::shape(font, text);
        // (Han, written without spaces: from its middle on.)
        const size_t space = text.find(U' ');
        const auto first = static_cast<int32_t>(!part ? 0 : space != std::u32string::npos ? space : text.size() / 2);
        const std::u32string_view drawn = std::u32string_view(text).substr(static_cast<size_t>(first));
        QImage ours(600, 80, QImage::Format_ARGB32_Premultiplied);
        QImage theirs(ours.size(), ours.format());
        ours.fill(Qt::white);
        theirs.fill(Qt::white);
        {
            Graphics g(&ours);
            g.setTextFont(font.family);
            g.setTextSize(font.size);
            g.setUnderline(underline);
            g.drawShaped(*shaped, first, shaped->size(), 10, 50);
        }
        {
            QPainter p(&theirs);
            QFont qfont = font.toQFont();
            qfont.setUnderline(underline);
            p.setFont(qfont);
            p.setPen(Qt::black);
            p.drawText(QPointF(10, 50), qstringOf(drawn));
        }
        int differing = 0;
        int inked = 0;
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x) {
                const int a = qGray(ours.pixel(x, y));
                const int b = qGray(theirs.pixel(x, y));
                inked += b < 128 ? 1 : 0;
                differing += std::abs(a - b) > 64 ? 1 : 0;
            }
        EXPECT_GT(inked, 100) << c.family;
        EXPECT_LE(differing, inked / 50) << c.family << ": " << differing << " of " << inked;

    }
}

// Emoji asked for in colour (U+FE0F) in Noto Color Emoji, the font's own
// face: drawn from it in colour where Qt draws them so (a plain face that
// has the character and the selector does not take them over), and each
// emoji of the line where Qt puts it.
TEST(ShapedText, EmojiAskedForInColourAreDrawnInColour)
{
    if (!offered("Noto Color Emoji"))
        GTEST_SKIP() << "Noto Color Emoji is not on offer";
    const FontSpec font = fontOf("Noto Color Emoji", 48);
    const std::u32string text = U"\u2764\ufe0f \u263a\ufe0f \u2600\ufe0f \u26a0\ufe0f \u2764 \u270c\U0001f3fd 1\ufe0f\u20e3";
    const auto shaped = ShapedText::shape(font, text);
    QTextLayout layout(qstringOf(text), font.toQFont());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    EXPECT_EQ(shaped->width(0, shaped->size()), line.naturalTextWidth());
    QImage ours(800, 80, QImage::Format_ARGB32_Premultiplied);
    QImage theirs(ours.size(), ours.format());
    ours.fill(Qt::white);
    theirs.fill(Qt::white);
    {
        Graphics g(&ours);
        g.setTextFont(font.family);
        g.setTextSize(font.size);
        g.drawShaped(*shaped, 0, shaped->size(), 10, 60);
    }
    {
        QPainter p(&theirs);
        p.setFont(font.toQFont());
        p.setPen(Qt::black);
        p.drawText(QPointF(10, 60), qstringOf(text));
    }
    // Pixels of colour (not grey), and those of colour in both images.
    int coloured = 0;
    int both = 0;
    const auto colourful = [](QRgb c) {
        return std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) > 80;
    };
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            const bool theirsColoured = colourful(theirs.pixel(x, y));
            coloured += theirsColoured ? 1 : 0;
            both += theirsColoured && colourful(ours.pixel(x, y)) ? 1 : 0;
        }
    EXPECT_GT(coloured, 2000);
    EXPECT_GE(both, coloured * 9 / 10) << both << " of " << coloured;
}

// Where a caret may stand: never inside what Qt takes as one (a cluster
// of a consonant and its marks and of the glyphs they form).
TEST(ShapedText, CaretsNeverStandInsideAQtCluster)
{
    struct Case {
        const char* family;
        const char32_t* text;
    };
    const Case cases[] = {
        {"Noto Sans Myanmar", U"မြန်မာဘာသာ စကား ကျွန်ုပ်"},
        {"Noto Sans Khmer", U"ភាសាខ្មែរ ស្រុក ព្រះរាជាណាចក្រ"},
        {"Noto Sans Thai", U"แผ่นงาน เลือกชื่อช่วงไม่ถูกต้อง ที่ทำงาน"},
        {"Noto Sans Devanagari", U"प्रतिस्थापित क्षत्रिय संस्करण"},
    };
    for (const Case& c : cases) {
        if (!offered(c.family))
            continue;
        const FontSpec font = fontOf(c.family, 16);
        const std::u32string text = c.text;
        const auto shaped = ShapedText::shape(font, text);
        QTextLayout layout(qstringOf(text), font.toQFont());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        int cuts = 0;
        for (int32_t k = 1; k < shaped->size(); ++k) {
            if (!shaped->isClusterBoundary(k))
                continue;
            ++cuts;
            EXPECT_TRUE(layout.isValidCursorPosition(k)) << c.family << " at " << k;
        }
        EXPECT_GT(cuts, 3) << c.family;
    }
}

// A text of its own takes the direction of its first strong character, as
// Qt's layout of it does: brackets around right-to-left words are mirrored
// and shaped with them.
TEST(ShapedText, ATextOfItsOwnTakesItsFirstStrongDirection)
{
    const FontSpec font = fontOf("DejaVu Sans", 16);
    for (const std::u32string_view text : {std::u32string_view(U"(قصير)"), std::u32string_view(U"[שלום] 12")}) {
        const auto shaped = ShapedText::shape(font, text);
        std::vector<ShapedText::GlyphPart> parts;
        shaped->glyphsOf(0, shaped->size(), parts);
        // The glyphs as shown, left to right.
        std::vector<std::pair<double, quint32>> shown;
        for (const ShapedText::GlyphPart& part : parts)
            for (size_t k = 0; k < part.glyphs.size(); ++k)
                shown.emplace_back(part.positions[k].x(), part.glyphs[k]);
        std::sort(shown.begin(), shown.end());
        std::vector<quint32> ours;
        for (const auto& [x, glyph] : shown)
            ours.push_back(glyph);
        QTextLayout layout(qstringOf(text), font.toQFont());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        std::vector<std::pair<double, quint32>> placed;
        for (const QGlyphRun& run : layout.glyphRuns())
            for (qsizetype k = 0; k < run.glyphIndexes().size(); ++k)
                placed.emplace_back(run.positions()[k].x(), run.glyphIndexes()[k]);
        std::sort(placed.begin(), placed.end());
        std::vector<quint32> theirs;
        for (const auto& [x, glyph] : placed)
            theirs.push_back(glyph);
        EXPECT_EQ(ours, theirs) << utf8Of(text);
    }
}

// Texts of their own that Qt measures in its own ways: a leading mark, a
// soft hyphen (shown only where a line breaks at it), joiners, separators,
// no-break spaces and tabs (to Qt's default stops, every 80 pixels), whole
// and cut at each cluster place.
TEST(ShapedText, TextsQtMeasuresInItsOwnWaysMeasureAsQt)
{
    const char32_t* const texts[] = {
        U"\u093f\u0915 \u0301ab", U"co\u00adop\u00aderate", U"x\u200dy\u200cz", U"a\u2028b",
        U"\u00a0a\u00a0", U"a\tb", U"\tx\tyz", U"abcdefghijklmnopq\tr\ts", U"שלום\tעולם",
    };
    for (const double size : {12.0, 28.0}) {
        const FontSpec font = fontOf("DejaVu Sans", size);
        QtShaped qt(font.toQFont());
        for (const char32_t* text : texts) {
            const std::u32string_view word = text;
            const auto shaped = ShapedText::shape(font, word);
            const auto n = static_cast<int32_t>(word.size());
            EXPECT_EQ(shaped->width(0, n), qt.width(word)) << utf8Of(word) << " at " << size;
            for (int32_t k = 1; k < n; ++k) {
                if (!shaped->isClusterBoundary(k))
                    continue;
                EXPECT_EQ(shaped->width(0, k), qt.width(word.substr(0, static_cast<size_t>(k))))
                    << utf8Of(word) << " before " << k;
                EXPECT_EQ(shaped->width(k, n), qt.width(word.substr(static_cast<size_t>(k))))
                    << utf8Of(word) << " after " << k;
            }
        }
    }
}

// Characters no font on offer has (a private-use one, an unassigned one)
// are measured as Qt measures them: its box (or nothing) from the font's
// own face, whole and cut beside them.
TEST(ShapedText, CharactersNoFontHasMeasureAsQt)
{
    const char32_t* const texts[] = {U"a\U0010FFFDb", U"x\u0378y", U"\U000F0000", U"Tom \U0010FFFD\u0378 ok",
                                      U"ok \u0dc3\u0dd2\u0d82\u0dc4\u0dbd", U"\u1781\u17d2\u1798\u17c2\u179a a"};
    for (const double size : {12.0, 17.0}) {
        const FontSpec font = fontOf("DejaVu Sans", size);
        QtShaped qt(font.toQFont());
        for (const char32_t* text : texts) {
            const std::u32string_view word = text;
            const auto shaped = ShapedText::shape(font, word);
            const auto n = static_cast<int32_t>(word.size());
            EXPECT_EQ(shaped->width(0, n), qt.width(word)) << utf8Of(word) << " at " << size;
            for (int32_t k = 1; k < n; ++k) {
                if (shaped->isClusterBoundary(k)) {
                    EXPECT_EQ(shaped->width(0, k), qt.width(word.substr(0, static_cast<size_t>(k))))
                        << utf8Of(word) << " before " << k;
                }
            }
            std::vector<ShapedText::GlyphPart> parts;
            shaped->glyphsOf(0, n, parts);
        }
    }
}

// A face HarfBuzz is not given (a font with variations, whose instance Qt
// draws is fontconfig's) is measured by Qt's layout of each item, once: its
// widths, whole and cut, are still Qt's.
TEST(ShapedText, AFaceHarfBuzzIsNotGivenIsMeasuredByQt)
{
    // DejaVu Sans with a table of variations (one axis, no instance).
    MadeFonts::Font made = MadeFonts::read(MadeFonts::installedFont(
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")));
    made.tables[MadeFonts::tagOf("name")] = MadeFonts::namingTable(QStringLiteral("Varied Shaping"), {"Weight"});
    QByteArray variations;
    for (const uint32_t v : {1u, 0u, 16u, 2u, 1u, 20u, 0u, 8u})
        MadeFonts::append16(variations, v);
    MadeFonts::append32(variations, MadeFonts::tagOf("wght"));
    for (const uint32_t v : {100u << 16, 400u << 16, 900u << 16})
        MadeFonts::append32(variations, v);
    MadeFonts::append16(variations, 0);
    MadeFonts::append16(variations, 256);
    made.tables[MadeFonts::tagOf("fvar")] = variations;
    const int id = QFontDatabase::addApplicationFontFromData(MadeFonts::write(made));
    ASSERT_GE(id, 0);
    const FontSpec font = fontOf("Varied Shaping", 16);
    QtShaped qt(font.toQFont());
    for (const std::u32string& word : wordsOf("latin", 60)) {
        const auto shaped = ShapedText::shape(font, word);
        const auto n = static_cast<int32_t>(word.size());
        EXPECT_EQ(shaped->width(0, n), qt.width(word)) << utf8Of(word);
        for (int32_t k = 1; k < n; ++k)
            EXPECT_EQ(shaped->width(0, k), qt.width(std::u32string_view(word).substr(0, static_cast<size_t>(k))))
                << utf8Of(word) << " before " << k;
    }
    QFontDatabase::removeApplicationFont(id);
}

// Under the fixed metrics every character is a cluster of its own at half
// the size, and nothing is kept to draw.
TEST(ShapedText, FixedMetricsAreHalfTheSizeEach)
{
    TextMetrics::useFixedMetrics(true);
    const auto shaped = ShapedText::shape(fontOf("DejaVu Sans", 20), U"office");
    TextMetrics::useFixedMetrics(false);
    EXPECT_EQ(shaped->width(1, 4), 30.0);
    EXPECT_EQ(shaped->prefix(6), 60.0);
    EXPECT_TRUE(shaped->isClusterBoundary(2));
    std::vector<ShapedText::GlyphPart> parts;
    shaped->glyphsOf(0, 6, parts);
    EXPECT_TRUE(parts.empty());
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The script faces' font set (another one, under full hinting, where
    // the run names it).
    const QByteArray fonts = qgetenv("VELORIN_SCRIPT_FONTS_CONF");
    qputenv("FONTCONFIG_FILE", fonts.isEmpty() ? QByteArray(VELORIN_SCRIPT_FONTS_CONF) : fonts);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
