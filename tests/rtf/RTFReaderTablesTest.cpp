// Font table, colour table and stylesheet as the reader keeps them.

#include "RecordingReader.h"
#include "rtf/RTFCharacterStyle.h"
#include "rtf/RTFParagraphStyle.h"

#include <gtest/gtest.h>

namespace {

// Reads small documents that consist mostly of header tables and checks what the reader keeps of
// them: fonts by number, colours by position and styles by name. Stylesheet entries refer to fonts
// and colours by number, so the fixture puts those two tables before the stylesheet. Besides
// well-formed entries the snippets cover missing semicolons, stray text, repeated numbers and
// values out of range. Several tests also check that neither the words nor the formatting of a
// table reach the body text.
TEST(RTFReaderFonts, EntriesInGroupsOrOneAfterAnother)
{
    for (const char* table : {"{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1 Times New Roman;}}",
                              "{\\fonttbl\\f0\\fswiss\\fcharset0 Arial;\\f1 Times New Roman;}"}) {
        auto reader = readRTF(std::string("{\\rtf1") + table + "x}");
        EXPECT_EQ(reader->LookUpFont(0).font, U"Arial") << table;
        EXPECT_EQ(reader->LookUpFont(0).characterSet, 0) << table;
        EXPECT_EQ(reader->LookUpFont(1).font, U"Times New Roman") << table;
        // -1 means that the entry named no character set. In the ungrouped form this also shows
        // that \f1 starts afresh and does not take over the 0 of \f0.
        EXPECT_EQ(reader->LookUpFont(1).characterSet, -1) << table;
        EXPECT_EQ(reader->plainText(), "x") << table;
    }
}

TEST(RTFReaderFonts, NameGathersEveryPieceUpToItsSemicolon)
{
    auto reader = readRTF("{\\rtf1{\\fonttbl"
                          "{\\f0\\froman{\\*\\panose 02020603050405020304}Times\\'20New\r\n Roman;}"
                          "{\\f1\\fcharset204 \\'c0\\'f0\\'e8\\'e0\\'eb;}"
                          "{\\f2 MS\\u8364? Gothic;} trailing text"
                          "{\\f3 Unclosed}"
                          "}}");
    // The nested panose group adds nothing, \'20 is a blank, and the raw line break is dropped
    // while the blank after it stays.
    EXPECT_EQ(reader->LookUpFont(0).font, U"Times New Roman");
    EXPECT_EQ(reader->LookUpFont(1).font, U"Ариал"); // escapes decoded in the entry's character set
    EXPECT_EQ(reader->LookUpFont(2).font, U"MS€ Gothic");
    // Without a semicolon, the closing brace of the entry completes the name.
    EXPECT_EQ(reader->LookUpFont(3).font, U"Unclosed");
}

TEST(RTFReaderFonts, CodePageAndSymbolFonts)
{
    // "\cpg" gives a font its code page; a symbol font's name stays in
    // letters while its text reads as its symbols.
    auto reader = readRTF("{\\rtf1{\\fonttbl{\\f0\\cpg1251 \\'c0;}{\\f1\\fcharset2 Symbol;}{\\f2\\fcharset2\\cpg1252 Sym\\'e9;}}"
                          "\\f0 \\'c0\\f1 \\'c0\\f2 a}");
    EXPECT_EQ(reader->LookUpFont(0).font, U"А");
    EXPECT_EQ(reader->LookUpFont(0).codePage, 1251);
    // The entry gives a code page but no \fcharset, and that is enough to count as having a
    // character set.
    EXPECT_TRUE(reader->LookUpFont(0).hasCharSet());
    EXPECT_EQ(reader->LookUpFont(1).font, U"Symbol");
    // With both words present the name is decoded in code page 1252, where \'e9 is "é", while the
    // font's text still reads as symbols.
    EXPECT_EQ(reader->LookUpFont(2).font, U"Symé");
    // The same byte \'c0 gives a Cyrillic letter in font 0 and "ℵ" in font 1; the plain letter "a"
    // in font 2 becomes "α".
    EXPECT_EQ(reader->plainText(), "Аℵα");
}

TEST(RTFReaderFonts, TextAfterAnEntryDoesNotRenameIt)
{
    auto reader = readRTF("{\\rtf1{\\fonttbl{\\f0 Arial;} {\\f1 Courier;}stray;}}");
    // The stray text ends in a semicolon like a name, but it follows entries that are already
    // closed and must not change either of them.
    EXPECT_EQ(reader->LookUpFont(0).font, U"Arial");
    EXPECT_EQ(reader->LookUpFont(1).font, U"Courier");
}

TEST(RTFReaderFonts, LaterEntryOfTheSameNumberWins)
{
    auto reader = readRTF("{\\rtf1{\\fonttbl\\fcharset204 Lost;{\\f0 A;}{\\f0\\fcharset238 B;}}}");
    // Neither the character set 204 given before the first \f nor the earlier name "A" is left in
    // the entry.
    EXPECT_EQ(reader->LookUpFont(0).font, U"B");
    EXPECT_EQ(reader->LookUpFont(0).characterSet, 238);
}

TEST(RTFReaderFonts, LookUpGivesIndependentCopies)
{
    auto reader = readRTF("{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 a\\plain b}");
    RTFFont copy = reader->LookUpFont(0);
    // Callers may change the font they get, since the table keeps its own.
    copy.reset();
    EXPECT_EQ(reader->LookUpFont(0).font, U"Arial");
    // An unknown number gives an empty font without a character set, not an error.
    const RTFFont missing = reader->LookUpFont(7);
    EXPECT_TRUE(missing.font.empty());
    EXPECT_FALSE(missing.hasCharSet());
    EXPECT_EQ(reader->find("a")->style.font.font, U"Arial");
    // The document names no default font, so \plain leaves the run without one.
    EXPECT_TRUE(reader->find("b")->style.font.font.empty());
}

TEST(RTFReaderColours, EntriesByPosition)
{
    auto reader = readRTF("{\\rtf1{\\colortbl;\\red255\\green0;\\blue255;;\\red-1\\green0\\blue9;\\red300\\green2\\blue3}}");
    // Five semicolons close five entries, and the components after the last one make the sixth.
    ASSERT_EQ(reader->arColors.size(), 6u);
    EXPECT_FALSE(reader->arColors[0]);                            // automatic
    EXPECT_EQ(reader->arColors[1], Color::fromRGB(255, 0, 0));    // a missing component is 0
    EXPECT_EQ(reader->arColors[2], Color::fromRGB(0, 0, 255));
    EXPECT_FALSE(reader->arColors[3]);                            // an empty entry keeps its place
    // The red value -1 is raised to 0; in the next entry 300 is lowered to 255.
    EXPECT_EQ(reader->arColors[4], Color::fromRGB(0, 0, 9));
    EXPECT_EQ(reader->arColors[5], Color::fromRGB(255, 2, 3));    // last entry without ";"
    EXPECT_EQ(reader->LookUpColor(4), Color::fromRGB(0, 0, 9));
    EXPECT_FALSE(reader->LookUpColor(-1));
    // Valid numbers run from 0 to 5, so 6 is the first one past the end.
    EXPECT_FALSE(reader->LookUpColor(6));
}

TEST(RTFReaderColours, OnlyTheAutomaticEntry)
{
    auto reader = readRTF("{\\rtf1{\\colortbl;}\\cf0 a\\cf1 b}");
    ASSERT_EQ(reader->arColors.size(), 1u);
    // \cf0 finds the empty entry and \cf1 lies outside the table; both leave the text without a
    // colour of its own.
    EXPECT_FALSE(reader->find("a")->style.useForegroundColor);
    EXPECT_FALSE(reader->find("b")->style.useForegroundColor);
}

// Parses one stylesheet with paragraph, character and table entries and files the resulting styles
// by name for the tests. The maps hold one style for each name, so their sizes count different
// names.
class StyleSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        reader = readRTF("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}"
                         "{\\colortbl;\\red255\\green0\\blue0;}"
                         "{\\stylesheet"
                         "{\\ql \\f0\\fs24 Normal;}"
                         "{\\s1\\qc\\li720\\fi-360\\sb120\\sa240\\sl360\\slmult1\\b\\cf1 heading 1;}"
                         "{\\s2\\qr\\ri1440\\sl-480\\i\\b0\\ul\\strike\\super\\f1\\cf0 H\\'e9ad 2;}"
                         "{\\*\\cs10\\additive\\b\\sub Strong;}"
                         "{\\*\\ts11\\tsrowd\\trftsWidthB3 Normal Table;}"
                         "{\\s3\\b No name}"
                         "{\\s4 ;}"
                         "}"
                         "Body}");
        // The keys are UTF-8, which lets the tests look up "Héad 2" with an ordinary literal.
        for (const auto& style : reader->getParagraphStyles())
            paragraph[TextUtil::toUtf8(style->getStyleName())] = style;
        for (const auto& style : reader->getCharacterStyles())
            character[TextUtil::toUtf8(style->getStyleName())] = style;
    }
    std::unique_ptr<RecordingReader> reader;
    std::map<std::string, std::shared_ptr<RTFParagraphStyle>> paragraph;
    std::map<std::string, std::shared_ptr<RTFCharacterStyle>> character;
};

