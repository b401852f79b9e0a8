/*
 * Checks the RTF that a context writes for its own attributes and for the groups nested in it. A
 * context puts its own words first and then each subcontext in braces, asking the writer for font
 * and colour numbers and for the words of named styles. The same tree is walked by findFontNames
 * and findColors, which fill the dictionaries. The writer used here is a table of fixed answers,
 * so no document has to be assembled.
 */
#include "rtf/RTFContext.h"
#include "rtf/RTFWriter.h"
#include "rtf/RTFWriterDictionary.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using RTFUtilities::RTFAlignment;

namespace {

// Answers the look-ups a context makes from fixed tables, so that a context's
// words can be checked on their own.
class LookupWriter : public RTFWriter {
public:
    // An unknown font or colour throws, so a case that asks for one by mistake fails at once.
    std::string getFontNumber(const Text& name) const override
    {
        return std::map<Text, std::string>{{U"Arial", "\\f1"}, {U"Courier", "\\f2"}}.at(name);
    }
    std::string getColorNumber(Color c) const override
    {
        return std::map<uint32_t, std::string>{{0x000000, "1"}, {0xFF0000, "2"}, {0x00FF00, "3"}}.at(c.rgb);
    }
    // 7 lies outside the colour table above, so a link's colour cannot be mistaken for one of the
    // ordinary colours.
    std::string GetHyperLinkColorNumber() const override { return "7"; }
    std::string getParagraphStyle(const Text& name) const override
    {
        // The answer already holds the style number and its attribute words, which the context
        // copies as they are. An unknown name gives an empty string here, not an exception.
        return name == U"Body" ? "\\s0 \\qc " : "";
    }
    std::string getCharacterStyle(const Text& name) const override
    {
        return name == U"Strong" ? "\\cs1 \\b " : "";
    }
};

} // namespace

TEST(RTFWriterContext, WordsOfSingleAttributes)
{
    // Each case changes a new context through its function and compares the complete output, so an
    // unexpected extra word fails as well. The name identifies the case in the message.
    struct Case {
        const char* name;
        std::function<void(RTFContext&)> set;
        std::string expected;
    } cases[] = {
        {"initial", [](RTFContext&) {}, ""},
        {"page break", [](RTFContext& c) { c.pageBreak = true; }, "\\pagebb "},
        {"paragraph style", [](RTFContext& c) { c.paragraphStyleName = U"Body"; }, "\\s0 \\qc "},
        {"unknown style", [](RTFContext& c) { c.paragraphStyleName = U"Nope"; }, ""},
        {"character style", [](RTFContext& c) { c.characterStyleName = U"Strong"; }, "\\cs1 \\b "},
        {"left", [](RTFContext& c) { c.alignment = RTFAlignment::Left; }, "\\ql "},
        {"centre", [](RTFContext& c) { c.alignment = RTFAlignment::Center; }, "\\qc "},
        {"right", [](RTFContext& c) { c.alignment = RTFAlignment::Right; }, "\\qr "},
        {"before 0", [](RTFContext& c) { c.beforeSpace = 0; }, ""},
        {"before negative", [](RTFContext& c) { c.beforeSpace = -0.5; }, ""},
        {"before", [](RTFContext& c) { c.beforeSpace = 0.1; }, "\\sb144 "},
        {"after rounds", [](RTFContext& c) { c.afterSpace = 0.35; }, "\\sa504 "},
        {"after negative", [](RTFContext& c) { c.afterSpace = -1; }, ""},
        {"line spacing 0", [](RTFContext& c) { c.lineSpacing = 0; }, ""},
        {"line spacing negative", [](RTFContext& c) { c.lineSpacing = -2; }, ""},
        {"line spacing 2", [](RTFContext& c) { c.lineSpacing = 2; }, "\\sl480 \\slmult1 "},
        {"line spacing 1.15", [](RTFContext& c) { c.lineSpacing = 1.15; }, "\\sl276 \\slmult1 "},
        {"left margin negative", [](RTFContext& c) { c.leftMargin = -0.5; }, "\\li-720 "},
        {"right margin", [](RTFContext& c) { c.rightMargin = 0.25; }, "\\ri360 "},
        {"first indent", [](RTFContext& c) { c.firstIndent = -0.25; }, "\\fi-360 "},
        {"paragraph background",
         [](RTFContext& c) {
             // Paragraph shading has its own flag and its own word, \cbpat, separate from the
             // character background further down.
             c.paragraphBackgroundColor = Color::fromRGB(255, 0, 0);
             c.useParagraphBackgroundColor = true;
         },
         "\\cbpat2 "},
        {"colour without flag", [](RTFContext& c) { c.foregroundColor = Color::fromRGB(255, 0, 0); }, ""},
        {"black text", [](RTFContext& c) { c.useForegroundColor = true; }, "\\cf1 "},
        {"font", [](RTFContext& c) { c.font = U"Courier"; }, "\\f2 "},
        {"size 0", [](RTFContext& c) { c.fontSize = 0; }, ""},
        {"size", [](RTFContext& c) { c.fontSize = 12; }, "\\fs24 "},
        {"effects",
         [](RTFContext& c) {
             // The order of assignment has no influence: the words come out as bold, italic,
             // underline, strike.
             c.strikeThrough = c.underline = c.italic = c.bold = true;
         },
         "\\b \\i \\ul \\strike "},
        {"background words",
         [](RTFContext& c) {
             // The number 3 for green appears twice, since a character background is written both
             // as a shading pattern and as \cb.
             c.backgroundColor = Color::fromRGB(0, 255, 0);
             c.useBackgroundColor = true;
         },
         "\\chshdng0\\chcbpat3 \\cb3 "},
        {"superscript keeps the normal size",
         [](RTFContext& c) {
             // setSuperscript replaces the size set before it: 14 points give \fs28, and the 9
             // disappears. The full size is written and not a reduced one.
             c.fontSize = 9;
             c.setSuperscript(14);
         },
         "\\fs28 \\super "},
        {"script level by sign", [](RTFContext& c) { c.scriptLevel = 5; }, "\\super "},
        {"subscript", [](RTFContext& c) { c.setSubscript(10); }, "\\fs20 \\sub "},
        {"tab stops in order",
         [](RTFContext& c) {
             // Stops are neither sorted nor freed of duplicates; they appear as they were added.
             c.addTabStop(1.0);
             c.addTabStop(0.5);
             c.addTabStop(0.5);
         },
         "\\tx1440 \\tx720 \\tx720 "},
        {"picture wins over text",
         [](RTFContext& c) {
             // The picture data goes out unchanged, braces included, and the text is dropped
             // entirely.
             c.text = std::string("text");
             c.pictData = "{\\pict}";
         },
         "{\\pict}"},
        {"link with bold and background",
         [](RTFContext& c) {
             // A quotation mark would end the quoted address in the field instruction, so it is
             // written as %22. The underline and colour 7 were never set here; the context adds
             // them for the link, after the text's own words.
             c.HyperLink = U"http://a.b/\"q\"";
             c.text = "Go";
             c.bold = true;
             c.font = U"Arial";
             c.backgroundColor = Color::fromRGB(255, 0, 0);
             c.useBackgroundColor = true;
         },
         // The link's text keeps its face and background inside the result.
         "{\\field{\\*\\fldinst{HYPERLINK \"http://a.b/%22q%22\"}}{\\fldrslt \\f1 \\b "
         "\\chshdng0\\chcbpat2 \\cb2 \\ul \\cf7 Go}}"},
    };
    LookupWriter writer;
    for (const auto& c : cases) {
        // A fresh context for each case keeps attributes from leaking into the next one.
        RTFContext context;
        c.set(context);
        EXPECT_EQ(context.getRTF(writer), c.expected) << c.name;
    }
}

