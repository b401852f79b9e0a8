// The shown order of a line's characters: the runs BidiOrder gives, read
// left to right (each right-to-left run with its characters reversed),
// against the order Unicode's bidirectional algorithm gives.

#include "platform/text/BidiOrder.h"
#include "platform/text/Text.h"

#include <QFile>
#include <fribidi.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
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

// --- explicit embeddings, overrides and isolates nested deeply ------------------------

namespace bidi_nesting_test {

constexpr char32_t LRE = U'\u202A';
constexpr char32_t RLE = U'\u202B';
constexpr char32_t PDF = U'\u202C';
constexpr char32_t LRO = U'\u202D';
constexpr char32_t RLO = U'\u202E';
constexpr char32_t LRI = U'\u2066';
constexpr char32_t RLI = U'\u2067';
constexpr char32_t FSI = U'\u2068';
constexpr char32_t PDI = U'\u2069';
constexpr char32_t ALEF = U'\u05D0';

using namespace std::string_literals;

std::u32string times(char32_t c, int n) { return std::u32string(static_cast<size_t>(n), c); }

// The levels FriBidi itself gives the paragraph, asked directly.
std::vector<uint8_t> friBidiLevels(const std::u32string& text, bool rtl)
{
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    fribidi_get_bidi_types(chars, n, types.data());
    fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
    FriBidiParType direction = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    EXPECT_NE(fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()), 0);
    return {levels.begin(), levels.end()};
}

// The levels of the characters the algorithm keeps (every one but the
// embeddings, overrides, their pops and the boundary neutrals, which it
// removes), in the text's order.
std::vector<int> keptLevels(const std::u32string& text, const std::vector<uint8_t>& levels)
{
    std::vector<int> out;
    for (size_t i = 0; i < text.size() && i < levels.size(); ++i) {
        const FriBidiCharType t = fribidi_get_bidi_type(static_cast<FriBidiChar>(text[i]));
        if (!FRIBIDI_IS_EXPLICIT_OR_BN(t))
            out.push_back(levels[i]);
    }
    return out;
}

// Leaves a stretch of the stack below the caller full of other bytes, as a
// program's earlier calls leave it.
__attribute__((noinline)) void scribbleOverTheStack(unsigned char value)
{
    volatile unsigned char scratch[64 * 1024];
    for (size_t i = 0; i < sizeof scratch; ++i)
        scratch[i] = value;
}

