/*
 * Checks how FTObject writes its attributes to an XML element and reads them back. XmlItem gives
 * the tests access to the background fields and the rollover underline flag; the fixture's write
 * appends an element and fills it through getBaseXML, and parse loads an element from text. On
 * writing, a value goes out only when the flag it belongs to is on, whereas on reading value and
 * flag are taken separately. An item built from an element also starts with other default colours
 * than one built on the view alone, so both starts are tested.
 */
#include "EngineFixture.h"
#include "textengine/items/FTObject.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

class XmlItem : public FTObject {
public:
    explicit XmlItem(FormattedText* view) : FTObject(view, true) {}
    // True gives the item an id of its own; the one of the item that wrote the element is not
    // restored.
    XmlItem(FormattedText* view, pugi::xml_node element) : FTObject(view, element, true) {}
    bool noUnderlineRollover() const { return noHyperlinkUlRollover(); }
    void setNoUnderlineRollover(bool v) { setNoHyperlinkUlRollover(v); }
    // Colour and flag are set apart, so a test can hold a colour that is stored but not in force.
    void setBackground(Color c, bool on)
    {
        backgroundColor = c;
        useBackgroundColorFlag = on;
    }
    Color background() const { return backgroundColor; }
    bool backgroundInForce() const { return useBackgroundColorFlag; }
};

// The names come in document order, so comparing the list checks the order and the absence of
// other attributes together.
std::vector<std::string> attributeNames(pugi::xml_node element)
{
    std::vector<std::string> names;
    for (auto a : element.attributes())
        names.emplace_back(a.name());
    return names;
}

} // namespace

class FTObjectXMLTest : public EngineFixture {
protected:
    pugi::xml_node write(const XmlItem& item)
    {
        // Each call adds a further element to the same document, so nodes from earlier calls stay
        // valid.
        pugi::xml_node element = xml.append_child("FTStyleRun");
        item.getBaseXML(xml, element);
        return element;
    }
    pugi::xml_node parse(const char* text)
    {
        // Loading discards the document's former content, and nodes taken from it before must not
        // be used afterwards. EXPECT is needed because ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(xml.load_string(text));
        return xml.first_child();
    }
    // Owns the nodes that write and parse hand out.
    pugi::xml_document xml;
};

TEST_F(FTObjectXMLTest, DefaultItemWritesOnlyOpacityAndReadsBackWithWhiteDefaults)
{
    XmlItem item(view.get());
    const pugi::xml_node element = write(item);
    // The opacity has no flag of its own and is written even when it is 0.
    EXPECT_EQ(attributeNames(element), std::vector<std::string>{"cuto"});
    EXPECT_STREQ(element.attribute("cuto").value(), "0");

    XmlItem back(view.get(), element);
    EXPECT_FALSE(back.marked);
    // A colour missing from the element reads as white for the mark and the links, but as black
    // for the text.
    EXPECT_EQ(back.markColor(), Color(0xFFFFFF));
    EXPECT_EQ(back.textColor, Color(0x000000));
    EXPECT_EQ(back.hyperLinkColor(), Color(0xFFFFFF));
    EXPECT_EQ(back.hyperLinkColorDisabled(), Color(0xFFFFFF));
    EXPECT_FALSE(back.backgroundInForce());
    EXPECT_TRUE(back.hyperLink().empty());
    EXPECT_NE(back.getId(), item.getId());
}