TEST_F(StyleSheet, ParagraphStylesByName)
{
    EXPECT_EQ(reader->plainText(), "Body");
    // "No name" has no ";" but its entry closes; the table style is not kept.
    ASSERT_EQ(paragraph.size(), 5u);
    // Indexing the map with a missing name would insert a null pointer, so the three names used
    // below are confirmed first.
    ASSERT_TRUE(paragraph.count("Normal") && paragraph.count("heading 1") && paragraph.count("Héad 2"));
    EXPECT_TRUE(paragraph.count("No name"));
    // The entry with \s4 consists of a semicolon alone and is kept under an empty name.
    EXPECT_TRUE(paragraph.count(""));
    EXPECT_FALSE(paragraph.count("Normal Table"));

    const auto& normal = *paragraph["Normal"];
    // The entry has no \s word, which makes it style 0.
    EXPECT_EQ(normal.getStyleNumber(), 0);
    EXPECT_EQ(normal.getAlignment(), 1);
    EXPECT_EQ(normal.getFontName(), U"Arial");
    // \fs counts half points, so \fs24 is 12 points.
    EXPECT_EQ(normal.getFontSize(), 12);
    // Defined means that the entry mentions the property at all; "Héad 2" below defines bold and
    // sets it to off.
    EXPECT_FALSE(normal.isBoldDefined());

    const auto& h1 = *paragraph["heading 1"];
    EXPECT_EQ(h1.getStyleNumber(), 1);
    EXPECT_EQ(h1.getAlignment(), 2);
    // Style measures are in inches: \li720 is 720 / 1440 = 0.5, and \fi-360 is a hanging indent of
    // -0.25.
    EXPECT_DOUBLE_EQ(h1.getLeftMargin(), 0.5);
    EXPECT_DOUBLE_EQ(h1.getFirstIndent(), -0.25);
    EXPECT_DOUBLE_EQ(h1.getBeforeSpace(), 120.0 / 1440);
    EXPECT_DOUBLE_EQ(h1.getAfterSpace(), 240.0 / 1440);
    // Line spacing is given in lines of 240 twips: \sl360 is 360 / 240 = 1.5.
    EXPECT_DOUBLE_EQ(h1.getLineSpacing(), 1.5);
    EXPECT_TRUE(h1.isBoldDefined() && h1.getBold());
    EXPECT_TRUE(h1.isTextColorDefined());
    EXPECT_EQ(h1.getTextColor(), Colors::Red);
    EXPECT_FALSE(h1.isItalicDefined());

    const auto& h2 = *paragraph["Héad 2"];
    EXPECT_EQ(h2.getStyleNumber(), 2);
    EXPECT_EQ(h2.getAlignment(), 3);
    EXPECT_DOUBLE_EQ(h2.getRightMargin(), 1.0);
    // \sl-480 gives 480 / 240 = 2.0: the sign is dropped, and \slmult is not needed for the
    // division.
    EXPECT_DOUBLE_EQ(h2.getLineSpacing(), 2.0);
    EXPECT_TRUE(h2.isItalicDefined() && h2.getItalic());
    EXPECT_TRUE(h2.isBoldDefined());
    EXPECT_FALSE(h2.getBold());
    EXPECT_TRUE(h2.getUnderline() && h2.getStrikeThrough());
    EXPECT_EQ(h2.getScriptLevel(), 1);
    EXPECT_EQ(h2.getFontName(), U"Courier");
    EXPECT_FALSE(h2.isTextColorDefined()); // \cf0 is the automatic colour
}

