/*
 * Checks the text helpers and the name map that RTF output is built on, without a writer. The
 * escaping tests feed code points in and compare the exact RTF characters, for running text, for
 * table names and for link targets. The map test follows one instance through adding, replacing,
 * removing and clearing.
 */
#include "rtf/RTFWriterDictionary.h"
#include "rtf/RTFWriterText.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace RTFWriterText;

TEST(RTFWriterText, RunTextEscapes)
{
    struct Case {
        Text in;
        std::string out;
    } cases[] = {
        {U"", ""},
        {U"plain text 123", "plain text 123"},
        {U"a{b}\\c", "a\\{b\\}\\\\c"},
        {U"a\tb", "a\\tab b"},
        {U"a\nb\rc\r\nd", "a\\line b\\line c\\line d"},
        {U"\x0b", "\\'0B"},
        {U"caf\u00e9", "caf\\'E9"},
        {U"\u00a0\u00ff", "\\'A0\\'FF"},
        // 128..159 are not the same characters in the ANSI code page.
        {U"\u0080\u009f", "\\uc0\\u128 \\uc0\\u159 "},
        {U"\u20ac", "\\uc0\\u8364 "},
        {U"\u7fff", "\\uc0\\u32767 "},
        {U"\u8000", "\\uc0\\u-32768 "},
        {U"\uffff", "\\uc0\\u-1 "},
        // U+1F600 is the surrogate pair D83D DE00.
        {U"\U0001F600!", "\\uc0\\u-10179 \\u-8704 !"},
        {U"\U0010FFFF", "\\uc0\\u-9217 \\u-8193 "},
        {Text(1, char32_t(0x110000)), "\\uc0\\u-3 "},
        {U";\"", ";\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escape(c.in), c.out) << TextUtil::toUtf8(c.in);
}

TEST(RTFWriterText, NamesAndLinkTargetsCannotEndTheirEntry)
{
    EXPECT_EQ(escapeName(U"Times New Roman"), "Times New Roman");
    // Unlike running text, a name must not contain a raw semicolon, which ends its table entry.
    EXPECT_EQ(escapeName(U"A;B{x}\\"), "A\\'3BB\\{x\\}\\\\");
    EXPECT_EQ(escapeName(U"x\ty"), "x\\'09y");
    EXPECT_EQ(escapeName(U"Gr\u00fc\u00dfe \u6587"), "Gr\\'FC\\'DFe \\uc0\\u25991 ");
    // A quote would end the quoted field argument, so it is percent-encoded as %22.
    EXPECT_EQ(escapeLinkTarget(U"http://x.org/a?b=\"c\";d"), "http://x.org/a?b=%22c%22\\'3Bd");
    // A backslash of the target is doubled for the field, then escaped for RTF.
    EXPECT_EQ(escapeLinkTarget(U"file:\\\\srv\\{x}"),
              "file:\\\\\\\\\\\\\\\\srv\\\\\\\\\\{x\\}");
}

TEST(RTFWriterDictionaryTest, KeysIgnoreCaseAndKeepFirstEntryOrder)
{
    RTFWriterDictionary map;
    map.set(U"Times", "");
    map.set(U"Arial", "");
    // Replaces the value but keeps the position and spelling of the first "Times".
    map.set(U"times", "\\f1");
    map.set(U"\u00c9tude", "");
    ASSERT_EQ(map.count(), 3u);
    EXPECT_EQ(map.keys(), (std::vector<Text>{U"Times", U"Arial", U"\u00c9tude"}));
    EXPECT_EQ(map.lookup(U"TIMES"), "\\f1");
    EXPECT_TRUE(map.hasKey(U"\u00e9tude"));
    EXPECT_THROW(map.lookup(U"Courier"), std::out_of_range);

    map.remove(U"TIMES");
    map.remove(U"absent");
    EXPECT_EQ(map.keys(), (std::vector<Text>{U"Arial", U"\u00c9tude"}));
    map.set(U"arial", "\\f2");
    EXPECT_EQ(map.lookup(U"Arial"), "\\f2");
    // An empty value still counts as an entry, so this lookup does not throw.
    EXPECT_EQ(map.lookup(U"\u00c9TUDE"), "");
    map.clear();
    EXPECT_EQ(map.count(), 0u);
    EXPECT_FALSE(map.hasKey(U"Arial"));
}
