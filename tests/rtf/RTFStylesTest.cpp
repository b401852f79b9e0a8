/*
 * Checks the RTF control words that character and paragraph styles write for their attributes, and
 * the colours they enter into a dictionary. A style is filled through its setters or from a
 * reader's attribute state, and the result of getAttributes is compared as an exact string, down
 * to the blank after the last word. The writer handed to getAttributes answers from small fixed
 * tables and counts the questions, so numbers such as \f2 or \cf1 in the expected strings come
 * from those tables, and a count of zero shows that a style asked for nothing.
 */
#include "rtf/RTFCharacterStyle.h"
#include "rtf/RTFParagraphStyle.h"
#include "rtf/RTFStyleAttributes.h"
#include "rtf/RTFWriter.h"
#include "rtf/RTFWriterDictionary.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

Text T(const char* s)
{
    return TextUtil::fromUtf8(s);
}

// A writer whose font and colour look-ups answer from fixed tables, so that a
// style's attribute words can be checked without assembling a document.
class LookupWriter : public RTFWriter {
public:
    // A font look-up yields a whole control word, a colour look-up a bare number, because the same
    // number has to follow either \cf or \cb.
    std::map<std::string, std::string> fonts{{"Arial", "\\f1"}, {"Courier", "\\f2"}};
    std::map<uint32_t, std::string> colors{{0x000000, "1"}, {0xFF0000, "2"}, {0x00FF00, "3"}};
    // Mutable because the overrides that count are const.
    mutable int lookups = 0;

    std::string getFontNumber(const Text& name) const override
    {
        ++lookups;
        // A name outside the table makes at() throw std::out_of_range, which the test of failing
        // look-ups depends on.
        return fonts.at(TextUtil::toUtf8(name));
    }
    std::string getColorNumber(Color c) const override
    {
        ++lookups;
        return colors.at(c.rgb);
    }
};

} // namespace

TEST(RTFStylesCharacter, StyleFromANameDefinesNothing)
{
    RTFParagraphStyle style(T("Heading"));
    EXPECT_EQ(style.getStyleName(), T("Heading"));
    EXPECT_EQ(style.getStyleNumber(), 0);
    // Black, zero and the empty name below are also legal values, so only these flags tell an
    // untouched attribute from one that was set to its default.
    EXPECT_FALSE(style.isBackgroundColorDefined() || style.isBoldDefined() || style.isFontNameDefined() ||
                 style.isFontSizeDefined() || style.isItalicDefined() || style.isScriptLevelDefined() ||
                 style.isStrikeThroughDefined() || style.isTextColorDefined() || style.isUnderlineDefined());
    EXPECT_FALSE(style.isAfterSpaceDefined() || style.isAlignmentDefined() || style.isBeforeSpaceDefined() ||
                 style.isFirstIndentDefined() || style.isLeftMarginDefined() || style.isLineSpacingDefined() ||
                 style.isParagraphBackgroundColorDefined() || style.isRightMarginDefined());
    EXPECT_FALSE(style.getBold());
    EXPECT_EQ(style.getFontName(), Text());
    EXPECT_EQ(style.getFontSize(), 0);
    EXPECT_EQ(style.getTextColor(), Colors::Black);
    EXPECT_EQ(style.getLineSpacing(), 0.0);

    LookupWriter writer;
    EXPECT_EQ(style.getAttributes(writer), "");
    // The qualified call runs the character style's own version on the same object, so both levels
    // are shown to write nothing.
    EXPECT_EQ(style.RTFCharacterStyle::getAttributes(writer), "");
    // A black default text colour must not lead to a look-up while its flag is off.
    EXPECT_EQ(writer.lookups, 0);
    RTFWriterDictionary colors;
    style.findColors(colors);
    EXPECT_EQ(colors.count(), 0u);
}

