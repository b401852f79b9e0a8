/*
 * Checks what a text run writes to XML and RTF, and what its XML reader makes of full, sparse and
 * odd attributes. Most tests build a run on the fixture's view, set its format, send it through
 * roundTrip and compare the run that comes back; reader defaults are tested from literal XML
 * instead. The round trip goes through saved text, not the live node tree, so escaping and parsing
 * take part. RTF is only searched for the control words and text it must contain.
 */
#include "EngineFixture.h"
#include "rtf/RTFWriter.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/items/FTStyleRun.h"

#include <sstream>
#include <string>
#include <vector>

namespace {
// Keeps the names in document order, so comparing the whole vector catches a missing, extra or
// moved attribute alike.
std::vector<std::string> attributeNames(pugi::xml_node element)
{
    std::vector<std::string> names;
    for (auto a : element.attributes())
        names.emplace_back(a.name());
    return names;
}
} // namespace

class FTStyleRunXMLTest : public EngineFixture {
protected:
    // Writes the run into a paragraph element, saves the whole XML as text
    // and reads the run back from that text.
    std::shared_ptr<FTStyleRun> roundTrip(FTStyleRun& run)
    {
        pugi::xml_document xml;
        run.getXML(xml, xml.append_child("FTParagraph"));
        std::ostringstream saved;
        xml.save(saved);
        reread.reset();
        // An ASSERT macro returns void and cannot stand in a function that returns a value. A
        // failed parse is therefore recorded, and the run is still built from whatever node is
        // there.
        EXPECT_TRUE(reread.load_string(saved.str().c_str()));
        // Saving puts an XML declaration first, but pugixml's default parsing leaves it out of the
        // tree. The first child is thus the paragraph, and its first child is the run.
        return std::make_shared<FTStyleRun>(view.get(), reread.first_child().first_child(), true);
    }
    // A pugixml node is only a handle into its document. As a member, the last parsed tree
    // outlives roundTrip, until the next call replaces it.
    pugi::xml_document reread;
};

TEST_F(FTStyleRunXMLTest, PlainRunWritesExactlyItsAttributesInOrder)
{
    FTStyleRun run(view.get(), U"abc", true, -1);
    pugi::xml_document xml;
    run.getXML(xml, xml.append_child("FTParagraph"));
    const pugi::xml_node element = xml.first_child().first_child();
    EXPECT_STREQ(element.name(), "FTStyleRun");
    EXPECT_EQ(attributeNames(element), (std::vector<std::string>{"cuto", "f", "s", "os", "te", "t"}));
    // An unset font and size are written as what they read.
    EXPECT_STREQ(element.attribute("f").value(), "Arial");
    EXPECT_STREQ(element.attribute("s").value(), "12");
    EXPECT_STREQ(element.attribute("te").value(), "true");
    // With te set to true, t holds Base64: the bytes 61 62 63 of abc become the four characters
    // YWJj, without padding.
    EXPECT_STREQ(element.attribute("t").value(), "YWJj");

    auto back = roundTrip(run);
    EXPECT_EQ(back->getText(false), U"abc");
    EXPECT_EQ(back->getLength(), 3);
    EXPECT_EQ(back->font(), U"Arial");
    EXPECT_EQ(back->fontSize(), 12);
    // Reading creates a new run with its own id, unlike cloning a tab, which keeps the id.
    EXPECT_NE(back->getId(), run.getId());
}

TEST_F(FTStyleRunXMLTest, EveryKindOfTextComesBackUnchanged)
{
    // XML parsers may normalise bare tabs and line ends in attribute values, and markup characters
    // need escaping, so these texts show whether the stored form protects them.
    const Text texts[] = {
        U"tab\there",
        U"line\rend\nand\r\nmore",
        U"<markup> & \"quotes\" 'apostrophes'",
        U"\u00E9t\u00E9 \u00FC\u00DF \u0436\u0438\u0437\u043D\u044C",
        U"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8",
        U"emoji \U0001F600\U0001F3AC end",
        U"",
    };
    for (const Text& t : texts) {
        FTStyleRun run(view.get(), t, true, -1);
        auto back = roundTrip(run);
        EXPECT_EQ(back->getText(false), t) << TextUtil::toUtf8(t);
        // Length counts code points, not UTF-8 bytes: the emoji text has 6 + 2 + 4 = 12.
        EXPECT_EQ(back->getLength(), static_cast<int32_t>(t.size()));
    }
}