TEST(RTFWriterContext, ParagraphWithARunInItsOwnGroup)
{
    LookupWriter writer;
    RTFContext paragraph;
    paragraph.alignment = RTFAlignment::Center;
    paragraph.afterSpace = 0.25;
    paragraph.lineSpacing = 1;
    paragraph.paragraphBackgroundColor = Color::fromRGB(255, 0, 0);
    paragraph.useParagraphBackgroundColor = true;
    // The new group belongs to the paragraph, and the returned reference serves to fill it in
    // place.
    RTFContext& run = paragraph.newSubcontext();
    run.font = U"Arial";
    run.fontSize = 12;
    run.bold = true;
    run.text = "Hello";
    // The paragraph's words stay outside the braces and so hold for every run in it, while the
    // run's words end with its group. 0.25 inch gives \sa360 and one line gives \sl240.
    EXPECT_EQ(paragraph.getRTF(writer), "\\qc \\sa360 \\sl240 \\slmult1 \\cbpat2 {\\f1 \\fs24 \\b Hello}");

    // Siblings stand side by side; a group of a group is nested; an empty
    // group is an empty pair of braces.
    paragraph.newSubcontext();
    // The middle group has no words of its own, which leaves two braces in a row.
    paragraph.newSubcontext().newSubcontext().text = "deep";
    const std::string rtf = paragraph.getRTF(writer);
    // None of the paragraph's own words contains a brace, so the first one found starts the
    // groups.
    EXPECT_EQ(rtf.substr(rtf.find('{')), "{\\f1 \\fs24 \\b Hello}{}{{deep}}");
    // Writing must not alter the tree, so a second call gives the same text.
    EXPECT_EQ(paragraph.getRTF(writer), rtf);
}

TEST(RTFWriterContext, CollectsFontsAndColoursOfAllGroups)
{
    RTFContext paragraph;
    paragraph.font = U"Times";
    paragraph.paragraphBackgroundColor = Color::fromRGB(1, 1, 1);
    paragraph.useParagraphBackgroundColor = true;
    paragraph.foregroundColor = Color::fromRGB(9, 9, 9); // no flag: not collected
    RTFContext& link = paragraph.newSubcontext();
    link.HyperLink = U"x";
    link.font = U"Courier";
    link.foregroundColor = Color::fromRGB(2, 2, 2);
    link.useForegroundColor = true;
    link.backgroundColor = Color::fromRGB(3, 3, 3);
    link.useBackgroundColor = true;
    RTFContext& nested = link.newSubcontext();
    // Differs from the paragraph's font only in case and must not get a second entry; the spelling
    // met first is kept.
    nested.font = U"times";

    RTFWriterDictionary fonts, colors;
    paragraph.findFontNames(fonts);
    paragraph.findColors(colors);
    EXPECT_EQ(fonts.keys(), (std::vector<Text>{U"Times", U"Courier"}));
    // The outer context comes first. Within the link, the background is entered before the text
    // colour, and both count only because their flags are on.
    EXPECT_EQ(colors.keys(), (std::vector<Text>{U"1 1 1", U"3 3 3", U"2 2 2"}));
}
