// Reading the script file: what the reader tolerates, the checks on values
// from a file, and what a failed load leaves behind.

#include "FTDocumentXMLFixture.h"
#include "platform/system/Base64.h"
#include "platform/system/Errors.h"
#include "platform/text/NumberText.h"

#include <chrono>
#include <cstdio>
#include <fstream>

namespace {

// Loads script texts through setXML and checks what the document holds afterwards, for texts that
// load, blank texts and texts that are refused. To see what a load leaves alone, a test first
// gives the document values of its own and then compares them, with styles compared as the same
// objects and not by content. The EndXMLLoad hook is counted in several tests, since it tells a
// completed load from a blank or failed one. Some tests also write the document out again, to show
// that what was read is what gets saved.
class FTDocumentXMLReaderTest : public FTDocumentXMLFixture {
protected:
    // The texts of the document's paragraphs joined by "/".
    static std::string texts(const FTDocument& d)
    {
        std::string s;
        // The separator goes before each paragraph but the first, so a single paragraph gives its
        // bare text and an empty paragraph in the middle shows as two slashes in a row.
        for (int32_t i = 0; i < d.getParagraphCount(); ++i)
            s.append(i ? "/" : "").append(TextUtil::toUtf8(d.getParagraph(i)->getText(true)));
        return s;
    }

    // A document state that a failed or blank load must leave alone.
    void giveDocumentItsOwnState()
    {
        doc->setPageSize(7, 9);
        // The four margins all differ, so a load that changed or swapped any of them would show.
        // The order is left, right, top, bottom.
        doc->setMargins(0.5, 0.6, 0.7, 0.8);
        doc->setPageBackgroundColor(Color(0x102030));
        doc->setXMLCreator(U"before");
        doc->setXMLFileVersion(U"4");
        keep = std::make_shared<FTParagraphStyle>(view.get(), U"Keep");
        doc->addParagraphStyle(keep);
        keptCharacterStyle = std::make_shared<FTCharacterStyle>(view.get(), U"Kept");
        doc->addCharacterStyle(keptCharacterStyle);
        // Fetched once the document is set up, so the later check can ask for this very object and
        // not just for an equal style.
        keptDefault = doc->getDefaultParagraphStyle();
        add(paragraphOf({run(U"old one")}));
        add(paragraphOf({run(U"old two")}, 1));
    }

    // Holds for everything but the paragraphs, which a load replaces even when it fails. The
    // styles must be the same objects as before, and the count of one character style catches a
    // style that a refused file added beside the kept one.
    void expectOwnStateKept()
    {
        EXPECT_EQ(doc->getPageWidth(), 7);
        EXPECT_EQ(doc->getPageHeight(), 9);
        EXPECT_EQ(doc->getLeftMargin(), 0.5);
        EXPECT_EQ(doc->getRightMargin(), 0.6);
        EXPECT_EQ(doc->getTopMargin(), 0.7);
        EXPECT_EQ(doc->getBottomMargin(), 0.8);
        EXPECT_EQ(doc->getPageBackgroundColor(), Color(0x102030));
        EXPECT_EQ(doc->getXMLCreator(), U"before");
        EXPECT_EQ(doc->getXMLFileVersion(), U"4");
        EXPECT_EQ(doc->getParagraphStyle(U"Keep"), keep);
        EXPECT_FALSE(doc->hasParagraphStyle(U"FromFile"));
        EXPECT_EQ(doc->getCharacterStyle(keptCharacterStyle->getId()), keptCharacterStyle);
        EXPECT_EQ(doc->getCharacterStyles().size(), 1u);
        EXPECT_EQ(doc->getDefaultParagraphStyle(), keptDefault);
    }

    void expectOneEmptyParagraph()
    {
        // The count comes first because the next lines use paragraph 0. A failed ASSERT leaves
        // this helper but not the test that called it, so the caller's later checks still run.
        ASSERT_EQ(doc->getParagraphCount(), 1);
        EXPECT_EQ(doc->getParagraph(0)->getLength(), 0);
        EXPECT_EQ(doc->getParagraph(0)->getAbsoluteIndex(), 0);
    }