TEST(RTFStylesCharacter, SettingAnEffectOffDefinesItButWritesNothing)
{
    using Setter = void (RTFCharacterStyle::*)(bool);
    using Test = bool (RTFCharacterStyle::*)() const;
    // Member pointers let one loop run the same steps over all four effects; the word doubles as
    // the label of a failing case.
    struct Case {
        Setter set;
        Test defined;
        Test value;
        const char* word;
    } cases[] = {
        {&RTFCharacterStyle::setBold, &RTFCharacterStyle::isBoldDefined, &RTFCharacterStyle::getBold, "\\b "},
        {&RTFCharacterStyle::setItalic, &RTFCharacterStyle::isItalicDefined, &RTFCharacterStyle::getItalic, "\\i "},
        {&RTFCharacterStyle::setUnderline, &RTFCharacterStyle::isUnderlineDefined, &RTFCharacterStyle::getUnderline,
         "\\ul "},
        {&RTFCharacterStyle::setStrikeThrough, &RTFCharacterStyle::isStrikeThroughDefined,
         &RTFCharacterStyle::getStrikeThrough, "\\strike "},
    };
    LookupWriter writer;
    for (const auto& c : cases) {
        // A new style for each effect keeps the words of the other effects out of the result.
        RTFCharacterStyle style(T("s"));
        (style.*c.set)(false);
        EXPECT_TRUE((style.*c.defined)()) << c.word;
        EXPECT_FALSE((style.*c.value)()) << c.word;
        // Off is recorded in the style but produces no word, not even a switching-off form such as
        // \b0.
        EXPECT_EQ(style.getAttributes(writer), "") << c.word;
        (style.*c.set)(true);
        EXPECT_EQ(style.getAttributes(writer), c.word);
    }

    RTFCharacterStyle style(T("s"));
    // An empty name, a size of zero and a script level all count as defined, yet none of them
    // yields a word. The empty name must also be skipped before the look-up, since the table would
    // throw for it; the final count of zero confirms that.
    style.setFontName(Text());
    style.setFontSize(0);
    style.setScriptLevel(1);
    EXPECT_TRUE(style.isFontNameDefined());
    EXPECT_TRUE(style.isFontSizeDefined());
    EXPECT_TRUE(style.isScriptLevelDefined());
    EXPECT_EQ(style.getAttributes(writer), "");
    style.setFontSize(-3);
    EXPECT_EQ(style.getAttributes(writer), "");
    EXPECT_EQ(writer.lookups, 0);
}

TEST(RTFStylesCharacter, AttributeWordsInOrderWithColoursByFlag)
{
    // The setters run in exactly the reverse of the expected order, so the order of the words can
    // only come from getAttributes.
    RTFCharacterStyle style(T("Emphasis"));
    style.setBackgroundColor(Color::fromRGB(0, 255, 0));
    style.setTextColor(Colors::Black); // a defined black is written
    style.setStrikeThrough(true);
    style.setUnderline(true);
    style.setItalic(true);
    style.setBold(true);
    style.setFontSize(12);
    style.setFontName(T("Courier"));
    LookupWriter writer;
    // Sizes are written in half-points, so 12 becomes \fs24. Courier is \f2 in the table, black is
    // colour 1 and green is colour 3.
    const std::string expected = "\\f2 \\fs24 \\b \\i \\ul \\strike \\cf1 \\cb3 ";
    EXPECT_EQ(style.getAttributes(writer), expected);
    // Asking twice shows that writing leaves the style unchanged.
    EXPECT_EQ(style.getAttributes(writer), expected);

    // findColors enters the background before the text colour.
    RTFWriterDictionary colors;
    style.findColors(colors);
    ASSERT_EQ(colors.count(), 2u);
    // A key is the three decimal components separated by blanks. Black gets an entry like any
    // other colour once it has been set.
    EXPECT_EQ(colors.keys()[0], T("0 255 0"));
    EXPECT_EQ(colors.keys()[1], T("0 0 0"));
}