TEST_F(FTStyleRunXMLTest, FormatAndLinkSurviveASaveAndReload)
{
    FTStyleRun run(view.get(), U"Cue", true, -1);
    run.setFont(U"Liberation Serif");
    run.setFontSize(18);
    run.bold = true;
    run.italic = true;
    run.changeStyle(5, true);  // superscript
    run.underline = true;
    run.textColor = Color(0x336699);
    run.ChangeHyperLink(U"https://example.org/a?b=1&c=2", false);
    run.marked = true;
    run.setMarkColor(Color(0xFFFF00));

    auto back = roundTrip(run);
    EXPECT_EQ(back->font(), U"Liberation Serif");
    EXPECT_TRUE(back->bold);
    EXPECT_TRUE(back->italic);
    EXPECT_EQ(back->scriptLevel, 1);
    // Superscript keeps two sizes. The one in use is compared with the source run, while the size
    // set before raising must still be 18.
    EXPECT_EQ(back->fontSize(), run.fontSize());
    EXPECT_EQ(back->getOriginalFontSize(), 18.0);
    EXPECT_TRUE(back->underline);
    EXPECT_EQ(back->textColor, Color(0x336699));
    EXPECT_EQ(back->hyperLink(), run.hyperLink());
    EXPECT_TRUE(back->marked);
    EXPECT_TRUE(back->isSameStyle(run));
}

TEST_F(FTStyleRunXMLTest, ReaderDefaultsAndTolerance)
{
    struct Case {
        const char* xml;
        const char32_t* text;
        int32_t size;
        const char32_t* font;
        int32_t level;
    };
    // Without te, t is read as plain text. A size of -3 falls back to 12 and the font System reads
    // as Arial. When sps and sbs are both true, superscript wins; TRUE counts as true in capitals,
    // and blanks around a font name are dropped.
    const Case cases[] = {
        {R"(<FTStyleRun t="plain &amp; simple"/>)", U"plain & simple", 12, U"Arial", 0},
        {R"(<FTStyleRun te="false" t="x" s="-3" f="System"/>)", U"x", 12, U"Arial", 0},
        {R"(<FTStyleRun sps="true" sbs="true" s="7"/>)", U"", 7, U"Arial", 1},
        {R"(<FTStyleRun sbs="TRUE" f="  Liberation Mono "/>)", U"", 12, U"Liberation Mono", -1},
    };
    for (const auto& c : cases) {
        pugi::xml_document xml;
        ASSERT_TRUE(xml.load_string(c.xml));
        FTStyleRun run(view.get(), xml.first_child(), true);
        EXPECT_EQ(run.getText(false), Text(c.text)) << c.xml;
        EXPECT_EQ(run.fontSize(), c.size) << c.xml;
        EXPECT_EQ(run.font(), Text(c.font)) << c.xml;
        EXPECT_EQ(run.scriptLevel, c.level) << c.xml;
    }

    // A link without colours takes the view's link colours (other items: white).
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(R"(<FTStyleRun cushl="x" cs="5"/>)"));
    FTStyleRun linked(view.get(), xml.first_child(), true);
    EXPECT_EQ(linked.hyperLinkColor(), view->defaultHyperLinkColor);
    EXPECT_EQ(linked.hyperLinkColorDisabled(), view->defaultHyperLinkColorDisabled);
    EXPECT_EQ(linked.getCharacterStyle(), 5);  // kept although the document has no such style
}

TEST_F(FTStyleRunXMLTest, RtfGroupCarriesTheRunsFormat)
{
    FTStyleRun run(view.get(), U"Go", true, -1);
    run.bold = true;
    run.italic = true;
    run.ChangeHyperLink(U"https://example.org", false);
    RTFWriter writer;
    writer.newParagraph();
    run.getRTF(writer);
    const std::string rtf = writer.getRTF();
    EXPECT_NE(rtf.find("\\b"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\i"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("HYPERLINK"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("Go"), std::string::npos) << rtf;

    // A superscript run made from 12 points is written at 12 points.
    FTStyleRun raised(view.get(), U"2", true, -1);
    raised.setFontSize(12);
    raised.changeStyle(5, true);
    RTFWriter writer2;
    writer2.newParagraph();
    raised.getRTF(writer2);
    const std::string rtf2 = writer2.getRTF();
    EXPECT_NE(rtf2.find("\\super"), std::string::npos) << rtf2;
    // RTF gives font sizes in half points, so 12 points are written as 24. The size before raising
    // is used because \super itself makes the reader shrink the text.
    EXPECT_NE(rtf2.find("\\fs24"), std::string::npos) << rtf2;
}
