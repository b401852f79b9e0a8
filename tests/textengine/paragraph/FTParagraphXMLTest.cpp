// The paragraph's element of the script file: the attributes it writes (names,
// order, value forms), its own tab stops, its items of every kind and its tag,
// read back whole; reading repairs what the setters repair; fragments are
// inserted at a caret offset.

#include "ParagraphFixture.h"
#include "platform/system/Base64.h"
#include "platform/text/NumberText.h"
#include "textengine/items/FTCustom.h"
#include "textengine/items/FTTabStop.h"

#include <any>
#include <string>
#include <vector>

namespace {

// A custom object that saves itself under its own element name.
class Gauge : public FTCustom {
public:
    using FTCustom::FTCustom;
    bool ownElement = true;
    std::string level;

protected:
    void OpenXML(pugi::xml_node element) override { level = element.attribute("level").value(); }
    pugi::xml_node SaveXML(pugi::xml_document& xml) override
    {
        if (!ownElement)
            return {};
        pugi::xml_node e = xml.append_child("Gauge");
        e.append_attribute("level").set_value("7");
        return e;
    }
};

std::vector<std::string> attributeNames(pugi::xml_node element)
{
    std::vector<std::string> names;
    for (pugi::xml_attribute a : element.attributes())
        names.emplace_back(a.name());
    return names;
}

std::vector<std::string> childNames(pugi::xml_node element)
{
    std::vector<std::string> names;
    for (pugi::xml_node c : element.children())
        names.emplace_back(c.name());
    return names;
}

} // namespace

class FTParagraphXMLTest : public ParagraphFixture {
protected:
    // The element as the document makes it, filled by the paragraph.
    pugi::xml_node write(FTParagraph& p)
    {
        pugi::xml_node e = xml.append_child("FTParagraph");
        p.getXML(xml, e);
        return e;
    }
    // A new paragraph in the default style, as the document reads one.
    std::shared_ptr<FTParagraph> read(pugi::xml_node e)
    {
        auto p = FTParagraph::create(view.get(), doc->getParagraphCount(), 0);
        doc->addParagraph(p);
        p->addXmlNode(e);
        p->optimizeParagraph();
        return p;
    }
    pugi::xml_node parse(const char* text)
    {
        source.load_string(text);
        return source.first_child();
    }
    std::vector<std::string> stops(FTParagraph& p)
    {
        std::vector<std::string> out;
        for (const auto& s : p.getTabStops())
            if (!s->isDefault)
                out.push_back(std::to_string(s->getTabType()) + "@" + NumberText::formatReal(s->getTabStop()));
        return out;
    }

    pugi::xml_document xml;
    pugi::xml_document source;
};

TEST_F(FTParagraphXMLTest, WritesTheAttributesInTheirOrderOnlyWhereTheyDifferFromTheDefaults)
{
    // A centred paragraph, spacing 1.5, 0.15 in after, left margin 0.5 in, in
    // the document's unnamed default style, one stop of type 1 at 2.5 in.
    auto p = paragraphOf({run(U"plain "), bold(U"bold")});
    p->setAlignment(2);
    p->setLineSpacing(1.5);
    p->setAfterSpace(0.15);
    p->setLeftMargin(0.5);
    p->addTabStop(1, 2.5);
    pugi::xml_node e = write(*p);

    EXPECT_EQ(attributeNames(e), (std::vector<std::string>{"as", "ls", "a", "lm", "ps", "ts"}));
    EXPECT_STREQ(e.attribute("as").value(), "0.15");
    EXPECT_STREQ(e.attribute("ls").value(), "1.5");
    EXPECT_STREQ(e.attribute("a").value(), "2");
    EXPECT_STREQ(e.attribute("lm").value(), "0.5");
    EXPECT_STREQ(e.attribute("ps").value(), "");
    EXPECT_STREQ(e.attribute("ts").value(), "1:2.5");
    EXPECT_EQ(childNames(e), (std::vector<std::string>{"FTStyleRun", "FTStyleRun"}));
}

