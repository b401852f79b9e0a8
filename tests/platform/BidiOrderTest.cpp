// The shown order of a line's characters: the runs BidiOrder gives, read
// left to right (each right-to-left run with its characters reversed),
// against the order Unicode's bidirectional algorithm gives.

#include "platform/text/BidiOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::u32string shown(std::u32string_view line, bool rtl, std::vector<int32_t> cuts = {})
{
    std::u32string out;
    for (const BidiOrder::Run& run : BidiOrder::visualRuns(line, rtl, cuts)) {
        std::u32string part(line.substr(static_cast<size_t>(run.start), static_cast<size_t>(run.length)));
        if (run.rightToLeft())
            part.assign(part.rbegin(), part.rend());
        out += part;
    }
    return out;
}

} // namespace

TEST(BidiOrderTest, LinesReadInTheOrderTheAlgorithmGives)
{
    struct Case {
        const char* name;
        std::u32string line;
        bool rtl;
        std::u32string expected;
    };
    const Case cases[] = {
        {"Latin alone", U"plain text.", false, U"plain text."},
        {"Hebrew after Latin: the Hebrew words right to left", U"X: \u05D0 \u05D1\u05D1\u05D1", false,
         U"X: \u05D1\u05D1\u05D1 \u05D0"},
        {"a Hebrew sentence's full stop at its left", U"\u05D0\u05D1 \u05D2\u05D3.", true, U".\u05D3\u05D2 \u05D1\u05D0"},
        {"an Arabic sentence", U"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643.", true,
         U".\u0643\u0628 \u0627\u0628\u062D\u0631\u0645"},
        {"numbers keep their order inside right-to-left text", U"\u05D0\u05D1 123 \u05D2", true,
         U"\u05D2 123 \u05D1\u05D0"},
        {"Latin words keep their order inside right-to-left text", U"\u05D0 abc def \u05D1", true,
         U"\u05D1 abc def \u05D0"},
        {"white space at the line's end takes the paragraph's level", U"ab \u05D0\u05D1 ", false,
         U"ab \u05D1\u05D0 "},
        {"a tab takes the paragraph's level", U"\u05D0\u05D1\t\u05D2\u05D3", false,
         U"\u05D1\u05D0\t\u05D3\u05D2"},
        {"a right-to-left override shows Latin letters reversed", U"ab\u202Ecd\u202C", false,
         U"ab\u202Edc\u202C"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.line, c.rtl), c.expected) << c.name;
}

TEST(BidiOrderTest, RunsAreCutWhereThePiecesMeetAndStillReadRightToLeft)
{
    const std::u32string line = U"\u05D0\u05D1\u05D2\u05D3 ef";
    const std::vector<BidiOrder::Run> runs = BidiOrder::visualRuns(line, true, std::vector<int32_t>{2});
    // Shown: "ef", then the last two Hebrew letters with the space (of
    // the paragraph's level), then the first two.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].start, 5);
    EXPECT_FALSE(runs[0].rightToLeft());
    EXPECT_EQ(runs[1].start, 2);
    EXPECT_EQ(runs[1].length, 3);
    EXPECT_EQ(runs[2].start, 0);
    EXPECT_TRUE(runs[2].rightToLeft());
    EXPECT_EQ(shown(line, true, {2}), U"ef \u05D3\u05D2\u05D1\u05D0");
}

TEST(BidiOrderTest, DirectionComesFromTheFirstStrongCharacter)
{
    EXPECT_EQ(BidiOrder::firstStrong(U"12, \u05D0 abc"), -1);
    EXPECT_EQ(BidiOrder::firstStrong(U"\"abc \u05D0\""), 1);
    EXPECT_EQ(BidiOrder::firstStrong(U"123 ..."), 0);
    EXPECT_TRUE(BidiOrder::hasRightToLeft(U"abc \u0627"));
    EXPECT_TRUE(BidiOrder::hasRightToLeft(U"\u200F"));
    EXPECT_FALSE(BidiOrder::hasRightToLeft(U"caf\u00E9 \u2014 \u4E2D\u6587"));
}

TEST(BidiOrderTest, ALineTakesTheLevelsOfItsParagraph)
{
    // "see אבג " ends the first line, "\"!! דה x" is the second: between two
    // Hebrew words the quote and the marks are right to left, which the
    // second line alone cannot tell.
    const std::u32string paragraph = U"see \u05D0\u05D1\u05D2 \"!! \u05D3\u05D4 x";
    const std::vector<uint8_t> levels = BidiOrder::paragraphLevels(paragraph, false);
    const std::u32string_view second = std::u32string_view(paragraph).substr(8);
    EXPECT_EQ(BidiOrder::lineLevels(paragraph, levels, 8, 8, false), (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(BidiOrder::lineLevels(second, false), (std::vector<uint8_t>{0, 0, 0, 0, 1, 1, 0, 0}));
    // The first line's white space at its end takes the paragraph's level.
    EXPECT_EQ(BidiOrder::lineLevels(paragraph, levels, 0, 8, false),
              (std::vector<uint8_t>{0, 0, 0, 0, 1, 1, 1, 0}));
    // Reordered from those levels: the marks stand left of the Hebrew word.
    const std::vector<BidiOrder::Run> runs = BidiOrder::lineRuns(paragraph, levels, 8, 8, false);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].start, 0);
    EXPECT_EQ(runs[0].length, 6);
    EXPECT_TRUE(runs[0].rightToLeft());
}