TEST(RTFStylesCharacter, MissingFontOrColourLookupFailsThrough)
{
    RTFCharacterStyle style(T("s"));
    style.setFontName(T("Unknown"));
    LookupWriter writer;
    // The exception from the look-up reaches the caller of getAttributes; no string with the word
    // left out is returned.
    EXPECT_THROW(style.getAttributes(writer), std::out_of_range);
    RTFCharacterStyle coloured(T("c"));
    coloured.setTextColor(Color::fromRGB(1, 2, 3));
    EXPECT_THROW(coloured.getAttributes(writer), std::out_of_range);
}

TEST(RTFStylesParagraph, AlignmentWordsByEngineNumbering)
{
    // 1, 2 and 3 select left, centre and right. Any other number tried here, below or above that
    // range, falls back to \ql instead of writing nothing.
    struct Case {
        int alignment;
        const char* word;
    } cases[] = {{1, "\\ql "}, {2, "\\qc "}, {3, "\\qr "}, {-1, "\\ql "}, {0, "\\ql "}, {4, "\\ql "}};
    LookupWriter writer;
    for (const auto& c : cases) {
        RTFParagraphStyle style(T("p"));
        style.setAlignment(c.alignment);
        EXPECT_EQ(style.getAttributes(writer), c.word) << c.alignment;
    }
}

TEST(RTFStylesParagraph, LengthsAsRoundedTwipsTestedByValueOrFlag)
{
    // Lengths become twips, 1440 to the inch, rounded: 0.35 gives 503.99... and so \sa504. Zero is
    // dropped for the space before and after, which are tested by value, but written for margins
    // and first indent, which are tested by their flag, so \li0 can be told from no margin at all.
    struct Case {
        void (RTFParagraphStyle::*set)(double);
        // For setLineSpacing this is a multiple of a line and not a length. One line is 240, so
        // 1.33 gives 319.2 and is written as \sl319; \slmult1 marks the number as a multiple.
        double inches;
        const char* expected;
    } cases[] = {
        {&RTFParagraphStyle::setBeforeSpace, 0.0, ""},
        {&RTFParagraphStyle::setBeforeSpace, 0.1, "\\sb144 "},
        {&RTFParagraphStyle::setAfterSpace, 0.0, ""},
        {&RTFParagraphStyle::setAfterSpace, 0.35, "\\sa504 "},
        {&RTFParagraphStyle::setLeftMargin, 0.0, "\\li0 "},
        {&RTFParagraphStyle::setLeftMargin, 0.5, "\\li720 "},
        {&RTFParagraphStyle::setRightMargin, 0.0, "\\ri0 "},
        {&RTFParagraphStyle::setFirstIndent, 0.0, "\\fi0 "},
        {&RTFParagraphStyle::setFirstIndent, -0.25, "\\fi-360 "},
        {&RTFParagraphStyle::setLineSpacing, 0.0, ""},
        {&RTFParagraphStyle::setLineSpacing, 1.0, "\\sl240 \\slmult1 "},
        {&RTFParagraphStyle::setLineSpacing, 1.5, "\\sl360 \\slmult1 "},
        {&RTFParagraphStyle::setLineSpacing, 1.15, "\\sl276 \\slmult1 "},
        {&RTFParagraphStyle::setLineSpacing, 1.33, "\\sl319 \\slmult1 "},
    };
    LookupWriter writer;
    for (const auto& c : cases) {
        RTFParagraphStyle style(T("p"));
        (style.*c.set)(c.inches);
        EXPECT_EQ(style.getAttributes(writer), c.expected) << c.inches << " " << c.expected;
    }
}