TEST_F(FTParagraphXMLTest, EveryAttributeItemKindAndTheTagSurviveARoundTrip)
{
    auto heading = std::make_shared<FTParagraphStyle>(view.get(), Text(U"Heading"));
    doc->addParagraphStyle(heading);
    view->xmlEncodeTag = [](const FTBase& o) {
        return o.tag().has_value() ? std::any_cast<std::string>(o.tag()) : std::string();
    };
    view->xmlDecodeTag = [](const std::string& data, FTBase& o) { o.setTag(data); };
    view->xmlObjectCreate = [this](pugi::xml_node e) -> std::shared_ptr<FTObject> {
        if (std::string(e.name()) != "Gauge")
            return nullptr;
        return FTCustom::create<Gauge>(view.get(), e, true);
    };

    auto gauge = FTCustom::create<Gauge>(view.get(), 30, 20, true);
    auto p = paragraphOf({bold(U"Title"), tab(), run(U"after the tab"), picture(), run(U" "), gauge,
                          marker(), underlined(U"end")});
    p->setParagraphStyle(heading->getId(), false);
    p->setAlignment(3);
    p->setLineSpacing(2);
    p->setAfterSpace(0.25);
    p->setBeforeSpace(0.125);
    p->setLeftMargin(1);
    p->setRightMargin(0.75);
    p->setFirstIndent(-0.5);
    p->setBackgroundColor(Color(0xFFEE00));
    p->setPageBreak(true);
    p->addTabStop(1, 3);
    p->addTabStop(0, 1.25);
    p->setTag(std::string("paragraph tag"));

    pugi::xml_node e = write(*p);
    EXPECT_EQ(attributeNames(e), (std::vector<std::string>{"as", "bs", "ls", "a", "lm", "rm", "bc", "fi", "pb",
                                                            "ps", "ts", "tg"}));
    EXPECT_STREQ(e.attribute("bc").value(), "255 238 0");
    EXPECT_STREQ(e.attribute("pb").value(), "true");
    EXPECT_STREQ(e.attribute("ps").value(), "Heading");
    EXPECT_STREQ(e.attribute("ts").value(), "0:1.25 1:3");
    EXPECT_EQ(Base64::decode(e.attribute("tg").value()), "paragraph tag");
    // The marker leaves no element behind.
    EXPECT_EQ(childNames(e), (std::vector<std::string>{"FTStyleRun", "FTTab", "FTStyleRun", "FTPicture",
                                                        "FTStyleRun", "Gauge", "FTStyleRun"}));

    auto back = read(e);
    const FTUtilities::ParagraphAttributes a = back->getParagraphAttributes();
    EXPECT_EQ(a.alignment, 3);
    EXPECT_EQ(a.lineSpacing, 2);
    EXPECT_EQ(a.afterSpace, 0.25);
    EXPECT_EQ(a.beforeSpace, 0.125);
    EXPECT_EQ(a.leftMargin, 1);
    EXPECT_EQ(a.rightMargin, 0.75);
    EXPECT_EQ(a.firstIndent, -0.5);
    EXPECT_EQ(a.backgroundColor, Color(0xFFEE00));
    EXPECT_TRUE(a.pageBreak);
    EXPECT_EQ(a.paragraphStyle, heading->getId());
    EXPECT_EQ(stops(*back), (std::vector<std::string>{"0@1.25", "1@3"}));
    EXPECT_EQ(std::any_cast<std::string>(back->tag()), "paragraph tag");

    EXPECT_EQ(describe(*back), "*Title*|T|after the tab|P| |P|_end_");
    p->removeMarkers();
    EXPECT_EQ(back->getText(false), p->getText(false));
    auto gaugeBack = std::dynamic_pointer_cast<Gauge>(back->getItem(5));
    ASSERT_TRUE(gaugeBack);
    EXPECT_EQ(gaugeBack->level, "7");
    EXPECT_NE(gaugeBack->getId(), gauge->getId()) << "items read get new ids";
    EXPECT_EQ(back->operator_compare(*p), 0);
}

