/*
 * Drives the writer through its public calls and compares the assembled RTF with literal text,
 * either the whole document or the fragment a test is about. Each test fills its own writer with
 * paragraphs, groups and formatting in writing order, then asks for the text. Font, colour and
 * style numbers are settled during that assembly, so a test that looks up real numbers calls
 * getRTF() first. Paragraph content can be checked apart from the tables and page settings through
 * body().
 */
#include "rtf/RTFUtilities.h"
#include "rtf/RTFWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using RTFUtilities::RTFAlignment;

namespace {

// The lone semicolon is colour entry 0, left blank. Black is therefore 1, and the link blue is 2
// as long as no text or style brings in another colour.
const std::string kEmptyTables = "{\\rtf1 \\ansi \\deff0 {\\fonttbl }"
                                 "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}";
const std::string kDefaultPage = "\\margl1440 \\margr1440 \\margt1440 \\margb1440 \\paperw12240 \\paperh15840 ";

// The text between the page geometry and the closing brace: the paragraphs.
std::string body(const std::string& rtf)
{
    // Relies on the paper height being the last geometry word: the paragraphs start after the
    // space that ends it. The one character dropped at the end is the document's closing brace.
    const size_t start = rtf.find("\\paperh");
    const size_t from = rtf.find(' ', start) + 1;
    return rtf.substr(from, rtf.size() - from - 1);
}

} // namespace

TEST(RTFWriter, EmptyDocument)
{
    RTFWriter writer;
    // No link colour has a number until a document is assembled, which shows as "-1". The call to
    // getRTF() below changes it to 2.
    EXPECT_EQ(writer.GetHyperLinkColorNumber(), "-1");
    const std::string rtf = writer.getRTF();
    EXPECT_EQ(rtf, kEmptyTables + kDefaultPage + "}");
    EXPECT_EQ(writer.GetHyperLinkColorNumber(), "2");
    // Assembling again gives the same text, not a doubled one.
    EXPECT_EQ(writer.getRTF(), rtf);
}