    std::shared_ptr<FTParagraphStyle> keep;
    std::shared_ptr<FTCharacterStyle> keptCharacterStyle;
    std::shared_ptr<FTParagraphStyle> keptDefault;
};

TEST_F(FTDocumentXMLReaderTest, ToleratesWhatOtherWritersDo)
{
    // Another root name, no declaration, indentation and line ends between
    // the elements, attributes in another order, an unknown child of the root
    // and of "Paragraphs", and two "Paragraphs" elements.
    const char* text = R"(
<script>
  <Cues count="2"><Cue/></Cues>
  <version dt="tag" fv="7" ft="VL5S" c="other"/>
  <FTDocument tm="0.5" rm="1" pw="6" ph="9" pbc="1 2 3" lm="1" bm="0.5"/>
  <ParagraphStyles>
    <FTParagraphStyle sid="0" n=""/>
    <FTParagraphStyle sid="41" n="Body" a="3"/>
  </ParagraphStyles>
  <CharacterStyles/>
  <Paragraphs>
    <FTParagraph a="2"><FTStyleRun t="one"/></FTParagraph>
    <Para ps="Body"><FTStyleRun t="two"/></Para>
  </Paragraphs>
  <Paragraphs>
    <FTParagraph><FTStyleRun t="three"/>  <FTTab/><FTStyleRun t="four"/></FTParagraph>
  </Paragraphs>
</script>
)";
    // Collects what the reader passes on as unknown. 'Cues', a child of the root, arrives here;
    // 'Para' doesn't, because a child of 'Paragraphs' is read as a paragraph whatever its name.
    std::vector<std::string> unknown;
    doc->LoadXMLItem = [&](pugi::xml_node element) { unknown.emplace_back(element.name()); };
    doc->setXML(text);

    // The spaces and line ends between elements add no text, not even the two spaces before the
    // tab, and the second 'Paragraphs' element continues the list of the first.
    EXPECT_EQ(texts(*doc), "one/two/three\tfour");
    EXPECT_EQ(unknown, (std::vector<std::string>{"Cues"}));
    EXPECT_EQ(doc->getParagraph(0)->getAlignment(), 2);
    // The paragraph names its style 'Body' and ends up with that style's id, 41.
    EXPECT_EQ(doc->getParagraph(1)->getParagraphStyle(), 41);
    EXPECT_EQ(doc->getXMLCreator(), U"other");
    EXPECT_EQ(doc->getXMLDocumentTag(), U"tag");
    EXPECT_EQ(doc->getPageWidth(), 6);
    EXPECT_EQ(doc->getPageHeight(), 9);
    EXPECT_EQ(doc->getTopMargin(), 0.5);
    EXPECT_EQ(doc->getPageBackgroundColor(), Color::fromRGB(1, 2, 3));
    EXPECT_EQ(doc->getParagraphStyle(U"body")->getAlignment(), 3);
    // The numbering runs on across both 'Paragraphs' elements, 0 to 2, and doesn't start again at
    // the second.
    for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
        EXPECT_EQ(doc->getParagraph(i)->getAbsoluteIndex(), i);
}

TEST_F(FTDocumentXMLReaderTest, FirstParagraphStyleIsTheDefaultEvenWhenANamedOneSharesItsName)
{
    // The names differ in letter case alone. The first style becomes the default with 0.3 and
    // stays out of the named list; of the other two, id 10 replaces id 9, so the list holds one
    // style and 'Body' finds 0.5.
    doc->setXML(R"(<root><ParagraphStyles><FTParagraphStyle n="Body" sid="0" as="0.3"/>)"
                R"(<FTParagraphStyle n="body" sid="9" as="0.4"/><FTParagraphStyle n="BODY" sid="10" as="0.5"/>)"
                R"(</ParagraphStyles><Paragraphs><FTParagraph/></Paragraphs></root>)");
    EXPECT_EQ(doc->getDefaultParagraphStyle()->getAfterSpace(), 0.3);
    ASSERT_EQ(doc->getParagraphStyles().size(), 1u) << "a later style of the same name replaces the earlier";
    EXPECT_EQ(doc->getParagraphStyle(U"Body")->getAfterSpace(), 0.5);
}