TEST_F(FTParagraphXMLTest, OnlyTheParagraphsOwnTabStopsAreWritten)
{
    doc->addDefaultTabStops(1, 0.5);
    auto p = paragraphOf({run(U"a"), tab(), run(U"b")});
    p->addTabStop(1, 1.75);
    // Composition merges the document's default stops in behind the own one.
    ASSERT_GT(p->getTabStops().size(), 100u);

    pugi::xml_node e = write(*p);
    EXPECT_STREQ(e.attribute("ts").value(), "1:1.75");

    auto back = read(e);
    EXPECT_EQ(stops(*back), (std::vector<std::string>{"1@1.75"}));
    // Read back, the paragraph still merges the defaults beyond its own stop.
    EXPECT_GT(back->getTabStops().size(), 100u);
    EXPECT_EQ(back->getTabStops()[1]->getTabStop(), 2.0);

    // A paragraph with no own stop writes no "ts" at all.
    auto plain = paragraphOf({run(U"x"), tab()});
    ASSERT_FALSE(plain->getTabStops().empty());
    EXPECT_FALSE(write(*plain).attribute("ts"));
}

TEST_F(FTParagraphXMLTest, AParagraphAtTheDefaultsWritesLineSpacingAlignmentAndStyleOnly)
{
    auto p = paragraphOf({run(U"text")});
    EXPECT_EQ(attributeNames(write(*p)), (std::vector<std::string>{"ls", "a", "ps"}));

    // A new empty paragraph in the document's default style (0.15 in after)
    // writes its one empty run.
    auto empty = FTParagraph::create(view.get(), 0, 0);
    pugi::xml_node e = write(*empty);
    EXPECT_EQ(attributeNames(e), (std::vector<std::string>{"as", "ls", "a", "ps"}));
    EXPECT_EQ(childNames(e), (std::vector<std::string>{"FTStyleRun"}));
}