TEST(RTFWriter, SmallDocumentExactText)
{
    RTFWriter w;
    auto strong = std::make_shared<RTFCharacterStyle>(U"Strong");
    strong->setBold(true);
    strong->setTextColor(Color::fromRGB(255, 0, 0));
    auto bodyStyle = std::make_shared<RTFParagraphStyle>(U"Body");
    // A style takes its alignment as a number: 2 is written as \qc here, and 3 as \qr in the style
    // numbering test.
    bodyStyle->setAlignment(2);
    bodyStyle->setFontName(U"Times New Roman");
    // Font sizes go out in half-points, so 12 becomes \fs24 and the 14 set further down becomes
    // \fs28.
    bodyStyle->setFontSize(12);
    bodyStyle->setLineSpacing(1);
    w.addCharacterStyle(strong);
    w.addParagraphStyle(bodyStyle);
    w.setPageSize(8.5, 11);
    // The order is left, right, top, bottom, in inches of 1440 twips: 0.5 gives \margt720 and 0.75
    // gives \margb1080.
    w.setDocumentMargins(1, 1, 0.5, 0.75);

    w.newParagraph();
    w.setParagraphStyle(U"Body");
    // The style centres already, so \qc is expected twice: the style's formatting is spelled out
    // after \s0, then the paragraph's own settings follow.
    w.setAlignment(RTFAlignment::Center);
    w.setAfterSpace(0.1);
    w.addTabStop(2);
    w.startGroup();
    w.setFont(U"Arial");
    w.setFontSize(14);
    w.setBold();
    w.setText(U"Title ");
    w.endGroup();
    w.startGroup();
    // Differs from the earlier "Arial" only in case, so it must share \f1 and add no second font
    // entry.
    w.setFont(U"arial");
    w.setItalic();
    w.setForegroundColor(Color::fromRGB(255, 0, 0));
    w.setText(U"red");
    w.endGroup();
    w.startGroup();
    w.setText(U"\t");
    w.endGroup();
    w.startGroup();
    w.setCharacterStyle(U"Strong");
    w.setText(U"x{y}");
    w.endGroup();

    Picture pic(2, 2);
    pic.fill(Color::fromRGB(0, 128, 0));
    const std::string pict = RTFUtilities::convertPNG(pic);
    w.newParagraph();
    w.setPageBreak();
    // A single line is 240, so 1.5 lines are written as \sl360.
    w.setLineSpacing(1.5);
    w.startGroup();
    w.setHyperLink(U"http://example.com/a b");
    w.setUnderline();
    w.setForegroundColor(Color::fromRGB(0, 0, 255));
    w.setText(U"link");
    w.endGroup();
    w.startGroup();
    w.setPicture(pict);
    w.endGroup();
    w.startGroup();
    // The argument is a point size, written as \fs20 ahead of \super.
    w.setSuperscript(10);
    w.setText(U"2\U0001F600");
    w.endGroup();
    w.startGroup();
    w.setBackgroundColor(Color::fromRGB(255, 255, 0));
    w.setText(U"\u00e9");
    w.endGroup();

    // Colours follow black in the table as red 2, blue 3 and yellow 4; red appears once although
    // both a style and a run use it. The emoji becomes two signed 16-bit values: D83D is 55357,
    // and 55357 - 65536 = -10179.
    const std::string expected =
        "{\\rtf1 \\ansi \\deff0 "
        "{\\fonttbl {\\f1\\fnil Arial;}{\\f2\\fnil Times New Roman;}}"
        "{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green0\\blue255;"
        "\\red255\\green255\\blue0;}"
        "{\\stylesheet {\\s0 \\qc \\sl240 \\slmult1 \\f2 \\fs24 Body;}"
        "{\\*\\cs1 \\additive \\b \\cf2 Strong;}}"
        "\\margl1440 \\margr1440 \\margt720 \\margb1080 \\paperw12240 \\paperh15840 "
        "{\\pard \\s0 \\qc \\sl240 \\slmult1 \\f2 \\fs24 \\qc \\sa144 \\tx2880 "
        "{\\f1 \\fs28 \\b Title }{\\f1 \\i \\cf2 red}{\\tab }{\\cs1 \\b \\cf2 x\\{y\\}}\\par}"
        "{\\pard \\pagebb \\sl360 \\slmult1 "
        "{{\\field{\\*\\fldinst{HYPERLINK \"http://example.com/a b\"}}{\\fldrslt \\ul \\cf3 link}}}"
        "{" + pict + "}"
        "{\\fs20 \\super 2\\uc0\\u-10179 \\u-8704 }"
        "{\\chshdng0\\chcbpat4 \\cb4 \\'E9}}"
        "}";
    EXPECT_EQ(w.getRTF(), expected);

    // The character style was added first, yet it gets 1 and the paragraph style 0, because
    // paragraph styles are numbered ahead of character styles.
    EXPECT_EQ(strong->getStyleNumber(), 1);
    EXPECT_EQ(bodyStyle->getStyleNumber(), 0);
    EXPECT_EQ(w.getFontNumber(U"ARIAL"), "\\f1");
    EXPECT_EQ(w.getFontNumber(U"times new roman"), "\\f2");
    EXPECT_EQ(w.getColorNumber(Colors::Black), "1");
    EXPECT_EQ(w.GetHyperLinkColorNumber(), "3"); // the blue the text uses
    // Looking up a font or colour that the document does not use throws; it does not add an entry.
    EXPECT_THROW(w.getFontNumber(U"Courier"), std::out_of_range);
    EXPECT_THROW(w.getColorNumber(Color::fromRGB(1, 2, 3)), std::out_of_range);
}

TEST(RTFWriter, ParagraphMarksStandBetweenParagraphsOnly)
{
    // Text set without a group goes straight into the paragraph, with no braces of its own.
    RTFWriter one;
    one.newParagraph();
    one.setText(U"a");
    EXPECT_EQ(body(one.getRTF()), "{\\pard a}");

    RTFWriter two;
    two.newParagraph();
    two.setText(U"a");
    two.newParagraph();
    two.newParagraph();
    two.setAlignment(RTFAlignment::Right);
    // A paragraph gets its mark only when another follows, so the empty middle one still has \par
    // and the last has none.
    EXPECT_EQ(body(two.getRTF()), "{\\pard a\\par}{\\pard \\par}{\\pard \\qr }");
}

TEST(RTFWriter, ExtraLinkBlueComesLastWhenTheTextUsesNone)
{
    RTFWriter w;
    w.newParagraph();
    w.startGroup();
    w.setForegroundColor(Color::fromRGB(10, 20, 30));
    w.setText(U"a");
    // Opening this group also closes the one before it. The link sets no colour itself, yet it is
    // written underlined and in the table's blue, which here comes after the run's colour as
    // number 3.
    w.startGroup();
    w.setHyperLink(U"x");
    w.setText(U"b");
    const std::string rtf = w.getRTF();
    EXPECT_NE(rtf.find("{\\colortbl ;\\red0\\green0\\blue0;\\red10\\green20\\blue30;\\red0\\green0\\blue255;}"),
              std::string::npos);
    EXPECT_EQ(w.GetHyperLinkColorNumber(), "3");
    EXPECT_NE(rtf.find("{\\fldrslt \\ul \\cf3 b}"), std::string::npos);
}