// The paragraph's levels of the kept characters are those expected: first
// in a fresh process of this program with its stack full of other bytes
// (FriBidi 1.0.8 read slots of its stack it never wrote when embeddings
// overflowed and an isolate followed, which ended a program or looped for
// ever: the alarm ends that), then here, once that process came through.
void expectKeptLevels(const std::u32string& text, bool rtl, const std::vector<int>& expected, const char* name)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool cleanBefore = !::testing::Test::HasFailure();
    EXPECT_EXIT(
        {
            ::alarm(30);
            scribbleOverTheStack(0xA5);
            std::exit(keptLevels(text, BidiOrder::paragraphLevels(text, rtl)) == expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << name << ": the levels differ, or the process ended by a signal";
    if (!cleanBefore || ::testing::Test::HasFailure())
        return;
    const std::vector<uint8_t> levels = BidiOrder::paragraphLevels(text, rtl);
    ASSERT_EQ(levels.size(), text.size()) << name;
    EXPECT_EQ(keptLevels(text, levels), expected) << name;
    // The line is reordered from them.
    EXPECT_FALSE(BidiOrder::lineRuns(text, levels, 0, static_cast<int32_t>(text.size()), rtl).empty()) << name;
}


TEST(BidiOrderTest, TheFileOfSixtyThreeEmbeddingsAndAnIsolateIsLevelledAsTheRulesLevelIt)
{
    QFile file(QStringLiteral(VELORIN_TEST_DATA_DIR "/bidi/bidi-63-embeddings-then-isolate-crash.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString read = QString::fromUtf8(file.readAll());
    ASSERT_TRUE(read.endsWith(QLatin1Char('\n')));
    const std::u32string line = TextUtil::fromQString(read.chopped(1));
    ASSERT_EQ(line, U"a"s + times(LRE, 63) + RLI + PDI);
    // The sixty-third embedding would reach level 126, past the deepest
    // (125): it and the isolate after it overflow, and the isolate and its
    // pop take the level of the sixty-second embedding, 124.
    expectKeptLevels(line, false, {0, 124, 124}, "left to right");
    expectKeptLevels(line, true, {2, 124, 124}, "right to left");
    // Hebrew first and an isolate of its own inside: the same depth.
    expectKeptLevels(ALEF + times(LRE, 63) + RLI + ALEF + PDI, true, {1, 124, 125, 124}, "Hebrew");
}

TEST(BidiOrderTest, NestingsPastTheDeepestLevelAreLevelledAsTheRulesLevelThem)
{
    // Levels of the kept characters, worked out by the rules of explicit
    // levels: an embedding, override or isolate that would pass level 125,
    // or that comes while one overflowed, has no effect; a pop matches the
    // overflowed ones first; an isolate that overflowed and its pop take the
    // level around them and count as neutrals.
    struct Case {
        const char* name;
        std::u32string text;
        bool rtl;
        std::vector<int> levels;
    };
    const Case cases[] = {
        {"the sixty-third embedding is dropped, its pop with it: the next pop pops the sixty-second",
         times(LRE, 63) + ALEF + PDF + U"b"s + PDF + U"c"s, false, {125, 124, 122}},
        {"far past the depth: every pop of an overflowed embedding is taken by it",
         times(LRE, 200) + U"b"s + times(PDF, 138) + U"c"s + PDF + U"d"s, false, {124, 124, 122}},
        {"an isolate at the depth is kept, one inside it overflows",
         times(LRE, 62) + RLI + RLI + ALEF + PDI + PDI + U"e"s, false, {124, 125, 125, 125, 124, 124}},
        {"a pop of an isolate that overflowed pops no embedding",
         times(LRE, 62) + RLI + ALEF + RLI + LRE + PDI + ALEF + PDI + U"f"s, false, {124, 125, 125, 125, 125, 124, 124}},
        {"an override past the depth: its text keeps the override it is in",
         times(LRE, 61) + RLO + LRO + RLO + RLO + U"ab"s + PDF + U"cd"s + PDF + U"ef"s, false,
         {125, 125, 125, 125, 124, 124}},
        {"embeddings after an isolate that overflowed are dropped, even those its pop ends",
         times(LRE, 62) + LRE + RLI + RLE + ALEF + PDI + PDF + U"g"s + PDF + U"h"s, false,
         {124, 125, 124, 124, 122}},
        {"right to left: the sixty-third embedding overflows at 127",
         ALEF + times(RLE, 63) + RLI + PDI + U"i"s, true, {1, 125, 125, 126}},
        {"a first-strong isolate takes its direction past an isolate inside it that overflowed",
         times(LRE, 61) + FSI + LRE + RLI + ALEF + PDI + U"b"s + PDI + U"c"s, false,
         {122, 124, 125, 124, 124, 122, 122}},
    };
    for (const Case& c : cases)
        expectKeptLevels(c.text, c.rtl, c.levels, c.name);
}

TEST(BidiOrderTest, NestingsWithinTheDeepestLevelAreLevelledAsFriBidiLevelsThem)
{
    struct Case {
        const char* name;
        std::u32string text;
        bool rtl;
    };
    const Case cases[] = {
        {"sixty-two embeddings, an isolate at level 125", U"a"s + times(LRE, 62) + RLI + ALEF + PDI + U"b"s, false},
        {"embeddings and overrides mixed up to the depth",
         times(RLE, 30) + times(LRO, 30) + U"ab"s + ALEF + times(PDF, 25) + U"cd"s + times(PDF, 40) + U"e"s, false},
        {"isolates nested sixty deep", times(RLI, 30) + times(LRI, 30) + ALEF + U"x"s + times(PDI, 60) + U"y"s, true},
        {"a first-strong isolate around an isolate", U"a "s + FSI + LRI + U"b"s + PDI + ALEF + PDI + U" c"s, false},
        {"pops that match nothing", std::u32string(1, PDF) + U"a"s + PDI + ALEF + PDF + PDI + U"b"s, false},
        {"an isolate left open", U"a"s + RLI + ALEF + LRE + U"b"s, true},
        {"an override inside an isolate, ended by its pop", U"a"s + RLI + LRO + ALEF + U"b"s + PDI + U"c"s, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BidiOrder::paragraphLevels(c.text, c.rtl), friBidiLevels(c.text, c.rtl)) << c.name;
}

} // namespace bidi_nesting_test
