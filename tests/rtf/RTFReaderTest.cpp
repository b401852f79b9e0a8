// The reader over a table of RTF snippets, and the state it reports with its
// events: group scoping, colours, paragraph attributes and page geometry.

#include "RecordingReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds RTF snippets to the reader and checks the events it delivers. The table of TextCase
// entries compares the resulting text alone, while the tests after it look at the formatting
// recorded with each event. A text event carries the character and paragraph state in force when
// it was delivered, and a paragraph break carries the attributes that hold at its \par. Words that
// set state therefore have to come before the text or the \par they are meant for.
struct TextCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters and digits.
    const char* name;
    std::string rtf;
    std::string expected; // UTF-8, as RecordingReader::plainText gives it
};

class ReaderText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReaderText, DeliversTheDocumentText)
{
    EXPECT_EQ(readRTF(GetParam().rtf)->plainText(), GetParam().expected);
}

// Some cases need working out. In unicodeSurrogatePair the negative numbers are 16-bit values:
// 65536 - 10179 is 0xD83D and 65536 - 8704 is 0xDE00, together U+1F600. In shiftJisTrailByteAsText
// the byte 0x83 takes the plain letter after it as its second half, so the "A" disappears into
// "ア". In unicodeSkipCountIsScoped the group skips two characters, "ab", and after it the count is
// 1 again, so "c" is skipped and "d" stays.
INSTANTIATE_TEST_SUITE_P(
    RTFReader, ReaderText,
    ::testing::Values(
        TextCase{"paragraphs", "{\\rtf1\\ansi Hello\\par World}", "Hello\nWorld"},
        TextCase{"lineIsAParagraph", "{\\rtf1 a\\line b}", "a\nb"},
        // code pages: the document's, "\ansicpg", and each font's character set
        TextCase{"defaultIsWindows1252", "{\\rtf1 caf\\'e9 \\'80}", "café €"},
        TextCase{"ansiCodePage1251", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}", "При"},
        TextCase{"macRoman", "{\\rtf1\\mac \\'8e}", "é"},
        TextCase{"charsetRussian", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'cf\\'f0\\'e8}", "При"},
        TextCase{"charsetGreek", "{\\rtf1{\\fonttbl{\\f1\\fcharset161 Arial;}}\\f1 \\'e1\\'e2\\'e3}", "αβγ"},
        TextCase{"charsetCentralEurope", "{\\rtf1{\\fonttbl{\\f1\\fcharset238 Arial;}}\\f1 \\'9a\\'e8}", "šč"},
        TextCase{"charsetShiftJis", "{\\rtf1{\\fonttbl{\\f1\\fcharset128 MS Mincho;}}\\f1 \\'82\\'a0}", "あ"},
        TextCase{"shiftJisTrailByteAsText", "{\\rtf1{\\fonttbl{\\f1\\fcharset128 MS Mincho;}}\\f1 \\'83A\\'83C}", "アイ"},
        TextCase{"charsetGbk", "{\\rtf1{\\fonttbl{\\f1\\fcharset134 SimSun;}}\\f1 \\'c4\\'e3\\'ba\\'c3}", "你好"},
        TextCase{"charsetBig5", "{\\rtf1{\\fonttbl{\\f1\\fcharset136 MingLiU;}}\\f1 \\'a4\\'a4}", "中"},
        TextCase{"charsetHangul", "{\\rtf1{\\fonttbl{\\f1\\fcharset129 Batang;}}\\f1 \\'c7\\'d1}", "한"},
        TextCase{"fontsSwitchCodePages",
                 "{\\rtf1{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}}\\f0 \\'e9\\f1 \\'e9\\f0 \\'e9}", "éйé"},
        TextCase{"defaultFontCharset", "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f1\\fcharset204 B;}}\\'e9}", "й"},
        TextCase{"rawHighBytesInText", "{\\rtf1\\ansicpg1251 \xcf\xf0\xe8}", "При"},
        // Unicode escapes and their fallback
        TextCase{"unicodeSkipsOneFallback", "{\\rtf1 \\u8364?5}", "€5"},
        TextCase{"unicodeRestOfToken", "{\\rtf1 caf\\u233e au lait}", "café au lait"},
        TextCase{"unicodeSurrogatePair", "{\\rtf1 \\u-10179?\\u-8704?}", "😀"},
        TextCase{"unicodeSurrogatePairAcrossSkipCount", "{\\rtf1 a\\uc0 \\u55356\\uc1 \\u57260\\'3f b}", "a🎬 b"},
        TextCase{"unicodeSkipCountAfterLastOfRun", "{\\rtf1\\uc0 \\u233\\uc1 \\'41x\\u233?y}", "éAxéy"},
        // a list item's bullet as LibreOffice writes it: a symbol font's character outside a symbol font
        TextCase{"listTextSymbolBullet", "{\\rtf1 {\\listtext\\pard\\plain \\u61589\\'3f\\tab}Item\\par {\\listtext {\\f0 \\u61623\\'3f}\\tab}Two}",
                 "\u2022\tItem\n\u2022\tTwo"},
        // a heading's outline numbering without a number adds no tab
        TextCase{"blankListTextAddsNothing", "{\\rtf1 {\\listtext\\pard\\plain \\tab}Cold Open\\par {\\listtext 2.\\tab}Two}",
                 "Cold Open\n2.\tTwo"},
        TextCase{"listTextCutOffIsKept", "{\\rtf1 {\\listtext 3.", "3."},
        TextCase{"listTextTabAfterShownPartIsKept", "{\\rtf1 {\\listtext 4.\\~\\tab}Four}", "4.\xC2\xA0\tFour"},
        TextCase{"privateUseStaysOutsideListText", "{\\rtf1 {\\listtext 1.\\tab}\\u61589?x}", "1.\t\uF095x"},
        TextCase{"unicodeLoneHighSurrogate", "{\\rtf1 \\u-10179?x}", "\xEF\xBF\xBDx"},
        TextCase{"unicodeLoneLowSurrogate", "{\\rtf1 \\u-8704?x}", "\xEF\xBF\xBDx"},
        TextCase{"unicodeWithoutParameter", "{\\rtf1 a\\u b}", "ab"},
        TextCase{"unicodeSkipZero", "{\\rtf1\\uc0 \\u8364 x}", "€x"},
        TextCase{"unicodeSkipTwoHexEscapes", "{\\rtf1\\uc2 \\u233\\'65\\'65x}", "éx"},
        TextCase{"unicodeFallbackStopsAtBrace", "{\\rtf1\\uc3 {\\u233}x}", "éx"},
        TextCase{"unicodeSkipCountIsScoped", "{\\rtf1 {\\uc2\\u233 ab}\\u233 cd}", "ééd"},
        TextCase{"restAfterFallbackInCodePage", "{\\rtf1\\ansicpg1251 \\u1055?\xe8\xf2}", "Пит"},
        TextCase{"unicodeOutOfRange", "{\\rtf1 \\u2147483647?a\\u-2147483648?b}", "\xEF\xBF\xBD" "a\xEF\xBF\xBD" "b"},
        // destinations
        TextCase{"ignorableDestination", "{\\rtf1 {\\*\\generator Writer;}Text}", "Text"},
        TextCase{"unknownDestinationIsText", "{\\rtf1 {\\unknownword shown}}", "shown"},
        TextCase{"symbolsInIgnorableGroup", "{\\rtf1 {\\*\\x a\\~b\\\\}c}", "c"},
        TextCase{"starBeforeText", "{\\rtf1 {\\* gone}kept}", "kept"},
        TextCase{"pageFurnitureSkipped",
                 "{\\rtf1 A{\\header H}{\\footerl F}{\\footnote N}{\\*\\atnid x}{\\annotation C}{\\info{\\title T}}B}", "AB"},
        TextCase{"mathConsumed", "{\\rtf1 a{\\mmath{\\*\\moMath x}y}b}", "ab"},
        TextCase{"listTextKept", "{\\rtf1 {\\pntext\\'b7\\tab}Item}", "·\tItem"},
        TextCase{"hiddenAndDeleted", "{\\rtf1 A{\\v hidden\\par}B{\\deleted gone}C\\v D\\v0 E}", "ABCE"},
        TextCase{"tableCells", "{\\rtf1 \\trowd\\cellx100 a\\cell b\\nestcell\\row c}", "a\tb\t\nc"},
        // special characters and symbols
        TextCase{"specialWords", "{\\rtf1 \\tab\\bullet\\endash\\emdash\\lquote\\rdblquote\\emspace\\enspace\\qmspace}",
                 "\t•–—'\"\u2003\u2002\u2005"},
        TextCase{"escapedCharacters", "{\\rtf1 \\\\\\{\\}}", "\\{}"},
        TextCase{"nonbreakingSymbols", "{\\rtf1 a\\~b\\_c\\-d}", "a\u00A0b\u2011c\u00ADd"},
        TextCase{"backslashLineFeed", "{\\rtf1 a\\\nb}", "a\nb"},
        TextCase{"backslashCarriageReturn", "{\\rtf1 a\\\rb}", "a\nb"},
        TextCase{"backslashCrLf", "{\\rtf1 a\\\r\nb}", "a\nb"},
        TextCase{"hexThenBlank", "{\\rtf1 \\'e9 x}", "é x"},
        // fields
        TextCase{"fieldResultKept", "{\\rtf1 Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} of 2}", "Page 1 of 2"},
        TextCase{"fieldInstructionNotText", "{\\rtf1 {\\field{\\*\\fldinst {HYPERLINK \"x\"}}{\\fldrslt link}}}", "link"},
        TextCase{"emptyFieldResult", "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt }}after}", "after"},
        // malformed text
        TextCase{"truncated", "{\\rtf1 Hello {\\b wor", "Hello wor"},
        TextCase{"extraClosingBraces", "{\\rtf1 a}}}b", "ab"},
        TextCase{"loneFinalBackslash", "{\\rtf1 ab\\", "ab"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(RTFReader, EventsComeInDocumentOrder)
{
    auto reader = readRTF("{\\rtf1\\ansi Hello\\par World}");
    using T = RecordedEvent::Type;
    std::vector<T> types;
    for (const RecordedEvent& e : reader->events)
        types.push_back(e.type);
    // "World" has no \par after it, so End follows its text directly and no paragraph event is
    // added.
    EXPECT_EQ(types, (std::vector<T>{T::Start, T::Text, T::Paragraph, T::Text, T::End}));
    ASSERT_TRUE(reader->document);
}

TEST(RTFReader, HexRunIsOneDelivery)
{
    auto reader = readRTF("{\\rtf1\\ansi \\'e9\\'e8}");
    // Neighbouring escapes have to be joined before they are decoded, because in a double-byte
    // code page two of them can form one character, as \'82\'a0 does in Shift-JIS.
    ASSERT_EQ(reader->textEvents().size(), 1u);
    EXPECT_EQ(reader->textEvents()[0]->text, U"éè");
}

TEST(RTFReader, AListItemsMarkerKeepsTheFormatItWasWrittenIn)
{
    // The marker's text is held until its group closes, then passed on in
    // its own format, before the item's text.
    auto reader = readRTF("{\\rtf1 {\\listtext\\pard\\plain\\b 1.{\\i\\tab}}Item}");
    const RecordedEvent* number = reader->find("1.");
    const RecordedEvent* tab = reader->find("\t");
    const RecordedEvent* item = reader->find("Item");
    // All three are checked before use, as find gives a null pointer when the text was not
    // delivered.
    ASSERT_TRUE(number && tab && item);
    EXPECT_TRUE(number->style.bold && !number->style.italic);
    // The inner group adds italic and inherits bold from the group around it.
    EXPECT_TRUE(tab->style.bold && tab->style.italic);
    // The item's text follows the closing brace of the marker's group, so neither property may
    // reach it.
    EXPECT_FALSE(item->style.bold || item->style.italic);
    // The addresses stand for the order of delivery, which works as long as the events are stored
    // one after another in memory.
    EXPECT_LT(number, tab);
    EXPECT_LT(tab, item);
}

TEST(RTFReader, FormattingEndsWithItsGroup)
{
    auto reader = readRTF("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}"
                          "{\\b\\i\\ul\\strike\\cf1\\cb1\\fs40\\super\\cs3 in}out}");
    const RecordedEvent* in = reader->find("in");
    const RecordedEvent* out = reader->find("out");
    ASSERT_TRUE(in && out);
    EXPECT_TRUE(in->style.bold && in->style.italic && in->style.underline && in->style.strikeThrough);
    // Both \cf1 and \cb1 point to the red entry; position 0 is the empty one before the first
    // semicolon.
    EXPECT_TRUE(in->style.useForegroundColor && in->style.useBackgroundColor);
    // \fs40 is in half points, giving 20 points.
    EXPECT_EQ(in->style.fontSize, 20);
    EXPECT_EQ(in->style.scriptLevel, 1);
    // The number is recorded as written, although this document has no stylesheet that defines
    // style 3.
    EXPECT_EQ(in->style.characterStyle, 3);

    EXPECT_FALSE(out->style.bold || out->style.italic || out->style.underline || out->style.strikeThrough);
    EXPECT_FALSE(out->style.useForegroundColor || out->style.useBackgroundColor);
    // Outside the group the run is back to 0, meaning no size was set.
    EXPECT_EQ(out->style.fontSize, 0);
    EXPECT_EQ(out->style.scriptLevel, 0);
    EXPECT_EQ(out->style.characterStyle, 0);
}

TEST(RTFReader, ParagraphFormattingEndsWithItsGroup)
{
    // The form the system's own writer uses: one group per paragraph.
    auto reader = readRTF("{\\rtf1 {\\pard \\qc \\li720 \\tx1440 \\pagebb A\\par}{\\pard B\\par}C\\par}");
    const auto breaks = reader->paragraphBreaks();
    // There is one record for each \par. In the first two paragraphs it comes before the closing
    // brace, so the group's attributes still hold.
    ASSERT_EQ(breaks.size(), 3u);
    EXPECT_EQ(breaks[0].alignment, RTFUtilities::RTFAlignment::Center);
    EXPECT_EQ(breaks[0].leftMargin, 720);
    EXPECT_EQ(breaks[0].tabStops, std::vector<int32_t>{1440});
    EXPECT_TRUE(breaks[0].pageBreak);
    // \pard resets the alignment to NotSet; it does not choose left.
    EXPECT_EQ(breaks[1].alignment, RTFUtilities::RTFAlignment::NotSet);
    EXPECT_FALSE(breaks[1].pageBreak);
    EXPECT_EQ(breaks[2].alignment, RTFUtilities::RTFAlignment::Left); // never reset
    EXPECT_EQ(breaks[2].leftMargin, 0);
    EXPECT_TRUE(breaks[2].tabStops.empty());
}

TEST(RTFReader, ParagraphAttributesLastUntilPard)
{
    auto reader = readRTF("{\\rtf1 \\pard\\qr\\fi-360\\sb120\\sa240\\sl-360\\slmult1\\ri100\\tqr\\tx5040 A\\par B\\par\\pard C\\par}");
    const auto breaks = reader->paragraphBreaks();
    ASSERT_EQ(breaks.size(), 3u);
    // "B" repeats none of the words, so its equal values show that a \par alone does not end
    // paragraph attributes.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(breaks[i].alignment, RTFUtilities::RTFAlignment::Right);
        EXPECT_EQ(breaks[i].firstIndent, -360);
        EXPECT_EQ(breaks[i].beforeSpace, 120);
        EXPECT_EQ(breaks[i].afterspace, 240);
        // The reader stores the size of \sl without its sign, so -360 becomes 360, whereas the
        // first-line indent above keeps its minus.
        EXPECT_EQ(breaks[i].lineSpacing, 360);
        EXPECT_EQ(breaks[i].rightMargin, 100);
        // \tqr before \tx5040 adds no entry of its own; the list holds the position alone.
        EXPECT_EQ(breaks[i].tabStops, std::vector<int32_t>{5040});
    }
    // The \pard before "C" clears the alignment and the tab stops together.
    EXPECT_EQ(breaks[2].alignment, RTFUtilities::RTFAlignment::NotSet);
    EXPECT_TRUE(breaks[2].tabStops.empty());
}

TEST(RTFReader, PageBreakBeforeHoldsForOneParagraph)
{
    auto reader = readRTF("{\\rtf1 \\pagebb A\\par B\\par}");
    const auto breaks = reader->paragraphBreaks();
    ASSERT_EQ(breaks.size(), 2u);
    EXPECT_TRUE(breaks[0].pageBreak);
    // Unlike the other paragraph attributes, \pagebb is used up by the first \par. Otherwise every
    // following paragraph would start a new page.
    EXPECT_FALSE(breaks[1].pageBreak);
}

TEST(RTFReader, PlainResetsCharacterFormattingAndScriptLevel)
{
    auto reader = readRTF("{\\rtf1\\uc2 \\b\\super\\fs30 x\\plain y}");
    const RecordedEvent* y = reader->find("y");
    ASSERT_TRUE(y);
    EXPECT_FALSE(y->style.bold);
    EXPECT_EQ(y->style.scriptLevel, 0);
    EXPECT_EQ(y->style.fontSize, 0);
    EXPECT_EQ(y->style.unicodeSkipCount, 2);
    // White is the colour left by a reset; a new style record starts with black.
    EXPECT_EQ(y->style.backgroundColor, Colors::White);
}

TEST(RTFReader, PlainTakesTheDefaultFont)
{
    auto reader = readRTF("{\\rtf1\\deff1{\\fonttbl{\\f0 Arial;}{\\f1 Times;}}a\\f0 b\\plain c}");
    ASSERT_EQ(reader->textEvents().size(), 3u);
    // \deff1 comes before the font table, so the number can be turned into "Times" only once the
    // table has been read.
    EXPECT_EQ(reader->textEvents()[0]->style.font.font, U"Times");
    EXPECT_EQ(reader->textEvents()[1]->style.font.font, U"Arial");
    // \plain goes back to the default font and does not keep the Arial chosen by \f0.
    EXPECT_EQ(reader->textEvents()[2]->style.font.font, U"Times");
}

// One form of a toggle word and whether the property is on after it.
struct ToggleCase {
    // Written with "\b" as a model; the test uses just the part after it and puts that behind
    // other words too.
    const char* word;
    bool expected;
};

TEST(RTFReader, ToggleWordsAreOffOnlyForZero)
{
    const ToggleCase cases[] = {{"\\b", true}, {"\\b1", true}, {"\\b2", true}, {"\\b0", false}};
    for (const ToggleCase& c : cases) {
        for (const char* base : {"b", "i", "ul", "strike"}) {
            std::string word = std::string("\\") + base + (c.word + 2);
            // All four properties are switched on first. A plain "\b" must therefore leave bold on
            // and not flip it, and "\b0" has something to switch off.
            auto reader = readRTF("{\\rtf1 \\b\\i\\ul\\strike " + word + " x}");
            const RecordedEvent* x = reader->find("x");
            ASSERT_TRUE(x) << word;
            const RTFStyleAttributes& s = x->style;
            // Picks the flag that belongs to the word under test; the other three stay on and are
            // not compared.
            const bool value = std::string(base) == "b" ? s.bold
                : std::string(base) == "i"              ? s.italic
                : std::string(base) == "ul"             ? s.underline
                                                        : s.strikeThrough;
            EXPECT_EQ(value, c.expected) << word;
        }
    }
    // The reader is a temporary that lives until the end of this statement, so the pointer from
    // find may be used here but not stored.
    EXPECT_FALSE(readRTF("{\\rtf1 \\ul\\ulnone x}")->find("x")->style.underline);
}

TEST(RTFReader, FontSizeAndScriptLevel)
{
    auto reader = readRTF("{\\rtf1 \\fs24 a\\fs25 b\\fs c\\super d\\super0 e\\sub f\\nosupersub g}");
    auto ev = reader->textEvents();
    // Each size or script word splits the text, giving one event for each of the seven letters.
    ASSERT_EQ(ev.size(), 7u);
    EXPECT_EQ(ev[0]->style.fontSize, 12);
    // 25 half points are 12.5 points, rounded up to 13.
    EXPECT_EQ(ev[1]->style.fontSize, 13);
    // \fs without a number gives 0, the value for no size set, and does not keep the 13 before it.
    EXPECT_EQ(ev[2]->style.fontSize, 0);
    EXPECT_EQ(ev[3]->style.scriptLevel, 1);
    // \super0 returns to the baseline, just as \nosupersub does for the last run.
    EXPECT_EQ(ev[4]->style.scriptLevel, 0);
    EXPECT_EQ(ev[5]->style.scriptLevel, -1);
    EXPECT_EQ(ev[6]->style.scriptLevel, 0);
}

TEST(RTFReader, ColourNumbersAreTablePositions)
{
    // With the automatic entry first, as every writer of note writes it.
    auto reader = readRTF("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                          "\\cf1 a\\cf2\\cb1 b\\cf0\\cb0 c\\cf3 d\\cbpat2 e\\par\\cbpat0 f\\par}");
    auto ev = reader->textEvents();
    // The six letters from "a" to "f" are one event each, so the index follows the order in the
    // snippet.
    ASSERT_EQ(ev.size(), 6u);
    EXPECT_TRUE(ev[0]->style.useForegroundColor);
    EXPECT_EQ(ev[0]->style.textColor, Colors::Red);
    EXPECT_EQ(ev[1]->style.textColor, Colors::Blue);
    // \cb1 applies from "b" on, independently of the text colour: blue text on red.
    EXPECT_TRUE(ev[1]->style.useBackgroundColor);
    EXPECT_EQ(ev[1]->style.backgroundColor, Colors::Red);
    EXPECT_FALSE(ev[2]->style.useForegroundColor); // \cf0: automatic
    EXPECT_FALSE(ev[2]->style.useBackgroundColor); // \cb0: automatic
    EXPECT_FALSE(ev[3]->style.useForegroundColor); // outside the table
    const auto breaks = reader->paragraphBreaks();
    ASSERT_EQ(breaks.size(), 2u);
    // \cbpat belongs to the paragraph, so its colour is found on the break and not in the text's
    // style.
    EXPECT_TRUE(breaks[0].useBackgroundColor);
    EXPECT_EQ(breaks[0].backgroundColor, Colors::Blue);
    EXPECT_FALSE(breaks[1].useBackgroundColor);
    // \cbpat0 puts the colour back to white as well as clearing the flag, so no blue is left from
    // the paragraph before.
    EXPECT_EQ(breaks[1].backgroundColor, Colors::White);
}

// A text background as each writer words it: "\cb", a highlight (Word), and
// the character shading's fill colour (LibreOffice, also for every
// highlight of a Word document it converts).
TEST(RTFReader, EveryWordForATextBackgroundGivesIt)
{
    // The numbers refer to the colour table in the loop: 2 is blue, 0 is the automatic entry and 9
    // lies outside the table.
    const struct {
        const char* word;
        bool used;
    } cases[] = {{"\\cb2", true}, {"\\highlight2", true}, {"\\chcbpat2", true},
                 {"\\chshdng0\\chcfpat0\\chcbpat2", true}, {"\\chcbpat0", false}, {"\\chcbpat9", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        auto reader = readRTF(std::string("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}a{")
                              + c.word + " b}c}");
        auto ev = reader->textEvents();
        // One run before the group, one inside it and one after it, so a background that starts
        // too early or lasts too long is seen.
        ASSERT_EQ(ev.size(), 3u);
        EXPECT_FALSE(ev[0]->style.useBackgroundColor);
        EXPECT_EQ(ev[1]->style.useBackgroundColor, c.used);
        // The colour is compared only where one is in use.
        if (c.used) {
            EXPECT_EQ(ev[1]->style.backgroundColor, Colors::Blue);
        }
        EXPECT_FALSE(ev[2]->style.useBackgroundColor) << "the background ends with its group";
    }
}

TEST(RTFReader, ColourTableWithoutAutomaticEntry)
{
    auto reader = readRTF("{\\rtf1{\\colortbl\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\cf0 a\\cf1 b\\cf2 c}");
    auto ev = reader->textEvents();
    ASSERT_EQ(ev.size(), 3u);
    // The table does not start with a semicolon, so position 0 holds red and \cf0 is a real colour
    // here, not the automatic one.
    EXPECT_TRUE(ev[0]->style.useForegroundColor);
    EXPECT_EQ(ev[0]->style.textColor, Colors::Red);
    EXPECT_EQ(ev[1]->style.textColor, Colors::Blue);
    // With two entries the last valid number is 1, so \cf2 gives no colour.
    EXPECT_FALSE(ev[2]->style.useForegroundColor);
}

TEST(RTFReader, PageGeometry)
{
    auto reader = readRTF("{\\rtf1\\paperw11906\\paperh16838\\margl1134\\margr1135\\margt1417\\margb1418 x}");
    ASSERT_TRUE(reader->document);
    // The values are twips and are passed on unchanged. All six differ, so a width or margin
    // stored in the wrong field is noticed.
    EXPECT_EQ(reader->document->pageWidth, 11906);
    EXPECT_EQ(reader->document->pageHeight, 16838);
    EXPECT_EQ(reader->document->leftMargin, 1134);
    EXPECT_EQ(reader->document->rightMargin, 1135);
    EXPECT_EQ(reader->document->topMargin, 1417);
    EXPECT_EQ(reader->document->bottomMargin, 1418);

    auto plain = readRTF("{\\rtf1 x}");
    ASSERT_TRUE(plain->document);
    // Without any page words the record keeps its own defaults, US Letter with margins of one
    // inch.
    EXPECT_EQ(plain->document->pageWidth, 12240);
    EXPECT_EQ(plain->document->pageHeight, 15840);
    EXPECT_EQ(plain->document->leftMargin, 1440);
    EXPECT_EQ(plain->document->bottomMargin, 1440);
}

TEST(RTFReader, StateRecordsStayTheSameObjects)
{
    RecordingReader reader;
    // The addresses are taken before parsing, since code that holds on to these records must be
    // able to go on using them.
    RTFStyleAttributes* style = &reader.getCurrentStyle();
    RTFParagraphAttributes* paragraph = &reader.getCurrentParagraphAttributes();
    reader.parse("{\\rtf1 {\\b {\\qc x}}}");
    // Opening and closing groups has to save and restore the contents of the records, not replace
    // the objects.
    EXPECT_EQ(style, &reader.getCurrentStyle());
    EXPECT_EQ(paragraph, &reader.getCurrentParagraphAttributes());
    // Read through the old pointer: the bold set inside the group is gone again once the group has
    // closed.
    EXPECT_FALSE(style->bold);
}

} // namespace