TEST_F(FTObjectXMLTest, EveryAttributeInItsOrderAndRoundTrip)
{
    XmlItem item(view.get());
    // Background, mark, link, custom colours and shadow all have to be switched on here, or the
    // values that depend on them would be left out of the list below.
    item.setBackground(Color(0x102030), true);
    item.marked = true;
    item.setMarkColor(Color(0x00FF00));
    item.strikeThrough = true;
    item.textColor = Color(0x0000FF);
    item.underline = true;
    // The ampersand, the quotes and the accented letter have to be escaped or encoded in the file,
    // so the comparison after reloading covers that too.
    item.setHyperLink(U"https://example.org/?a=1&b=\"\u00E9\"");
    item.setHyperLinkColor(Color(0x010203));
    item.setHyperLinkColorRollover(Color(0x040506));
    item.setHyperLinkColorVisited(Color(0x070809));
    item.setHyperLinkColorDisabled(Color(0x0A0B0C));
    item.setUseCustomHyperLinkColor(true);
    item.setNoUnderlineRollover(true);
    item.setColorOpacity(12.5);
    item.setHasShadow(true);
    item.setShadowColor(Color(0x333333));
    item.setShadowBlur(2.5);
    item.setShadowOffset(3);
    item.setShadowOpacity(0.25);
    item.setShadowAngle(135);

    const pugi::xml_node element = write(item);
    // Order counts as well as presence: the 24 names are compared as one list.
    const std::vector<std::string> expected{"bc",      "bcd",     "m",       "mc",      "st",      "tc",
                                            "u",       "cushl",   "cushlc",  "cushlcr", "cushlcv", "cushlcd",
                                            "cushuln", "cushulr", "cushulv", "cushuld", "cushlucc", "cuto",
                                            "cuhs",    "cusc",    "cusb",    "cuso",    "cusop",   "cusa"};
    EXPECT_EQ(attributeNames(element), expected);
    // Colours are written as decimal red, green and blue with spaces between them, so 0x0000FF
    // becomes 0 0 255.
    EXPECT_STREQ(element.attribute("tc").value(), "0 0 255");
    EXPECT_STREQ(element.attribute("cushuln").value(), "false");
    // These attributes say that the underline is missing: true belongs to the rollover state, the
    // one whose underline was switched off above.
    EXPECT_STREQ(element.attribute("cushulr").value(), "true");
    EXPECT_STREQ(element.attribute("cuto").value(), "12.5");

    // Through the file's text and back.
    std::ostringstream saved;
    xml.save(saved);
    pugi::xml_document reread;
    // load_string makes its own copy of the text, so the temporary string may go away after this
    // line.
    ASSERT_TRUE(reread.load_string(saved.str().c_str()));
    XmlItem back(view.get(), reread.first_child());
    EXPECT_EQ(back.background(), Color(0x102030));
    EXPECT_TRUE(back.backgroundInForce());
    EXPECT_TRUE(back.marked);
    EXPECT_EQ(back.markColor(), Color(0x00FF00));
    EXPECT_TRUE(back.strikeThrough);
    EXPECT_EQ(back.textColor, Color(0x0000FF));
    EXPECT_TRUE(back.underline);
    EXPECT_EQ(back.hyperLink(), item.hyperLink());
    EXPECT_EQ(back.hyperLinkColorRollover(), Color(0x040506));
    EXPECT_EQ(back.hyperLinkColorDisabled(), Color(0x0A0B0C));
    // Custom link colours and missing underlines survive a save and reload.
    EXPECT_TRUE(back.useCustomHyperLinkColor());
    EXPECT_TRUE(back.noUnderlineRollover());
    EXPECT_EQ(back.colorOpacity(), 12.5);
    EXPECT_TRUE(back.hasShadow());
    EXPECT_EQ(back.shadowColor(), Color(0x333333));
    EXPECT_EQ(back.shadowBlur(), 2.5);
    EXPECT_EQ(back.shadowOffset(), 3);
    EXPECT_EQ(back.shadowOpacity(), 0.25);
    EXPECT_EQ(back.shadowAngle(), 135);
}

TEST_F(FTObjectXMLTest, FlagsGuardTheirValuesOnBothSides)
{
    XmlItem item(view.get());
    item.setBackground(Color(0x112233), false);  // colour set but not in force
    item.setMarkColor(Color(0x445566));          // mark colour without the mark
    item.setHyperLinkColor(Color(0x778899));     // link colour without a link
    item.setShadowColor(Color(0xAABBCC));        // shadow colour with the shadow off
    // None of the four colours set above is written, since the flag or the link that each one
    // needs is absent.
    EXPECT_EQ(attributeNames(write(item)), std::vector<std::string>{"cuto"});

    struct Case {
        const char* xml;
        bool marked;
        Color mark;
        bool backgroundOn;
        Color background;
    };
    // Reading takes a value even when its flag is missing: mc without m still gives 0x010203, and
    // bc without bcd sets the colour but not the flag. A flag counts as true in upper, lower or
    // mixed case, but 1 does not count. Missing colour components read as 0, so a lone 9 becomes
    // 0x090000.
    const Case cases[] = {
        {R"(<r mc="1 2 3"/>)", false, Color(0x010203), false, Color(0xFFFFFF)},
        {R"(<r m="TRUE"/>)", true, Color(0xFFFFFF), false, Color(0xFFFFFF)},
        {R"(<r m="1"/>)", false, Color(0xFFFFFF), false, Color(0xFFFFFF)},
        {R"(<r bc="9 9 9"/>)", false, Color(0xFFFFFF), false, Color(0x090909)},
        {R"(<r bc="9 9 9" bcd="True"/>)", false, Color(0xFFFFFF), true, Color(0x090909)},
        {R"(<r bc="9" bcd="true" cuto="abc"/>)", false, Color(0xFFFFFF), true, Color(0x090000)},
    };
    for (const auto& c : cases) {
        XmlItem back(view.get(), parse(c.xml));
        EXPECT_EQ(back.marked, c.marked) << c.xml;
        EXPECT_EQ(back.markColor(), c.mark) << c.xml;
        EXPECT_EQ(back.backgroundInForce(), c.backgroundOn) << c.xml;
        EXPECT_EQ(back.background(), c.background) << c.xml;
        // The one case that has an opacity holds text that is no number, which reads as 0 just
        // like a missing attribute.
        EXPECT_EQ(back.colorOpacity(), 0.0) << c.xml;
    }
}

