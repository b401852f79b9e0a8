// The caret's steps over grapheme clusters against Qt's boundary finder on
// the whole text, at every offset: marks after punctuation, spaces, no-break
// spaces and joiners, where Qt reads the marks by the script of the text
// before them, and paragraphs longer than the stretch a step looks at.

#include "common/CodePointsOfUtf16.h"
#include "platform/text/TextBoundaries.h"

#include <QString>
#include <QTextBoundaryFinder>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Qt's grapheme boundaries of the whole text, in code points.
std::vector<int32_t> qtClusters(const std::u32string& text)
{
    const QString q = TextUtil::toQString(text);
    // Qt counts UTF-16 units while the steps under test count code points, so each position is
    // mapped: a flag letter takes two units but is one code point. The table is also read at the
    // position just past the last unit.
    const std::vector<int32_t> pointOf = codePointsOfUtf16(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, q);
    std::vector<int32_t> out;
    // Zero is recorded before the finder is first asked, and the finder gives -1 once past the
    // end, so the list rises from 0 to the text's size. The lookups in the test rely on both ends
    // being there.
    for (qsizetype at = 0; at >= 0; at = finder.toNextBoundary())
        out.push_back(pointOf[static_cast<size_t>(at)]);
    return out;
}

std::u32string repeated(const std::u32string& part, int times)
{
    std::u32string out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

struct Row {
    const char* name;
    std::u32string text;
};

TEST(TextBoundariesClusters, EveryStepAgreesWithQtOnTheWholeText)
{
    // The second literal opens with a virama right after the danda, so every repetition has a mark
    // after punctuation. One copy is 32 code points; thirty make 960.
    const std::u32string hindi = U"\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E\u0964"
                                 U"\u094D \u092F\u0939 \u090F\u0915 \u0935\u093E\u0915\u094D\u092F \u0939\u0948. ";
    // The flags row has 401 regional indicators, an odd number: they pair from the start of the
    // run, so the last one stands alone.
    const Row rows[] = {
        {"virama after a full stop", U"aaaa.\u094D\u094D\u094D\u094D"},
        {"thai marks after a no-break space", U"aaaa\u00A0\u0E34\u0E34\u0E34\u0E34"},
        {"fatha after dots", U"..\u064E\u064E\u064E"},
        {"joiners after dots", U"..\u200D\u200D\u200D"},
        {"acute after a space", U"ab \u0301\u0301cd"},
        {"marks after a joiner after a space", U"x \u200D\u0301\u0301y"},
        {"marks at the start", U"\u0301\u0301ab"},
        {"latin before marks after a stop", U"word.\u0301\u0302 next, \u093E\u093E end"},
        {"a long hindi paragraph", repeated(hindi, 30) + U"x.\u094D\u094D"},
        {"latin then a long hindi run", U"Intro: " + repeated(hindi, 20)},
        {"a long run of flags", repeated(U"\U0001F1E9\U0001F1EA", 200) + U"\U0001F1EB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<int32_t> clusters = qtClusters(row.text);
        const auto size = static_cast<int32_t>(row.text.size());
        // Counts offsets with a mismatch, not single failures; the row is left after five, so that
        // a long text doesn't flood the output.
        int wrong = 0;
        for (int32_t offset = 0; offset <= size && wrong < 5; ++offset) {
            // With boundaries 0, 2, 5, offset 3 gives next 5 and start 2; offset 2 gives next 5
            // and start 2 itself. The leading 0 keeps the step back from the iterator valid.
            const auto after = std::upper_bound(clusters.begin(), clusters.end(), offset);
            const int32_t next = after == clusters.end() ? size : *after;
            const int32_t start = *(after - 1);
            // Unlike the start, the previous boundary lies strictly before the offset: from 2 it
            // is 0, and from 0 it stays 0.
            const auto before = std::lower_bound(clusters.begin(), clusters.end(), offset);
            const int32_t previous = before == clusters.begin() ? 0 : *(before - 1);
            const int32_t gotNext = TextBoundaries::nextClusterBoundary(row.text, offset);
            const int32_t gotPrevious = TextBoundaries::previousClusterBoundary(row.text, offset);
            const int32_t gotStart = TextBoundaries::clusterStartAtOrBefore(row.text, offset);
            if (gotNext != next || gotPrevious != previous || gotStart != start)
                ++wrong;
            EXPECT_EQ(gotNext, next) << "next from " << offset;
            EXPECT_EQ(gotPrevious, previous) << "previous from " << offset;
            EXPECT_EQ(gotStart, start) << "start at or before " << offset;
        }
    }
}

} // namespace
