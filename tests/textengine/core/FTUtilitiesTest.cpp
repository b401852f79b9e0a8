#include "common/FixedMetrics.h"
#include "common/NoFiles.h"
#include "textengine/core/FTUtilities.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

using namespace FTUtilities;

TEST(FTUtilities, IdCounterWrapsToOneAndNeverGivesZero)
{
    const int32_t saved = nextID;
    nextID = 2147483646;
    EXPECT_EQ(getNewID(), 2147483647);
    EXPECT_EQ(getNewID(), 1);
    EXPECT_EQ(getNewID(), 2);
    nextID = 2147483647;
    EXPECT_EQ(getNewID(), 1);
    nextID = saved;
}

TEST(FTUtilities, BooleanTextForms)
{
    EXPECT_EQ(booleanToString(true), "true");
    EXPECT_EQ(booleanToString(false), "false");
    for (const char* yes : {"true", "TRUE", "True", "tRuE"})
        EXPECT_TRUE(stringToBoolean(yes)) << yes;
    for (const char* no : {"", "1", "yes", "false", "true ", " true", "truth"})
        EXPECT_FALSE(stringToBoolean(no)) << no;
}

TEST(FTUtilities, ColorTextForms)
{
    EXPECT_EQ(colorToString(Color(0x000000)), "0 0 0");
    EXPECT_EQ(colorToString(Color(0xFF0000)), "255 0 0");
    EXPECT_EQ(colorToString(Color(0x0A0B0C, 200)), "10 11 12");  // alpha is not written

    const Color fallback(0x123456);
    struct Case {
        const char* text;
        Color expected;
    };
    const Case cases[] = {
        {"", fallback},
        {" 1 2 3", fallback},           // a leading blank: empty first field
        {"255", Color(0xFF0000)},       // missing fields read as 0
        {"10 abc 30", Color(0x0A001E)}, // a field without a number reads as 0
        {"1 2 3 4", Color(0x010203)},   // fields after the third are ignored
        {"300 -4 7", Color(0xFF0007)},  // out-of-range components are clamped
        {"1  3", Color(0x010003)},      // an empty middle field reads as 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringToColor(c.text, fallback), c.expected) << '"' << c.text << '"';
}

TEST(FTUtilities, WordDividers)
{
    for (char32_t c : {U' ', U'-', U'_', U'~', U'.', U',', U'!', U'/', U':', U'@', U'[', U'`', U'{', U'\t', U'\x7F'})
        EXPECT_TRUE(isWordDivider(c)) << int(c);
    for (char32_t c : {U'\'', U'0', U'9', U'a', U'Z', U'\u00E9', U'\u00A0', U'\U0001F600'})
        EXPECT_FALSE(isWordDivider(c)) << int(c);
    EXPECT_FALSE(isWordDivider(std::u32string_view()));
    EXPECT_TRUE(isWordDivider(std::u32string_view(U" x")));
}

TEST(FTUtilities, SeparatorsInsideNumbersAndHebrewAbbreviationsDivideNoWords)
{
    struct Case {
        const char32_t* text;
        int32_t index;
        bool divides;
    };
    const Case cases[] = {
        {U"1,299.99", 1, false},                    // thousands
        {U"1,299.99", 5, false},                    // decimals
        {U"v2.0", 2, false},
        {U"\u0661.\u0665", 1, false},              // Arabic-Indic digits
        {U"\u05DE\u05E2\"\u05DE", 2, false},       // the quotation mark of an abbreviation
        {U"3.5%", 3, true},                         // a sign after a number
        {U"$1", 0, true},
        {U"1.", 1, true},                           // a full stop ending a sentence
        {U"1. 2", 1, true},
        {U"12:30", 2, true},                        // Unicode divides a time at its colon
        {U"1-2", 1, true},
        {U"e.g", 1, true},                          // between Latin letters as ever
        {U"x_y", 1, true},
        {U"\u05DE\"a", 1, true},                    // a quotation mark after Hebrew but before Latin
        {U"say \"\u05DE\u05E2\"", 4, true},          // an opening quotation mark
        {U"a b", 1, true},
        {U"ab", 5, false},                          // outside the text
    };
    for (const Case& c : cases)
        EXPECT_EQ(isWordDividerAt(c.text, c.index), c.divides) << TextUtil::toUtf8(c.text) << " at " << c.index;
    // Walks for a word's end go across them.
    EXPECT_EQ(findEndOfWord(U"costs 1,299.99 now", 8, true), 14);
    EXPECT_EQ(findEndOfWord(U"costs 1,299.99 now", 12, false), 7);
}

TEST(FTUtilities, FindEndOfWord)
{
    struct Case {
        const char32_t* text;
        int start;
        bool forward;
        int expected;
    };
    const Case cases[] = {
        {U"hello", 5, true, 5},          // no divider: the length
        {U"hello", 1, false, 1},         // backward to the start
        {U" hello", 1, false, 2},        // divider at the start position
        {U"can't stop", 1, true, 5},     // the apostrophe stays in the word
        {U"one two", 5, false, 5},       // divider right before
        {U"one two", 6, false, 5},
        {U"one two", 2, true, 3},
        {U"one two", 9, true, 7},        // start beyond the limit
        {U"caf\u00E9 ok", 1, true, 4},   // accented letters are word characters
        {U"", 1, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findEndOfWord(c.text, c.start, c.forward), c.expected)
            << TextUtil::toUtf8(c.text) << " from " << c.start;
}

TEST(FTUtilities, FlipScriptLevel)
{
    struct Case {
        int level;
        bool subscript;
        int expected;
    };
    const Case cases[] = {{-1, true, 0}, {0, true, -1}, {1, true, -1}, {1, false, 0},
                          {0, false, 1}, {-1, false, 1}, {3, false, 0}, {-3, true, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(flipScriptLevel(c.level, c.subscript), c.expected) << c.level << ' ' << c.subscript;
}

TEST(FTUtilities, PrepareTextNormalisesLineEndsAndRemovesEveryControlRun)
{
    EXPECT_EQ(prepareText(U"a\r\nb\nc\rd"), U"a\rb\rc\rd");
    EXPECT_EQ(prepareText(U"a\tb"), U"a\tb");
    EXPECT_EQ(prepareText(U"\x01\x02x\x1F\x0By\x08\x0C"), U"xy");
    EXPECT_EQ(prepareText(U"\r\n\r\n"), U"\r\r");
    EXPECT_EQ(prepareText(U"\n\r"), U"\r\r");
    EXPECT_EQ(prepareText(U"\U0001F600\x7F"), U"\U0001F600\x7F");
}

TEST(FTUtilities, SuffixAndExtensions)
{
    EXPECT_EQ(getSuffix(U"archive.tar.gz"), U"gz");
    EXPECT_EQ(getSuffix(U"name"), U"");
    EXPECT_EQ(getSuffix(U"name."), U"");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto touch = [&](const char* name) {
        const std::filesystem::path p = std::filesystem::path(dir.path().toStdString()) / name;
        std::ofstream(p) << "x";
        return p;
    };
    EXPECT_EQ(ExtractExtension(touch("a.tar.gz")), U"gz");
    EXPECT_EQ(ExtractExtension(touch(".hidden")), U"hidden");
    EXPECT_EQ(ExtractExtension(touch("plain")), U"");
    EXPECT_EQ(ExtractExtension(std::filesystem::path(dir.path().toStdString()) / "missing.txt"), U"");

    EXPECT_TRUE(isPictureFile(touch("photo.PNG")));
    EXPECT_TRUE(isPictureFile(touch("photo.tif")));  // any piece of the list matches
    EXPECT_FALSE(isPictureFile(touch("notes.txt")));
    EXPECT_TRUE(isTextfile(touch("notes.htm")));
    EXPECT_TRUE(isTextfile(touch("notes.ext")));
    EXPECT_FALSE(isTextfile(touch("plain")));
    EXPECT_FALSE(isTextfile(std::filesystem::path(dir.path().toStdString()) / "gone.txt"));
    EXPECT_FALSE(isPictureFile({}));
}

TEST(FTUtilities, ReadTextFileDecodesTheEncodingsTextFilesComeIn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path base(dir.path().toStdString());
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(base / name, std::ios::binary) << bytes;
        return base / name;
    };
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string bytes;
        Text expected;
    };
    const Case cases[] = {
        {"utf8", "caf\xC3\xA9 \xF0\x9F\x98\x80", U"caf\u00E9 \U0001F600"},
        {"utf8-bom", "\xEF\xBB\xBFhi", U"hi"},
        {"latin1", "caf\xE9", U"caf\u00E9"},
        // Windows' own 8-bit text: curly quotes, a dash and the euro sign
        {"windows-1252", "\x93" "Cue\x94 \x96 5\x80 \x81", U"\u201CCue\u201D \u2013 5\u20AC \u0081"},
        // Notepad's "Unicode" and its big-endian form, an emoji as a surrogate pair
        {"utf16le", "\xFF\xFE"s + "h\0i\0\x3D\xD8\x00\xDE"s, U"hi\U0001F600"},
        {"utf16be", "\xFE\xFF"s + "\0h\0i\xD8\x3D\xDE\x00"s, U"hi\U0001F600"},
        {"utf16-broken", "\xFF\xFE"s + "\x3D\xD8h\0x"s, U"\uFFFDh\uFFFD"},
        {"utf32le", "\xFF\xFE\0\0"s + "h\0\0\0\x00\xF6\x01\x00"s, U"h\U0001F600"},
    };
    for (const Case& c : cases) {
        Text text = U"unchanged";
        EXPECT_TRUE(readTextFile(write(c.name, c.bytes), text)) << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
    }

    Text text = U"unchanged";
    EXPECT_FALSE(readTextFile(base / "missing.txt", text));
    EXPECT_FALSE(readTextFile(base, text));  // a folder cannot be read as text
    EXPECT_FALSE(readTextFile({}, text));
    // What is no file is never read: a FIFO would wait for a writer, a link
    // to /dev/zero would never end.
    for (const nofiles::NoFile& c : nofiles::all()) {
        const std::filesystem::path path = base / (std::string("nofile-") + std::to_string(&c - nofiles::all().data()) + ".txt");
        ASSERT_TRUE(c.make(QString::fromStdString(path.string()))) << c.what;
        EXPECT_FALSE(readTextFile(path, text)) << c.what;
    }
    // Nor more than the bound.
    EXPECT_FALSE(readTextFile(write("long.txt", "twelve bytes"), text, 11));
    EXPECT_EQ(text, U"unchanged");
    EXPECT_TRUE(readTextFile(write("long.txt", "twelve bytes"), text, 12));
}

TEST(FTUtilities, LengthsAndSystemQueries)
{
    EXPECT_DOUBLE_EQ(getScaledLength(1.0, 1.0, 72), 72.0);
    EXPECT_DOUBLE_EQ(getScaledLength(8.5, 2.0, 72), 1224.0);
    EXPECT_GT(getDoubleClickTime(), 0);
    int major = -1, minor = -1, maintenance = -1;
    getMacSystemVersion(major, minor, maintenance);
    EXPECT_GE(major, 0);
    EXPECT_GE(minor, 0);
    EXPECT_GE(maintenance, 0);
}

TEST(FTUtilities, MetricsInANamedFontFollowTheEngineRules)
{
    FixedMetricsScope fixed;
    initialize();
    initialize();  // a second call changes nothing
    // The ascent is measured at the scaled size rounded to a whole size ...
    EXPECT_EQ(getStringAscent(U"Arial", 12, 1.0), 9);
    EXPECT_EQ(getStringAscent(U"Arial", 12, 1.5), 14);  // round(0.75 * 18)
    // ... the height at the unscaled size times the scale, truncated.
    EXPECT_EQ(getStringHeight(U"Arial", 12, 1.0), 15);
    EXPECT_EQ(getStringHeight(U"Arial", 12, 1.5), 22);  // trunc(15 * 1.5)
}

TEST(FTUtilities, RecordsAreValues)
{
    ParagraphAttributes declared;
    EXPECT_EQ(declared.alignment, 0);
    EXPECT_EQ(declared.lineSpacing, 0.0);
    EXPECT_FALSE(declared.pageBreak);

    ParagraphAttributes pa;
    pa.alignment = 2;
    pa.leftMargin = 0.5;
    ParagraphAttributes saved = pa;  // as an undo record keeps it
    pa.alignment = 3;
    pa.leftMargin = 1;
    EXPECT_EQ(saved.alignment, 2);
    EXPECT_EQ(saved.leftMargin, 0.5);
    EXPECT_FALSE(saved == pa);

    DoubleCache cache;
    EXPECT_EQ(cache.key, 0.0f);
}