TEST_F(StyleSheet, CharacterStyles)
{
    ASSERT_EQ(character.size(), 1u);
    const auto& strong = *character["Strong"];
    EXPECT_EQ(strong.getStyleNumber(), 10);
    EXPECT_TRUE(strong.isBoldDefined() && strong.getBold());
    // \sub is stored as -1 and \super as 1.
    EXPECT_EQ(strong.getScriptLevel(), -1);
    EXPECT_FALSE(strong.isFontNameDefined());
}

TEST(RTFReaderStyleSheet, SameNameReplacesInPlace)
{
    auto reader = readRTF("{\\rtf1{\\stylesheet{\\s0 A;}{\\s1 B;}{\\s2\\b a;}}}");
    const auto styles = reader->getParagraphStyles();
    // "a" replaces "A", so names are compared without regard to case. The newer style takes the
    // older one's place in the list and brings its own number, 2.
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles[0]->getStyleName(), U"a");
    EXPECT_EQ(styles[0]->getStyleNumber(), 2);
    EXPECT_EQ(styles[1]->getStyleName(), U"B");
}

TEST(RTFReaderStyleSheet, TablesEndWithTheirGroupAndKeepNoState)
{
    // Nothing set inside a table reaches the body.
    auto reader = readRTF("{\\rtf1{\\stylesheet{\\s1\\b\\fs48\\qc Big;}}{\\fonttbl{\\f0\\b Arial;}}{\\colortbl;\\red1\\green2\\blue3;}x}");
    const RecordedEvent* x = reader->find("x");
    ASSERT_TRUE(x);
    // Both the stylesheet and the font table contain \b, so bold would show here if either one
    // leaked.
    EXPECT_FALSE(x->style.bold);
    EXPECT_EQ(x->style.fontSize, 0);
    // The body has no \pard, so it keeps the alignment of a new record; the \qc in the style must
    // not replace it.
    EXPECT_EQ(x->paragraph.alignment, RTFUtilities::RTFAlignment::Left);
}

} // namespace