TEST_F(FTDocumentXMLReaderTest, MissingElementsKeepWhatTheDocumentHad)
{
    giveDocumentItsOwnState();
    // With no version, page or style elements there is nothing to replace, so those values stay.
    // That differs from a page element that is there but lacks attributes, which gets default
    // values.
    doc->setXML("<root><Paragraphs><FTParagraph><FTStyleRun t=\"new\"/></FTParagraph></Paragraphs></root>");
    EXPECT_EQ(texts(*doc), "new");
    expectOwnStateKept();
}

TEST_F(FTDocumentXMLReaderTest, BlankTextLeavesOneEmptyParagraphAndNothingElseChanged)
{
    giveDocumentItsOwnState();
    int ends = 0;
    doc->EndXMLLoad = [&] { ++ends; };
    // White space alone counts as no script: the old paragraphs go, but EndXMLLoad isn't called,
    // whereas an empty root element does call it.
    doc->setXML(" \r\n\t \n");
    expectOneEmptyParagraph();
    expectOwnStateKept();
    EXPECT_EQ(ends, 0);
    doc->setXML("");
    expectOneEmptyParagraph();
}

TEST_F(FTDocumentXMLReaderTest, ALoadForgetsTheSelectionAndThePictureOfTheOldParagraphs)
{
    // One text that loads, one blank and one that is refused, since each of these ways through
    // setXML replaces the paragraphs.
    for (const char* text : {"<root><Paragraphs><FTParagraph/></Paragraphs></root>", "  ", "<broken"}) {
        SCOPED_TRACE(text);
        // Takes each pass back to a single empty paragraph, so the run and the picture go into
        // paragraph 0 and offset 2 lies within 'abc'.
        doc->setXML("");
        auto pic = picture();
        doc->getParagraph(0)->addObject(run(U"abc"));
        doc->getParagraph(0)->addObject(pic);
        doc->getParagraph(0)->updatePositions(true);
        // Resize mode refers to the picture and its paragraph, and both are gone after a load; if
        // the mode stayed on, it would refer to items no longer in the document.
        doc->setResizePicture(pic, doc->getParagraph(0));
        doc->setInsertionPoint(0, 2, false);
        // Makes sure the mode is really on before the load, as otherwise the check that it is off
        // afterwards would prove nothing.
        ASSERT_TRUE(doc->isInResizeMode());
        try {
            doc->setXML(text);
        } catch (const XmlException&) {
        }
        EXPECT_FALSE(doc->isInResizeMode());
        EXPECT_FALSE(doc->isSelected());
        EXPECT_EQ(doc->getInsertionOffset().offset, 0);
    }
}

TEST_F(FTDocumentXMLReaderTest, EveryLoadLeavesAParagraph)
{
    // A missing 'Paragraphs' element, an empty one, one with just spaces and one with just an XML
    // comment all come to no paragraphs, and in each case the document gets one empty paragraph.
    for (const char* text : {"<root/>", "<root><Paragraphs/></root>", "<root><Paragraphs>  </Paragraphs></root>",
                             "<root><version c=\"x\"/><Paragraphs><!-- none --></Paragraphs></root>"}) {
        SCOPED_TRACE(text);
        int ends = 0;
        doc->EndXMLLoad = [&] { ++ends; };
        doc->setXML(text);
        expectOneEmptyParagraph();
        EXPECT_EQ(ends, 1) << "an empty script is no failure";
        EXPECT_EQ(doc->getInsertionOffset().paragraph, 0);
    }
}

