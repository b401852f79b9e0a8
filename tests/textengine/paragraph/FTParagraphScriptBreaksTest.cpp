// Lines of text written without spaces between its words (Chinese,
// Japanese) among Latin words: they break where Unicode's line breaking
// allows, between ideographs and kana and after a full stop of theirs, as
// Qt's QTextLayout breaks the same text at the same font and width; a long
// word is never cut inside a character the user sees as one.

#include "ParagraphFixture.h"
#include "common/CodePointsOfUtf16.h"
#include "common/ScriptFonts.h"
#include "platform/text/TextMetrics.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/paragraph/FTLine.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Where Qt's lines start, in code points, for the text in that font at that
// pixel size in a column of that width.
std::vector<int32_t> qtLineStarts(const Text& text, const QString& family, int size, double width)
{
    QFont font(family);
    font.setPixelSize(size);
    const QString q = TextUtil::toQString(text);
    const std::vector<int32_t> pointAt = codePointsOfUtf16(text);
    QTextLayout layout(q, font);
    layout.beginLayout();
    std::vector<int32_t> starts;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        starts.push_back(pointAt[static_cast<size_t>(line.textStart())]);
    }
    layout.endLayout();
    return starts;
}

Text repeated(const Text& part, int n)
{
    Text out;
    for (int i = 0; i < n; ++i)
        out += part;
    return out;
}

} // namespace

class FTParagraphScriptBreaksTest : public ParagraphFixture {
protected:
    FTParagraphScriptBreaksTest() { FTUtilities::initialize(); }

    ScriptFontsScope fonts;

    // The 0-based starts of the lines of one run of the text in the family
    // at that size, in a column of that many pixels.
    std::vector<int32_t> engineLineStarts(const Text& text, const QString& family, int size, double width)
    {
        return lineStarts(*composedInColumn(text, family, size, width));
    }
};