TEST_F(FTObjectXMLTest, TagGoesThroughTheViewBothWays)
{
    XmlItem item(view.get());
    item.setTag(std::string("cue-7"));
    view->xmlEncodeTag = [](const FTBase& o) { return std::any_cast<std::string>(o.tag()); };
    const pugi::xml_node element = write(item);
    // The view's function supplies the plain bytes and the item writes them in Base64, so cue-7
    // appears in this form.
    EXPECT_STREQ(element.attribute("tg").value(), "Y3VlLTc=");

    int calls = 0;
    // The function receives bytes that are already decoded from Base64, and it is up to this
    // function to store the tag on the item.
    view->xmlDecodeTag = [&](const std::string& data, FTBase& o) {
        ++calls;
        o.setTag(data);
    };
    XmlItem back(view.get(), element);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(std::any_cast<std::string>(back.tag()), "cue-7");

    // An empty attribute does not reach the view's function, so the count stays at 1. Parsing
    // replaces the document, which makes the element written above unusable from here on.
    XmlItem empty(view.get(), parse(R"(<r tg=""/>)"));
    EXPECT_EQ(calls, 1);
}

TEST_F(FTObjectXMLTest, LinkAndMarkColoursReadAsSetWhateverDefaultsTheItemStartedFrom)
{
    // Normal, rollover, visited and disabled link colour, then the mark colour.
    using Colours = std::vector<Color>;
    const auto coloursOf = [](const FTObject& o) {
        return Colours{o.hyperLinkColor(), o.hyperLinkColorRollover(), o.hyperLinkColorVisited(),
                       o.hyperLinkColorDisabled(), o.markColor()};
    };
    const Color white(0xFFFFFF);
    // The first list is what an item built on the view holds, the second what an item read from an
    // empty element holds.
    const Colours made{Color(0x0000FF), Color(0xFF0000), Color(0x800080), Color(0xC0C0C0), Color(0x000000)};
    const Colours read{white, white, white, white, white};
    // Every row shares some colours with one of the two starts and differs from the other start in
    // at least one. A setter that judged a colour by the wrong start and skipped it would leave an
    // old colour behind in one of the runs.
    const Colours targets[] = {
        made,
        read,
        {Color(0x0000FF), Color(0xFF0000), Color(0x800080), Color(0xCCCCCC), Color(0x000000)},
        {Color(0x0000FF), Color(0xFF0000), Color(0x800080), Color(0xCCCCCC), white},
        {Color(0x0000FF), white, Color(0x800080), Color(0xCCCCCC), white},
        {white, white, white, white, Color(0x000000)},
    };
    for (const bool fromFile : {false, true}) {
        for (size_t t = 0; t < std::size(targets); ++t) {
            const Colours& want = targets[t];
            // Both branches create the item in place, so it needs no copy or move.
            XmlItem item = fromFile ? XmlItem(view.get(), parse("<r/>")) : XmlItem(view.get());
            EXPECT_EQ(coloursOf(item), fromFile ? read : made);
            item.setHyperLinkColor(want[0]);
            item.setHyperLinkColorRollover(want[1]);
            item.setHyperLinkColorVisited(want[2]);
            item.setHyperLinkColorDisabled(want[3]);
            item.setMarkColor(want[4]);
            EXPECT_EQ(coloursOf(item), want) << "from file " << fromFile << ", target " << t;
            // Giving the colours it has leaves the item on its own link colours.
            item.ChangeHyperLinkColor(want[0], want[1], want[2], want[3], true, true, true, true);
            // The flag is judged by the colours the item holds at the moment, not by those it
            // started with; otherwise most of these rows would switch it on.
            EXPECT_FALSE(item.useCustomHyperLinkColor());
            EXPECT_EQ(coloursOf(item), want) << "from file " << fromFile << ", target " << t;
        }
    }
}