TEST(RTFStylesParagraph, ParagraphWordsPrecedeCharacterWords)
{
    // Character attributes are set first and paragraph attributes last, yet the paragraph words
    // must come out in front.
    RTFParagraphStyle style(T("Title"));
    style.setBold(true);
    style.setFontName(T("Arial"));
    style.setTextColor(Color::fromRGB(255, 0, 0));
    style.setLineSpacing(2);
    style.setRightMargin(0.25);
    style.setLeftMargin(1);
    style.setAfterSpace(0.5);
    style.setBeforeSpace(0.25);
    style.setFirstIndent(0.5);
    style.setAlignment(2);
    LookupWriter writer;
    // Traced from the setters: 0.5 inch gives \fi720 and \sa720, 0.25 gives \sb360 and \ri360, and
    // two lines give \sl480. No size was set, so \b follows \f1 directly.
    EXPECT_EQ(style.getAttributes(writer),
              "\\qc \\fi720 \\sb360 \\sa720 \\li1440 \\ri360 \\sl480 \\slmult1 \\f1 \\b \\cf2 ");
}

TEST(RTFStylesParagraph, ParagraphBackgroundIsCarriedOnly)
{
    RTFParagraphStyle style(T("p"));
    // This colour is missing from the writer's table, so a look-up for it would throw and not pass
    // unnoticed.
    style.setParagraphBackgroundColor(Color::fromRGB(9, 9, 9));
    EXPECT_TRUE(style.isParagraphBackgroundColorDefined());
    EXPECT_EQ(style.getParagraphBackgroundColor(), Color::fromRGB(9, 9, 9));
    LookupWriter writer;
    EXPECT_EQ(style.getAttributes(writer), "");
    RTFWriterDictionary colors;
    style.findColors(colors);
    // The style keeps the colour for its getter but neither writes it nor enters it into the
    // colour dictionary.
    EXPECT_EQ(colors.count(), 0u);
}

TEST(RTFStylesCharacter, SnapshotOfTheReadersCharacterState)
{
    RTFStyleAttributes state;
    state.backgroundColor = Color::fromRGB(1, 2, 3); // not in use: not taken
    state.textColor = Color::fromRGB(255, 0, 0);
    state.useForegroundColor = true;
    state.font.font = T("Arial");
    state.font.characterSet = 0;
    state.fontSize = 14;
    state.italic = true;
    state.scriptLevel = -1;
    // Neither the link nor the style number has a counterpart in the snapshot: the style number
    // stays 0 below although the state says 5.
    state.hyperlink = T("http://x");
    state.characterStyle = 5;

    RTFCharacterStyle style(state);
    EXPECT_EQ(style.getStyleName(), Text());
    EXPECT_EQ(style.getStyleNumber(), 0);
    // A snapshot marks the effects as defined even when they are off, unlike a style made from a
    // name. Colours are the exception and follow the state's use flags.
    EXPECT_TRUE(style.isBoldDefined());
    EXPECT_FALSE(style.getBold());
    EXPECT_TRUE(style.isUnderlineDefined() && style.isStrikeThroughDefined() && style.isItalicDefined());
    EXPECT_TRUE(style.getItalic());
    EXPECT_EQ(style.getFontName(), T("Arial"));
    EXPECT_EQ(style.getFontSize(), 14);
    EXPECT_TRUE(style.isScriptLevelDefined());
    EXPECT_EQ(style.getScriptLevel(), -1);
    EXPECT_FALSE(style.isBackgroundColorDefined());
    EXPECT_TRUE(style.isTextColorDefined());
    EXPECT_EQ(style.getTextColor(), Color::fromRGB(255, 0, 0));

    LookupWriter writer;
    // The subscript level is kept in the style but adds no word, and 14 points become \fs28.
    EXPECT_EQ(style.getAttributes(writer), "\\f1 \\fs28 \\i \\cf2 ");

    RTFStyleAttributes plain;
    // Black with its flag on must be taken over and written, which shows that the flag decides and
    // not the value.
    plain.useBackgroundColor = true;
    plain.backgroundColor = Colors::Black;
    RTFParagraphStyle fromPlain(plain);
    EXPECT_TRUE(fromPlain.isBackgroundColorDefined());
    EXPECT_TRUE(fromPlain.isFontNameDefined());
    // A paragraph style built from character state gains no paragraph attributes.
    EXPECT_FALSE(fromPlain.isAlignmentDefined());
    EXPECT_EQ(fromPlain.getAttributes(writer), "\\cb1 ");
}