TEST_F(FTParagraphScriptBreaksTest, MixedLatinAndCjkLinesAreQtsLines)
{
    ASSERT_TRUE(fonts.complete()) << "fonts-noto-core or fonts-droid-fallback is not installed";
    const QString family = ScriptFontsScope::hanFamily();
    const Text han40 = repeated(U"\u4E2D\u6587\u5B57\u7B26\u6392\u7248\u6D4B\u8BD5\u5185\u5BB9", 4);
    struct Case {
        const char* name;
        Text text;
        int size;
        double width;
        // Where the first ideograph or kana is: Qt's first line holds some
        // of them, it does not end at the last space before them.
        int32_t cjkFrom;
    };
    const std::vector<Case> cases = {
        {"forty ideographs between Latin words", U"word word word " + han40 + U" word word word", 64, 1800, 15},
        {"ideographs right after a colon", U"CJK:" + han40 + han40 + U" and more words here", 48, 1000, 4},
        {"Japanese with kana and full stops",
         repeated(U"\u3053\u308C\u306F\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\u3067\u3059\u3002", 6), 40, 700, 0},
        {"a Chinese sentence with its full stop and Latin behind it",
         repeated(U"\u6211\u4EEC\u4ECA\u5929\u53BB\u5317\u4EAC\u3002Prompter text ", 5), 36, 640, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int32_t> qt = qtLineStarts(c.text, family, c.size, c.width);
        ASSERT_GT(qt.size(), 1u);
        EXPECT_GT(qt[1], c.cjkFrom) << "Qt's own lines";
        EXPECT_EQ(engineLineStarts(c.text, family, c.size, c.width), qt);
    }
}

TEST_F(FTParagraphScriptBreaksTest, ALongWordIsNeverCutInsideACluster)
{
    // A word wider than the column is cut where the room ends; a letter
    // and its marks stay together on one line.
    const Text word = repeated(U"e\u0301\u0303", 60);
    const std::vector<int32_t> starts = engineLineStarts(word, QStringLiteral("DejaVu Sans"), 24, 200);
    ASSERT_GT(starts.size(), 1u);
    for (int32_t start : starts)
        EXPECT_EQ(start % 3, 0) << "a line starts at " << start;
}

TEST_F(FTParagraphScriptBreaksTest, KoreanBreaksAtItsSpacesAsQtsLines)
{
    // Korean is written with spaces between its words: Qt breaks it there
    // (and beside ideographs and after punctuation), never between two
    // syllables of a word.
    ASSERT_TRUE(fonts.complete()) << "fonts-noto-core or fonts-droid-fallback is not installed";
    const QString family = ScriptFontsScope::hanFamily();
    const Text korean = U"\uC11C\uC6B8\uC2DC\uB294 \uC624\uB298 \uC0C8\uB85C\uC6B4 \uAD50\uD1B5 \uC815\uCC45\uC744 "
                        U"\uBC1C\uD45C\uD588\uC2B5\uB2C8\uB2E4. \uC2DC\uBBFC\uB4E4\uC740 \uBC84\uC2A4\uC640 "
                        U"\uC9C0\uD558\uCCA0\uC744 \uB354 \uD3B8\uB9AC\uD558\uAC8C \uC774\uC6A9\uD560 \uC218 "
                        U"\uC788\uAC8C \uB429\uB2C8\uB2E4. \uC774\uBC88 \uC815\uCC45\uC740 \uB2E4\uC74C "
                        U"\uB2EC\uBD80\uD130 \uC2DC\uD589\uB418\uBA70, \uC694\uAE08\uC740 \uADF8\uB300\uB85C "
                        U"\uC720\uC9C0\uB429\uB2C8\uB2E4.";
    // Hangul beside ideographs, Latin, digits, brackets and a quotation.
    const Text mixed = U"\uD55C\uAD6D\uC5B4(\u97D3\u570B\u8A9E)\uC640 English\uAC00 \uC11E\uC778 "
                       U"\u6587\u7AE0\uC785\uB2C8\uB2E4. 2025\uB144 \"\uBAA8\uB450\uB97C \uC704\uD55C "
                       U"\uAD50\uD1B5\"\uC774\uB77C\uACE0! \uB9D0\uD588\uC2B5\uB2C8\uB2E4\u3002\uADF8\uB9AC\uACE0 "
                       U"\u3053\u308C\u306F\uD55C\uAD6D\uC5B4";
    struct Case {
        const char* name;
        Text text;
        int size;
        std::vector<double> widths;
    };
    const std::vector<Case> cases = {
        {"a Korean paragraph", repeated(korean + U" ", 3), 28, {300, 420, 555, 700, 910}},
        {"Korean among ideographs, Latin and punctuation", repeated(mixed + U" ", 3), 24, {260, 390, 520, 800}},
    };
    for (const Case& c : cases) {
        for (const double width : c.widths) {
            SCOPED_TRACE(std::string(c.name) + " at width " + std::to_string(width));
            const std::vector<int32_t> qt = qtLineStarts(c.text, family, c.size, width);
            ASSERT_GT(qt.size(), 2u);
            EXPECT_EQ(engineLineStarts(c.text, family, c.size, width), qt);
        }
    }
}

// Short English words with spaced ellipses in Purisa (fonts-thai-tlwg), at a
// prompter's size and width: Purisa's ellipsis ligature is Latin's only, so
// " ... " shapes otherwise among Latin words than alone. Every paragraph
// breaks where Qt breaks it: no word goes to the next line early though
// each line measures as Qt's.
TEST_F(FTParagraphScriptBreaksTest, ShortWordsWithEllipsesInPurisaBreakAsQtsLines)
{
    const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/tlwg/Purisa.ttf"));
    ASSERT_GE(id, 0) << "fonts-thai-tlwg is not installed";
    const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
    const char* const words[] = {"the", "a", "to", "and", "go", "we", "it", "is", "on", "at", "so", "now", "Tom",
                                 "said", "yes", "no", "wait", "what", "you", "all", "of", "in", "up", "see", "run",
                                 "off", "if", "be", "AT", "Vo", "my", "us", "fly", "tea", "T.", "I", "ok,", "well"};
    uint32_t seed = 98;
    const auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    int32_t qtLines = 0;
    for (int paragraph = 0; paragraph < 300; ++paragraph) {
        Text text;
        for (uint32_t w = 0, n = 30 + next(40); w < n; ++w) {
            if (w > 0)
                text += next(6) == 0 ? U" ... " : U" ";
            text += TextUtil::fromUtf8(words[next(std::size(words))]);
        }
        const std::vector<int32_t> qt = qtLineStarts(text, family, 64, 1800);
        const std::vector<int32_t> engine = engineLineStarts(text, family, 64, 1800);
        qtLines += static_cast<int32_t>(qt.size());
        // Where the two first differ, the longer line (as Qt measures it,
        // without its spaces at the end) may end within a pixel of the room.
        const auto differ = std::mismatch(engine.begin(), engine.end(), qt.begin(), qt.end());
        if (differ.first == engine.end() && differ.second == qt.end())
            continue;
        const auto line = static_cast<size_t>(differ.first - engine.begin());
        const auto endOf = [&text](const std::vector<int32_t>& starts, size_t k) {
            return k < starts.size() ? starts[k] : static_cast<int32_t>(text.size());
        };
        const int32_t start = engine[line - 1];
        Text longer = text.substr(static_cast<size_t>(start),
                                  static_cast<size_t>(std::max(endOf(engine, line), endOf(qt, line)) - start));
        while (!longer.empty() && longer.back() == U' ')
            longer.pop_back();
        const double reach = QFontMetricsF(FontSpec{family, 64, false, false}.toQFont())
                                 .horizontalAdvance(TextUtil::toQString(longer));
        EXPECT_LT(std::abs(reach - 1800), 1.0)
            << "paragraph " << paragraph << ", line " << line - 1 << " \"" << TextUtil::toUtf8(longer)
            << "\": the engine's lines start at " << ::testing::PrintToString(engine) << ", Qt's at "
            << ::testing::PrintToString(qt) << " (its longer line reaches " << reach << " px)";
    }
    EXPECT_GT(qtLines, 600);
    QFontDatabase::removeApplicationFont(id);
}
