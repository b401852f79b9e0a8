// Right-to-left paragraphs in the editor's default font ("Times New Roman",
// which fontconfig gives as Liberation Serif), with digits, Latin names and
// brackets: Qt draws every character from the paragraph's font where it has
// the glyph (spaces, digits, Latin, and Hebrew letters) and only the Arabic
// letters from a fallback font. The engine measures each as Qt draws it:
// its lines break where QTextLayout breaks the paragraph, and each word and
// each line is as wide as Qt measures it, after the first few words were
// measured alone (which teaches the metrics the fallback font).

#include "ParagraphFixture.h"
#include "platform/text/TextMetrics.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/paragraph/FTLine.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>
#include <vector>

namespace {

const Text RightToLeftArabic = U"القاهرة مدينة كبيرة، فيها 12 متحفا و2025 مدرسة؛ زارها Siemens (وشركات أخرى) "
                               U"في عام 1999 و[2010] مرات كثيرة جدا، وكتب عنها Naguib Mahfouz كثيرا.";
const Text RightToLeftHebrew = U"ירושלים היא עיר גדולה, יש בה 12 מוזיאונים ו-2025 בתי ספר; Siemens (וחברות אחרות) "
                               U"ביקרה בה בשנת 1999 וב-[2010] פעמים רבות מאוד.";

// The text's words, as split at its spaces.
std::vector<Text> rightToLeftWords(const Text& text)
{
    std::vector<Text> words;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find(U' ', start), text.size());
        if (end > start)
            words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

} // namespace

class FTParagraphRightToLeftWidthsTest : public ParagraphFixture {
protected:
    FTParagraphRightToLeftWidthsTest()
    {
        FTUtilities::initialize();
        TextMetrics::useFixedMetrics(false);
    }
};

TEST_F(FTParagraphRightToLeftWidthsTest, LinesAndWordsAreAsWideAsQtDrawsThemInTheParagraphsFont)
{
    const QString family = QStringLiteral("Times New Roman");
    for (const Text& sentence : {RightToLeftArabic, RightToLeftHebrew}) {
        const Text text = sentence + U" " + sentence + U" " + sentence;
        for (const int size : {12, 28, 64}) {
            SCOPED_TRACE(size);
            const FontSpec spec{family, double(size)};
            const QFontMetricsF qt(spec.toQFont());
            // Word by word, the first few before anything else.
            for (const Text& word : rightToLeftWords(sentence))
                EXPECT_EQ(TextMetrics::active().width(spec, word), qt.horizontalAdvance(TextUtil::toQString(word)))
                    << TextUtil::toQString(word).toStdString();
            // Line by line, in a column of about 30 words.
            const double column = 40.0 * size;
            const auto p = composedInColumn(text, family, size, column);
            QTextLayout layout(TextUtil::toQString(text), spec.toQFont());
            layout.beginLayout();
            std::vector<int32_t> qtStarts;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(column);
                qtStarts.push_back(line.textStart());
            }
            layout.endLayout();
            const std::vector<int32_t> starts = lineStarts(*p);
            EXPECT_EQ(starts, qtStarts);
            // Each line's text as Qt measures it, without the spaces it ends
            // in, and with them to the whole pixel the lines are set to.
            for (size_t i = 0; i < starts.size(); ++i) {
                const size_t from = static_cast<size_t>(starts[i]);
                const size_t to = i + 1 < starts.size() ? static_cast<size_t>(starts[i + 1]) : text.size();
                const Text line = text.substr(from, to - from);
                Text shown = line;
                while (!shown.empty() && shown.back() == U' ')
                    shown.pop_back();
                EXPECT_EQ(TextMetrics::active().width(spec, shown), qt.horizontalAdvance(TextUtil::toQString(shown)))
                    << "line " << i;
                EXPECT_EQ(p->getLine(static_cast<int32_t>(i))->getWidth(1.0),
                          std::floor(qt.horizontalAdvance(TextUtil::toQString(line))))
                    << "line " << i;
            }
        }
    }
}
