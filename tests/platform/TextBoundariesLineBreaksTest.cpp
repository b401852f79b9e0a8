// Line breaks of the scripts of South-East Asia (Myanmar, Khmer, Thai, Lao)
// against Qt: the break opportunities are the ones of Qt's boundary finder
// that Qt's layout takes (it never breaks before a combining mark, which
// Qt's syllable rules for Myanmar offer before its medials and its asat), so
// they are the starts of Qt's lines in the narrowest column; and a word too
// long for its line is cut only where Qt's layout cuts one.

#include "common/CodePointsOfUtf16.h"
#include "common/ScriptFonts.h"
#include "platform/text/TextBoundaries.h"

#include <QFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace line_break_test {

struct Sample {
    const char* name;
    Text text;
    const char* family;
    // Whether Qt's finder offers a break the layout does not take (one
    // before a mark), so that the check can see one taken.
    bool finderBreaksBeforeMarks;
};

const Sample kSamples[] = {
    {"Myanmar sentences",
     U"\u1000\u103B\u103D\u1014\u103A\u1010\u1031\u102C\u103A \u101B\u103D\u102C\u1000\u102D\u102F "
     U"\u101E\u103D\u102C\u1038\u1015\u103C\u102E\u1038\u1015\u102B\u1015\u103C\u102E\u104B "
     U"\u1019\u103C\u1014\u103A\u1019\u102C\u1014\u102D\u102F\u1004\u103A\u1004\u1036\u101E\u100A\u103A "
     U"\u1021\u101B\u103E\u1031\u1037\u1010\u1031\u102C\u1004\u103A\u1021\u102C\u101B\u103E\u1010\u103D\u1004\u103A "
     U"\u101B\u103E\u102D\u101E\u100A\u103A\u104B",
     "Noto Sans Myanmar", true},
    {"Khmer phrases, one of words parted by zero-width spaces",
     U"\u1781\u17D2\u1789\u17BB\u17C6\u1785\u1784\u17CB\u1791\u17C5\u1795\u17D2\u179F\u17B6\u179A\u17D4 "
     U"\u1794\u17D2\u179A\u1791\u17C1\u179F\u1780\u1798\u17D2\u1796\u17BB\u1787\u17B6 "
     U"\u1781\u17D2\u1789\u17BB\u17C6\u200B\u1785\u1784\u17CB\u200B\u1791\u17C5\u200B\u1795\u17D2\u179F\u17B6\u179A",
     "Noto Sans Khmer", false},
    {"Thai sentences",
     U"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22\u0E40\u0E1B\u0E47\u0E19\u0E20\u0E32\u0E29\u0E32"
     U"\u0E23\u0E32\u0E0A\u0E01\u0E32\u0E23\u0E02\u0E2D\u0E07\u0E1B\u0E23\u0E30\u0E40\u0E17\u0E28\u0E44\u0E17\u0E22 "
     U"\u0E1C\u0E21\u0E44\u0E1B\u0E15\u0E25\u0E32\u0E14\u0E41\u0E25\u0E49\u0E27",
     "Noto Sans Thai", false},
    {"Lao sentences",
     U"\u0E9E\u0EB2\u0EAA\u0EB2\u0EA5\u0EB2\u0EA7\u0EC0\u0E9B\u0EB1\u0E99\u0E9E\u0EB2\u0EAA\u0EB2 "
     U"\u0E82\u0EC9\u0EAD\u0E8D\u0EC4\u0E9B\u0E95\u0EB0\u0EAB\u0EBC\u0EB2\u0E94",
     "Noto Sans Lao", false},
};

// Where Qt's lines start after the first, in a column one pixel wide: every
// place Qt's layout breaks the text in that wrap mode.
std::vector<int32_t> qtNarrowestLineStarts(const Sample& sample, QTextOption::WrapMode mode)
{
    QFont font(QString::fromLatin1(sample.family));
    font.setPixelSize(16);
    QTextLayout layout(TextUtil::toQString(sample.text), font);
    QTextOption option;
    option.setWrapMode(mode);
    layout.setTextOption(option);
    const std::vector<int32_t> pointAt = codePointsOfUtf16(sample.text);
    std::vector<int32_t> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(1);
        if (line.textStart() > 0)
            starts.push_back(pointAt[static_cast<size_t>(line.textStart())]);
    }
    layout.endLayout();
    return starts;
}

std::vector<int32_t> qtFinderBreaks(const Text& text)
{
    const std::vector<int32_t> pointAt = codePointsOfUtf16(text);
    const QString q = TextUtil::toQString(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, q);
    std::vector<int32_t> out;
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < q.size(); at = finder.toNextBoundary())
        if (finder.boundaryReasons().testFlag(QTextBoundaryFinder::BreakOpportunity))
            out.push_back(pointAt[static_cast<size_t>(at)]);
    return out;
}

class TextBoundariesLineBreaks : public ::testing::Test {
protected:
    ScriptFontsScope fonts{"NotoSansMyanmar-Regular.ttf", "NotoSansKhmer-Regular.ttf", "NotoSansThai-Regular.ttf",
                           "NotoSansLao-Regular.ttf"};
};

TEST_F(TextBoundariesLineBreaks, BreaksAreTheFindersThatQtsLayoutTakes)
{
    ASSERT_TRUE(fonts.complete()) << "fonts-noto-core is not installed";
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.name);
        const std::vector<int32_t> ours = TextBoundaries::lineBreakOpportunities(sample.text);
        const std::vector<int32_t> finder = qtFinderBreaks(sample.text);
        for (const int32_t at : ours)
            EXPECT_TRUE(std::binary_search(finder.begin(), finder.end(), at)) << "a break Qt's finder does not offer at " << at;
        EXPECT_EQ(ours, qtNarrowestLineStarts(sample, QTextOption::WordWrap));
        const bool finderOffersMore = finder.size() > ours.size();
        EXPECT_EQ(finderOffersMore, sample.finderBreaksBeforeMarks) << "Qt's finder breaks before marks";
    }
}

TEST_F(TextBoundariesLineBreaks, ALongWordIsCutWhereQtsLayoutCutsOne)
{
    ASSERT_TRUE(fonts.complete()) << "fonts-noto-core is not installed";
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.name);
        std::vector<int32_t> cuts = qtNarrowestLineStarts(sample, QTextOption::WrapAnywhere);
        cuts.insert(cuts.begin(), 0);
        cuts.push_back(static_cast<int32_t>(sample.text.size()));
        for (int32_t offset = 0; offset <= static_cast<int32_t>(sample.text.size()); ++offset) {
            const auto after = std::upper_bound(cuts.begin(), cuts.end(), offset);
            EXPECT_EQ(TextBoundaries::lineCutAtOrBefore(sample.text, offset), *(after - 1)) << "at or before " << offset;
            EXPECT_EQ(TextBoundaries::nextLineCut(sample.text, offset), after == cuts.end() ? cuts.back() : *after)
                << "after " << offset;
        }
    }
}

} // namespace line_break_test