TEST(RTFWriter, StylesNumberedParagraphStylesFirstAndReferencedByName)
{
    RTFWriter w;
    auto emphasis = std::make_shared<RTFCharacterStyle>(U"Emphasis");
    emphasis->setItalic(true);
    emphasis->setBackgroundColor(Color::fromRGB(0, 255, 0)); // only a style uses it
    auto first = std::make_shared<RTFParagraphStyle>(U"Normal");
    first->setFontName(U"Georgia"); // only a style uses it
    auto second = std::make_shared<RTFParagraphStyle>(U"Quote");
    second->setLeftMargin(0.5);
    // Same name as the first style apart from case. Both stay in the stylesheet, as \s0 and \s2,
    // but a reference by name finds the earlier one.
    auto duplicate = std::make_shared<RTFParagraphStyle>(U"normal");
    duplicate->setAlignment(3);
    w.addCharacterStyle(emphasis);
    w.addParagraphStyle(first);
    w.addParagraphStyle(second);
    w.addParagraphStyle(duplicate);

    w.newParagraph();
    w.setParagraphStyle(U"NORMAL");
    w.startGroup();
    w.setCharacterStyle(U"emphasis");
    w.setText(U"e");
    w.endGroup();
    w.newParagraph();
    // Unknown style names are dropped without an error, leaving the paragraph as plain "\pard m".
    w.setParagraphStyle(U"Missing");
    w.setCharacterStyle(U"Missing");
    w.setText(U"m");

    const std::string rtf = w.getRTF();
    EXPECT_NE(rtf.find("{\\fonttbl {\\f1\\fnil Georgia;}}"), std::string::npos);
    EXPECT_NE(rtf.find("\\red0\\green255\\blue0;"), std::string::npos);
    EXPECT_NE(rtf.find("{\\stylesheet {\\s0 \\f1 Normal;}{\\s1 \\li720 Quote;}{\\s2 \\qr normal;}"
                       "{\\*\\cs3 \\additive \\i \\cb2 Emphasis;}}"),
              std::string::npos);
    EXPECT_EQ(body(rtf), "{\\pard \\s0 \\f1 {\\cs3 \\i \\cb2 e}\\par}{\\pard m}");
}

TEST(RTFWriter, GroupsOpenInTheParagraphAndDoNotNest)
{
    RTFWriter w;
    w.newParagraph();
    w.startGroup();
    w.setText(U"first");
    w.startGroup(); // a sibling, not a child
    w.setText(U"one");
    w.setText(U"two"); // replaces
    w.newParagraph(); // closes the open group
    w.setBold();
    w.setText(U"p");
    w.endGroup(); // nothing open: no error
    // With no group open this applies to the paragraph, and \i still lands before the text that
    // was set earlier.
    w.setItalic();
    EXPECT_EQ(body(w.getRTF()), "{\\pard {first}{two}\\par}{\\pard \\b \\i p}");
}

TEST(RTFWriter, DefaultContextFontIsFontZero)
{
    RTFWriter w;
    // Calls made before the first paragraph go to a default context. Its font takes number 0 and
    // its colour enters the table, but its text is not output.
    w.setFont(U"Helvetica");
    w.setText(U"never written");
    w.setForegroundColor(Color::fromRGB(5, 5, 5));
    w.newParagraph();
    w.startGroup();
    w.setFont(U"Courier");
    w.setText(U"c");
    w.endGroup();
    w.startGroup();
    w.setFont(U"HELVETICA");
    w.setText(U"h");
    const std::string rtf = w.getRTF();
    EXPECT_NE(rtf.find("{\\fonttbl {\\f0\\fnil Helvetica;}{\\f1\\fnil Courier;}}"), std::string::npos);
    EXPECT_NE(rtf.find("\\red5\\green5\\blue5;"), std::string::npos);
    EXPECT_EQ(body(rtf), "{\\pard {\\f1 c}{\\f0 h}}");
}

TEST(RTFWriter, NamesAndPageValuesAreWrittenSafely)
{
    RTFWriter w;
    auto style = std::make_shared<RTFParagraphStyle>(U"My {Style};2");
    w.addParagraphStyle(style);
    // Twips are rounded to the nearest whole number; cutting off the fraction would give 11908 and
    // 16833.
    w.setPageSize(8.27, 11.69);                // A4: 11908.8 x 16833.6 twips
    w.setDocumentMargins(0.35, 0.35, 0.7, 0.7); // 504 and 1008 twips
    w.newParagraph();
    w.startGroup();
    // A bare semicolon would end the font entry early, so it must come out as \'3B.
    w.setFont(U"Odd;Name\\");
    w.setText(U"x");
    const std::string rtf = w.getRTF();
    EXPECT_NE(rtf.find("{\\f1\\fnil Odd\\'3BName\\\\;}"), std::string::npos);
    EXPECT_NE(rtf.find("{\\s0 My \\{Style\\}\\'3B2;}"), std::string::npos);
    EXPECT_NE(rtf.find("\\margl504 \\margr504 \\margt1008 \\margb1008 \\paperw11909 \\paperh16834 "),
              std::string::npos);
}