TEST_F(FTDocumentXMLReaderTest, AFailedLoadLeavesOneEmptyParagraphAndTheOldStateAndThrows)
{
    // Each text carries its own version, page and styles before the point
    // where it fails: none of them may stay.
    const std::string head = R"(<root><version c="file" fv="9"/><FTDocument pw="5" ph="6" lm="0" rm="0" tm="0" bm="0" pbc="9 9 9"/>)"
                             R"(<ParagraphStyles><FTParagraphStyle n="FromFile" sid="0"/><FTParagraphStyle n="FromFile" sid="77"/></ParagraphStyles>)"
                             R"(<CharacterStyles><FTCharacterStyle n="c" sid="78"/></CharacterStyles>)";
    // Throws from inside the reading of a paragraph, so one row fails in the middle of a
    // well-formed text. Other elements get null, which means no object is made for them here.
    view->xmlObjectCreate = [](pugi::xml_node element) -> std::shared_ptr<FTObject> {
        if (std::string(element.name()) == "Boom")
            throw std::runtime_error("broken item");
        return nullptr;
    };
    struct Case {
        std::string text;
        // False for the row whose exception comes from the view's handler: setXML lets it through
        // as a runtime_error, while faults in the text itself are reported as XmlException.
        bool xmlError;
    };
    // The shared head opens the root element, so the rows that use it bring the rest of the text
    // and its closing tag. In the 'Boom' row a whole paragraph has been read before the failure,
    // and it must be gone afterwards too.
    const Case cases[] = {
        {head + "<Paragraphs><FTParagraph><FTStyleRun t=\"x\"></FTParagraph>", true}, // not well-formed
        {head + "<Paragraphs><FTParagraph/></Paragraphs>", true},                     // unclosed root
        {head + "<ParagraphStyles/><Paragraphs><FTParagraph/></Paragraphs></root>", true}, // no default style
        {head + "<Paragraphs><FTParagraph><FTStyleRun t=\"a\"/></FTParagraph><FTParagraph><Boom/></FTParagraph></Paragraphs></root>",
         false},
        {"just some text", true},
        {head + "<Paragraphs/></root><root/>", true},         // a second document element
        {head + "<Paragraphs/></root>trailing words", true},  // text after the document element
        {"stray words<root><Paragraphs/></root>", true},      // text before it
        {"<root>&undefined;</root", true},
        // What the parser lets pass and XML does not.
        {R"(<root><FTDocument pw="5" pw="6"/></root>)", true},       // an attribute given twice
        {R"(<root><version c="&nope;"/></root>)", true},             // an entity never defined
        {R"(<root><version c="a<b"/></root>)", true},                // '<' in an attribute value
        {R"(<root><version c="fish & chips"/></root>)", true},       // an '&' that begins no reference
        {"<root><Paragraphs><FTParagraph>a &amp b</FTParagraph></Paragraphs></root>", true},
        {head + R"(<Paragraphs><FTParagraph><FTStyleRun t="x" t="y"/></FTParagraph></Paragraphs></root>)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Set up again for each row, because the good load at the end of a pass replaces the
        // paragraphs.
        giveDocumentItsOwnState();
        int ends = 0;
        doc->EndXMLLoad = [&] { ++ends; };
        if (c.xmlError)
            EXPECT_THROW(doc->setXML(c.text), XmlException);
        else
            EXPECT_THROW(doc->setXML(c.text), std::runtime_error);
        // Neither the old paragraphs nor those read before the failure remain, and the caret is
        // back at the start of the one empty paragraph, so it can't point into text that is gone.
        expectOneEmptyParagraph();
        expectOwnStateKept();
        EXPECT_EQ(ends, 0);
        EXPECT_EQ(doc->getInsertionOffset().paragraph, 0);
        EXPECT_EQ(doc->getInsertionOffset().offset, 0);
        // The document stays usable: a good text loads after the failure.
        doc->setXML("<root><Paragraphs><FTParagraph><FTStyleRun t=\"fine\"/></FTParagraph></Paragraphs></root>");
        EXPECT_EQ(texts(*doc), "fine");
        // The good load leaves the named styles in place. Without clearing them, the next pass
        // would add a second character style and the check for exactly one would fail.
        doc->clearParagraphStyles();
        doc->clearCharacterStyles();
    }
}

TEST_F(FTDocumentXMLReaderTest, PageValuesFromAFileAreChecked)
{
    struct Case {
        const char* attributes;
        double width, height, left, right, top, bottom;
    };
    // Width and height stand or fall together: a height of 5000 brings back 8.5 by 11. Missing
    // margins read as 0, which is allowed, but a missing width isn't. Margins of 5 and 4 exceed a
    // width of 8.5 and become 1, while 4.25 twice fills it exactly and is kept. On a page of 1.5
    // by 1.5 even margins of 1 are too wide, so they become 0.
    const Case cases[] = {
        {R"(pw="6" ph="9" lm="0.5" rm="0.5" tm="1" bm="2")", 6, 9, 0.5, 0.5, 1, 2},
        {"", 8.5, 11, 0, 0, 0, 0}, // no page at all
        {R"(pw="0" ph="11" lm="1" rm="1" tm="1" bm="1")", 8.5, 11, 1, 1, 1, 1},
        {R"(pw="-8.5" ph="11" lm="1" rm="1" tm="1" bm="1")", 8.5, 11, 1, 1, 1, 1},
        {R"(pw="1e999" ph="11" lm="1" rm="1" tm="1" bm="1")", 8.5, 11, 1, 1, 1, 1},
        {R"(pw="8.5" ph="5000" lm="1" rm="1" tm="1" bm="1")", 8.5, 11, 1, 1, 1, 1},
        {R"(pw="8.5" ph="11" lm="-1" rm="1" tm="1" bm="1")", 8.5, 11, 1, 1, 1, 1},
        {R"(pw="8.5" ph="11" lm="5" rm="4" tm="1" bm="1")", 8.5, 11, 1, 1, 1, 1}, // no text width
        {R"(pw="8.5" ph="11" lm="1" rm="1" tm="1e999" bm="1")", 8.5, 11, 1, 1, 1, 1},
        {R"(pw="1.5" ph="1.5" lm="1" rm="1" tm="0" bm="0")", 1.5, 1.5, 0, 0, 0, 0}, // defaults do not fit
        {R"(pw="8.5" ph="11" lm="4.25" rm="4.25" tm="5.5" bm="5.5")", 8.5, 11, 4.25, 4.25, 5.5, 5.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // The document isn't reset between rows, so a refused size must come out as the default
        // and not as the page of the row before; the second row would otherwise still show 6 by 9.
        doc->setXML(std::string("<root><FTDocument ") + c.attributes + "/></root>");
        EXPECT_EQ(doc->getPageWidth(), c.width);
        EXPECT_EQ(doc->getPageHeight(), c.height);
        EXPECT_EQ(doc->getLeftMargin(), c.left);
        EXPECT_EQ(doc->getRightMargin(), c.right);
        EXPECT_EQ(doc->getTopMargin(), c.top);
        EXPECT_EQ(doc->getBottomMargin(), c.bottom);
        EXPECT_GE(doc->getMarginWidth(), 0);
        EXPECT_GE(doc->getMarginHeight(), 0);
    }
}

TEST_F(FTDocumentXMLReaderTest, PageColourReadsLikeEveryColour)
{
    // A missing or empty colour gives white. Otherwise missing parts are 0, parts are limited to 0
    // to 255, fractions are cut off and a fourth number is ignored: '300 -5 12.7' reads as 255, 0,
    // 12.
    const std::pair<const char*, Color> cases[] = {
        {"", Color(0xFFFFFF)},
        {"pbc=\"\"", Color(0xFFFFFF)},
        {"pbc=\"12\"", Color::fromRGB(12, 0, 0)},
        {"pbc=\"300 -5 12.7\"", Color::fromRGB(255, 0, 12)},
        {"pbc=\"1 2 3 4\"", Color::fromRGB(1, 2, 3)},
    };
    for (const auto& [attribute, colour] : cases) {
        SCOPED_TRACE(attribute);
        doc->setXML(std::string("<root><FTDocument pw=\"8\" ph=\"9\" ") + attribute + "/></root>");
        EXPECT_EQ(doc->getPageBackgroundColor(), colour);
    }
}

TEST_F(FTDocumentXMLReaderTest, EntitiesOfTheTextAreNeverExpanded)
{
    const std::string secretPath = testing::TempDir() + "velorin-xxe-secret.txt";
    {
        // A real file with a known word in it, so that an external entity that was followed would
        // show up in the document. The inner block closes the stream, which puts the word on disk
        // before the load.
        std::ofstream secret(secretPath);
        secret << "SECRET-CONTENT";
    }
    // Each nested entity is ten times the one it uses: 20 characters for a, 200 for b, 2000 for c
    // and 20000 for d. The eight references in 'fv' would grow to 160000 characters, but as
    // written they are 24, well under the limit of 100 checked below.
    const std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE root [\n"
                             "<!ENTITY xxe SYSTEM \"file://" + secretPath + "\">\n"
                             "<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                             "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>\n"
                             "<root><version c=\"&xxe;\" fv=\"&d;&d;&d;&d;&d;&d;&d;&d;\" ft=\"&lt;&#x41;&#66;\"/>"
                             "<Paragraphs><FTParagraph><FTStyleRun t=\"&xxe;\"/></FTParagraph></Paragraphs></root>";
    const auto started = std::chrono::steady_clock::now();
    try {
        doc->setXML(text);
    } catch (const XmlException&) {
        // Refusing such a text is as good as reading it literally.
    }
    // Limits the time as well as the result, so that entities expanded at great cost and then
    // thrown away would be noticed too.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(doc->getXMLCreator().find(U"SECRET"), Text::npos);
    EXPECT_LT(doc->getXMLFileVersion().size(), 100u);
    for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
        EXPECT_EQ(doc->getParagraph(i)->getText(true).find(U"SECRET"), Text::npos);
    // The predefined entities and character references are read.
    EXPECT_EQ(doc->getXMLFileType(), U"<AB");
    std::remove(secretPath.c_str());
}

TEST_F(FTDocumentXMLReaderTest, WellFormedReferencesAndEntitiesStillRead)
{
    // References of every kind XML allows, and an entity that the text
    // declares (which is left as written, never expanded).
    doc->setXML("<!DOCTYPE root [<!ENTITY mine \"x\">]><root><version c=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x42;\" "
                "ft=\"&mine;\" fv=\"a > b\"/></root>");
    // The decimal 65 and the hexadecimal 42 are the letters A and B. The bare '>' in 'fv' is
    // allowed in an attribute value, unlike the '<' that the failure table expects to be refused.
    EXPECT_EQ(doc->getXMLCreator(), U"&<>\"'AB");
    EXPECT_EQ(doc->getXMLFileVersion(), U"a > b");
}

TEST_F(FTDocumentXMLReaderTest, RunSizesAndLineEndsFromAFileAreRepaired)
{
    // Each file holds one run; what it reads as and writes back.
    struct Case {
        const char* name;
        std::string run;
        std::u32string text;
        int32_t size;
        // The size kept in 'os' beside the shown size in 's'; 0 stands for none.
        double originalSize;
    };
    // Base64 carries the line ends past the XML parser. Written plainly in an attribute they would
    // already be turned into spaces by XML's own rules, and the reader's handling of them wouldn't
    // be reached.
    const std::string lineEnds = Base64::encode("one\r\ntwo\nthree");
    // An original size that is negative or too large takes the run's own size, so -5 beside 12
    // gives 12. One that is missing or not a number gives 0, and a usable one such as 17 beside 8
    // is kept. A carriage return with its line feed becomes one space, not two, and either of them
    // alone becomes one as well.
    const Case cases[] = {
        {"negative original size", R"(<FTStyleRun s="12" os="-5" t="a"/>)", U"a", 12, 12},
        {"original size below any int", R"(<FTStyleRun s="12" os="-2147483649" t="a"/>)", U"a", 12, 12},
        {"original size beyond any int", R"(<FTStyleRun s="14" os="99999999999" t="a"/>)", U"a", 14, 14},
        {"original size not a number", R"(<FTStyleRun s="14" os="NaN" t="a"/>)", U"a", 14, 0},
        {"no original size", R"(<FTStyleRun s="12" t="a"/>)", U"a", 12, 0},
        {"a superscript's original size", R"(<FTStyleRun s="8" os="17" sps="true" t="a"/>)", U"a", 8, 17},
        {"line ends as references", R"(<FTStyleRun s="12" t="one&#13;&#10;two&#10;three&#13;four"/>)",
         U"one two three four", 12, 0},
        {"line ends in Base64", R"(<FTStyleRun s="12" te="true" t=")" + lineEnds + R"("/>)", U"one two three", 12,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->setXML("<root><Paragraphs><FTParagraph>" + c.run + "</FTParagraph></Paragraphs></root>");
        ASSERT_EQ(doc->getParagraphCount(), 1);
        const auto* run = dynamic_cast<const FTStyleRun*>(doc->getParagraph(0)->getItem(0).get());
        ASSERT_TRUE(run);
        EXPECT_EQ(run->getText(false), c.text);
        EXPECT_EQ(run->fontSize(), c.size);
        EXPECT_EQ(run->getOriginalFontSize(), c.originalSize);
        // What was repaired is written repaired.
        pugi::xml_document written;
        // Looks at the written attributes directly instead of loading the text into a document,
        // since the reader would repair a bad value again and hide that it had been written.
        ASSERT_TRUE(written.load_string(doc->getXML().c_str()));
        const pugi::xml_node element = written.child("root").child("Paragraphs").child("FTParagraph").child("FTStyleRun");
        EXPECT_EQ(NumberText::parseReal(element.attribute("os").value()), c.originalSize);
        EXPECT_EQ(NumberText::parseInt(element.attribute("s").value()), c.size);
    }
}

TEST_F(FTDocumentXMLReaderTest, EmptyRunsTheNormalFormKeepsReadBackSoSavingIsAFixedPoint)
{
    // Paragraphs (the children of one "FTParagraph") with the number of
    // items they hold once read.
    const std::string serif = R"(<FTStyleRun f="Liberation Serif" s="12" t=""/>)";
    const std::string plain = R"(<FTStyleRun f="Liberation Sans" s="12" t="a"/>)";
    const std::string sansEmpty = R"(<FTStyleRun f="Liberation Sans" s="12" t=""/>)";
    // An empty run is kept when its format would otherwise be lost. After a tab at the paragraph's
    // end it stays, giving 3 items; before a run of the same style it goes, and at the end
    // straight after a run it goes too, leaving 1.
    const std::pair<std::string, int32_t> cases[] = {
        {plain + "<FTTab/>" + serif, 3},                       // empty run after a trailing tab
        {plain + "<FTTab/>" + serif + "<FTTab/>", 4},           // between two tabs
        {"<FTTab/>" + serif, 2},                                // after a leading tab
        {plain + "<FTTab/>" + sansEmpty + plain, 3},            // needless before a run of its own style
        {plain + "<FTTab/>" + serif + plain, 4},                // kept before a run of another style
        {plain + serif + "<FTTab/>" + plain, 4},                // kept between a run of another style and a tab
        {plain + serif, 1},                                     // needless at the end after a run
    };
    for (const auto& [items, count] : cases) {
        SCOPED_TRACE(items);
        doc->setXML("<root><Paragraphs><FTParagraph>" + items + "</FTParagraph></Paragraphs></root>");
        // Brings the paragraph to its normal form before it is written. The second document is
        // read without this step, so equal counts and equal text show that reading alone gives the
        // same form back.
        doc->getParagraph(0)->optimizeParagraph();
        EXPECT_EQ(doc->getParagraph(0)->getItemCount(), count);
        const std::string once = doc->getXML();
        other->setXML(once);
        EXPECT_EQ(other->getParagraph(0)->getItemCount(), count);
        EXPECT_EQ(other->getXML(), once);
    }
}

TEST_F(FTDocumentXMLReaderTest, AcceptsAByteOrderMarkAndDeclaredEncodings)
{
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a byte order mark", "\xEF\xBB\xBF<root><version c=\"\xC3\xA9t\xC3\xA9\"/><Paragraphs><FTParagraph/></Paragraphs></root>"},
        {"Latin-1 as declared", latin1 + "<root><version c=\"\xE9t\xE9\"/></root>"},
        {"Latin-1 named in other letters", "<?xml version='1.0' encoding='latin1'?><root><version c=\"\xE9t\xE9\"/></root>"},
        // Text that is UTF-8 under a declaration of Latin-1 (an older script
        // the import has decoded, or a writer that named the wrong encoding)
        // is not decoded a second time.
        {"UTF-8 declared as Latin-1", latin1 + "<root><version c=\"\xC3\xA9t\xC3\xA9\"/></root>"},
        {"UTF-8 declared in other letters", "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?><root><version c=\"\xC3\xA9t\xC3\xA9\"/></root>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows all expect the same creator, so it is emptied first; otherwise a load that set
        // nothing would pass on the value left by the row before.
        doc->setXMLCreator(U"");
        doc->setXML(c.text);
        EXPECT_EQ(doc->getXMLCreator(), U"été");
    }
}

} // namespace