TEST_F(FTParagraphXMLTest, ReadingRepairsAndChecksTheAttributes)
{
    struct Case {
        const char* xml;
        double lineSpacing;
        double left;
        double right;
        int32_t alignment;
        bool pageBreak;
        Color background;
    };
    const Case cases[] = {
        // No line spacing at all (and nothing else) reads as single spacing.
        {"<P/>", 1, 0, 0, 1, false, Color(0xFFFFFF)},
        {"<P ls='0' a='0'/>", 1, 0, 0, 1, false, Color(0xFFFFFF)},
        {"<P ls='-2' a='4' pb='1'/>", 1, 0, 0, 1, false, Color(0xFFFFFF)},
        {"<P ls='none' a='2' pb='TRUE'/>", 1, 0, 0, 2, true, Color(0xFFFFFF)},
        {"<P ls='2.5' a='3' lm='-1' rm='-0.5' bc='255 0 0'/>", 2.5, 0, 0, 3, false, Color(0xFF0000)},
        {"<P ls='1' lm='1.5' rm='0.5' bc='0 128'/>", 1, 1.5, 0.5, 1, false, Color(0x008000)},
        // Margins leaving the 6.5 in text width no room: left alignment keeps
        // the left margin, centring drops both.
        {"<P ls='1' a='1' lm='4' rm='4'/>", 1, 4, 0, 1, false, Color(0xFFFFFF)},
        {"<P ls='1' a='2' lm='4' rm='4'/>", 1, 0, 0, 2, false, Color(0xFFFFFF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        auto p = read(parse(c.xml));
        EXPECT_EQ(p->getLineSpacing(), c.lineSpacing);
        EXPECT_EQ(p->getLeftMargin(), c.left);
        EXPECT_EQ(p->getRightMargin(), c.right);
        EXPECT_EQ(p->getAlignment(), c.alignment);
        EXPECT_EQ(p->getPageBreak(), c.pageBreak);
        EXPECT_EQ(p->getBackgroundColor(), c.background);
        EXPECT_EQ(p->getParagraphStyle(), doc->getDefaultParagraphStyle()->getId());
    }
}

TEST_F(FTParagraphXMLTest, TabStopListsAreReadEntryByEntry)
{
    struct Case {
        const char* xml;
        std::vector<std::string> stops;
    };
    const Case cases[] = {
        {"<P ts='1:0.5 0:1.25'/>", {"1@0.5", "0@1.25"}},
        {"<P ts='  2:3  '/>", {"2@3"}},
        {"<P ts='3'/>", {"3@0"}},
        {"<P ts='1:0.5  1:1'/>", {"0@0", "1@0.5", "1@1"}},  // two spaces: an empty entry
        {"<P ts='1:2:9'/>", {"1@2"}},
        {"<P ts='   '/>", {}},
        {"<P/>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        auto p = read(parse(c.xml));
        EXPECT_EQ(stops(*p), c.stops);
    }
}

TEST_F(FTParagraphXMLTest, UnknownChildrenAreReportedAndSkipped)
{
    std::vector<std::string> reported;
    view->unrecognizedXmlObject = [&](pugi::xml_node e) { reported.emplace_back(e.name()); };
    auto p = read(parse("<P ls='1'><FTStyleRun t='one' f='Arial' s='12'/><Widget/>text<!-- note -->"
                        "<FTTab/><FTStyleRun t='two' f='Arial' s='12' b='true'/></P>"));
    EXPECT_EQ(reported, (std::vector<std::string>{"Widget"}));
    EXPECT_EQ(describe(*p), "one|T|*two*");
}

TEST_F(FTParagraphXMLTest, CustomObjectWithoutItsOwnElementReadsBackAsAPicture)
{
    auto gauge = FTCustom::create<Gauge>(view.get(), 30, 20, true);
    gauge->ownElement = false;
    auto p = paragraphOf({run(U"x"), gauge});
    pugi::xml_node e = write(*p);
    EXPECT_EQ(childNames(e)[1], "FTPicture");
    auto back = read(e);
    auto item = back->getItem(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<FTPicture>(item));
    EXPECT_FALSE(std::dynamic_pointer_cast<FTCustom>(item));
}

TEST_F(FTParagraphXMLTest, AnEmptyRunElementStaysWhereTheNormalFormKeepsIt)
{
    // Between a tab and a run of another style the normal form keeps it, so
    // the paragraph reads back as it was written.
    auto p = read(parse("<P ls='1'><FTStyleRun t='one' f='Arial' s='12'/><FTTab/>"
                        "<FTStyleRun t='' f='Arial' s='12' b='true'/><FTStyleRun t='two' f='Arial' s='12'/></P>"));
    EXPECT_EQ(describe(*p), "one|T|**|two");
    // Before a run of its own style it is needless, and goes.
    p = read(parse("<P ls='1'><FTStyleRun t='one' f='Arial' s='12'/><FTTab/>"
                   "<FTStyleRun t='' f='Arial' s='12'/><FTStyleRun t='two' f='Arial' s='12'/></P>"));
    EXPECT_EQ(describe(*p), "one|T|two");
}

// Spelling marks split runs of one format; the element holds them as one run
// and the paragraph keeps its runs and marks as they show. A file saved with
// such a split (before marks were left out) reads as one run, as ever.
TEST_F(FTParagraphXMLTest, RunsSplitByTheSpellingMarksAreOneElement)
{
    const auto misspelt = [this](std::shared_ptr<FTStyleRun> r) {
        r->misspelled = true;
        return r;
    };
    auto p = paragraphOf({misspelt(run(U"Teh")), run(U" cat, a "), bold(U"bold "), misspelt(bold(U"wrod")), tab(),
                          misspelt(run(U"teh"))});
    pugi::xml_node e = write(*p);
    std::vector<std::string> texts;
    for (pugi::xml_node c : e.children())
        texts.push_back(c.attribute("t") ? Base64::decode(c.attribute("t").value()) : c.name());
    EXPECT_EQ(texts, (std::vector<std::string>{"Teh cat, a ", "bold wrod", "FTTab", "teh"}));
    EXPECT_EQ(p->getItemCount(), 6);
    EXPECT_TRUE(std::dynamic_pointer_cast<FTStyleRun>(p->getItem(0))->misspelled);

    auto back = read(e);
    EXPECT_EQ(describe(*back), "Teh cat, a |*bold wrod*|T|teh");
    auto old = read(parse("<P ls='1'><FTStyleRun t='Teh' f='Arial' s='12'/><FTStyleRun t=' cat' f='Arial' s='12'/>"
                          "<FTStyleRun t=' bold' f='Arial' s='12' b='true'/></P>"));
    EXPECT_EQ(describe(*old), "Teh cat|* bold*");
}

// --- inserting fragments ---------------------------------------------------------------

class FTParagraphXMLInsertTest : public FTParagraphXMLTest {
protected:
    // A fragment of a centred paragraph with a stop and two items.
    pugi::xml_node fragment()
    {
        return parse("<FTParagraph ls='2' a='2' lm='0.5' ts='1:4' tg='dGFn'>"
                     "<FTStyleRun t='AB' f='Arial' s='12' b='true'/><FTTab/></FTParagraph>");
    }
};

TEST_F(FTParagraphXMLInsertTest, IntoTheMiddleOfTextWithoutItsAttributes)
{
    std::string decoded;
    view->xmlDecodeTag = [&](const std::string& data, FTBase&) { decoded = data; };
    auto p = paragraphOf({run(U"Hello world")});
    doc->addParagraph(p);
    p->setAlignment(3);
    p->addTabStop(1, 1);

    const int32_t added = p->insertXmlNode(fragment(), 5, false);
    EXPECT_EQ(added, 3);
    p->optimizeParagraph();
    EXPECT_EQ(describe(*p), "Hello|*AB*|T| world");
    EXPECT_EQ(p->getAlignment(), 3);
    EXPECT_EQ(p->getLineSpacing(), 1);
    EXPECT_EQ(stops(*p), (std::vector<std::string>{"1@1"})) << "the paragraph keeps its stops with its attributes";
    EXPECT_EQ(decoded, "") << "and its tag";
}

TEST_F(FTParagraphXMLInsertTest, WithItsAttributesIntoAnEmptyParagraph)
{
    auto p = FTParagraph::create(view.get(), 0, 0);
    doc->addParagraph(p);
    const int32_t added = p->insertXmlNode(fragment(), 0, true);
    EXPECT_EQ(added, 3);
    EXPECT_EQ(describe(*p), "*AB*|T") << "the former empty run is gone";
    EXPECT_EQ(p->getAlignment(), 2);
    EXPECT_EQ(p->getLineSpacing(), 2);
    EXPECT_EQ(p->getLeftMargin(), 0.5);
}

TEST_F(FTParagraphXMLInsertTest, TabStopsAndTagFollowTheAttributes)
{
    std::string decoded;
    view->xmlDecodeTag = [&](const std::string& data, FTBase&) { decoded = data; };
    // Without its attributes the paragraph keeps its stops, also against a
    // fragment that has none; with them it takes the fragment's stops and tag.
    auto p = paragraphOf({run(U"abc")});
    doc->addParagraph(p);
    p->addTabStop(1, 1);
    p->insertXmlNode(parse("<P><FTStyleRun t='x' f='Arial' s='12'/></P>"), 3, false);
    EXPECT_EQ(stops(*p), (std::vector<std::string>{"1@1"}));
    p->insertXmlNode(parse("<P><FTStyleRun t='x' f='Arial' s='12'/></P>"), 3, true);
    EXPECT_TRUE(stops(*p).empty());
    p->insertXmlNode(fragment(), 0, true);
    EXPECT_EQ(stops(*p), (std::vector<std::string>{"1@4"}));
    EXPECT_EQ(decoded, "tag");
}

TEST_F(FTParagraphXMLInsertTest, RefusedPicturesAndUnknownChildrenCountNothing)
{
    pugi::xml_document pictureSource;
    {
        auto holder = paragraphOf({picture(4, 4)});
        pugi::xml_node e = pictureSource.append_child("FTParagraph");
        holder->getXML(pictureSource, e);
        e.append_child("Unknown");
        e.append_child("FTStyleRun").append_attribute("t").set_value("xy");
    }
    int reported = 0;
    view->unrecognizedXmlObject = [&](pugi::xml_node) { ++reported; };

    view->AllowPictures = false;
    auto p = paragraphOf({run(U"abc")});
    doc->addParagraph(p);
    EXPECT_EQ(p->insertXmlNode(pictureSource.first_child(), 3, false), 2);
    p->optimizeParagraph();
    EXPECT_EQ(describe(*p), "abc|xy");
    EXPECT_EQ(reported, 1);

    view->AllowPictures = true;
    auto q = paragraphOf({run(U"abc")});
    doc->addParagraph(q);
    EXPECT_EQ(q->insertXmlNode(pictureSource.first_child(), 0, false), 3);
    q->optimizeParagraph();
    EXPECT_EQ(describe(*q), "|P|xy|abc");
}
