// The document's XML form as the script file: the tree the writer builds,
// its text, and a round trip into a fresh document.

#include "FTDocumentXMLFixture.h"
#include "textengine/items/FTTabStop.h"

#include <cstring>
#include <functional>
#include <regex>
#include <set>

namespace {

using FTDocumentXMLTest = FTDocumentXMLFixture;

// Builds the fixture's script document, serialises it, and checks the raw text first and the
// parsed tree second. Names are compared as whole vectors, so a missing, extra or reordered
// element or attribute fails, not only a wrong value.
TEST_F(FTDocumentXMLTest, WritesTheTreeInItsOrder)
{
    buildScript();
    const std::string text = doc->getXML();

    // UTF-8 without a byte-order mark, nothing between the elements.
    ASSERT_GE(text.size(), 5u);
    // Searching backwards from position 0 can match only at the very start, so a byte-order mark
    // ahead of the declaration would fail here.
    EXPECT_EQ(text.rfind("<?xml", 0), 0u);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find('\t'), std::string::npos);
    // The literal is split after \x9C because a hex escape takes every hex digit that follows;
    // unsplit, the b and e of the name would be read as part of the escape.
    EXPECT_NE(text.find("n=\"\xC3\x9C" "berschrift\""), std::string::npos) << "names are written as UTF-8";

    pugi::xml_document xml;
    // parse_ws_pcdata keeps text nodes made of whitespace alone, which parse_default drops.
    // Without it, indentation between elements would vanish in parsing and the count below would
    // be zero whatever the writer did.
    ASSERT_TRUE(xml.load_string(text.c_str(), pugi::parse_default | pugi::parse_ws_pcdata));
    // Read with whitespace kept, the tree holds elements only.
    struct TextFinder : pugi::xml_tree_walker {
        int texts = 0;
        bool for_each(pugi::xml_node& node) override
        {
            // Adds one for each text or CDATA node. Returning true keeps the traversal going;
            // false would end it early and leave later nodes uncounted.
            texts += node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
            return true;
        }
    } finder;
    xml.traverse(finder);
    EXPECT_EQ(finder.texts, 0);
    const pugi::xml_node root = xml.document_element();
    EXPECT_STREQ(root.name(), "root");
    EXPECT_FALSE(root.attribute("tg")) << "no tag without an encoding handler";
    EXPECT_EQ(childNames(root),
              (std::vector<std::string>{"version", "FTDocument", "ParagraphStyles", "CharacterStyles", "Paragraphs"}));

    const pugi::xml_node version = root.child("version");
    EXPECT_EQ(attributeNames(version), (std::vector<std::string>{"c", "ft", "fv", "dt"}));
    EXPECT_STREQ(version.attribute("c").value(), "mVlr");
    EXPECT_STREQ(version.attribute("ft").value(), "VL5S");
    EXPECT_STREQ(version.attribute("fv").value(), "5.0");
    // The parser has already decoded the entities, so this matches only if the writer escaped the
    // quotes, angle brackets and ampersand on the way out.
    EXPECT_STREQ(version.attribute("dt").value(), "A \"quoted\" <tag> & more");

    const pugi::xml_node page = root.child("FTDocument");
    EXPECT_EQ(attributeNames(page), (std::vector<std::string>{"bm", "lm", "pbc", "ph", "pw", "rm", "tm"}));
    EXPECT_STREQ(page.attribute("bm").value(), "1.25");
    EXPECT_STREQ(page.attribute("lm").value(), "0.75");
    EXPECT_STREQ(page.attribute("pbc").value(), "250 248 240");
    EXPECT_STREQ(page.attribute("ph").value(), "10");
    EXPECT_STREQ(page.attribute("pw").value(), "8");
    EXPECT_STREQ(page.attribute("rm").value(), "1.5");
    EXPECT_STREQ(page.attribute("tm").value(), "0.5");

    // The default paragraph style first, then the named ones.
    const pugi::xml_node styles = root.child("ParagraphStyles");
    EXPECT_EQ(childNames(styles), (std::vector<std::string>{"FTParagraphStyle", "FTParagraphStyle"}));
    // The default style is recognised by its empty name together with id 0.
    EXPECT_STREQ(styles.first_child().attribute("n").value(), "");
    EXPECT_STREQ(styles.first_child().attribute("sid").value(), "0");
    EXPECT_EQ(std::string(styles.last_child().attribute("n").value()), "\xC3\x9C" "berschrift");
    EXPECT_STREQ(styles.last_child().attribute("a").value(), "2");

    const pugi::xml_node characterStyles = root.child("CharacterStyles");
    EXPECT_EQ(childNames(characterStyles), (std::vector<std::string>{"FTCharacterStyle"}));
    EXPECT_EQ(characterStyles.first_child().attribute("sid").as_int(), emphasis->getId());

    const pugi::xml_node paragraphs = root.child("Paragraphs");
    // Parentheses matter: they build six copies of the name. This is an ASSERT because p[0] to
    // p[5] are indexed below without further checks.
    ASSERT_EQ(childNames(paragraphs), std::vector<std::string>(6, "FTParagraph"));
    std::vector<pugi::xml_node> p(paragraphs.children().begin(), paragraphs.children().end());

    EXPECT_STREQ(p[0].attribute("a").value(), "2");
    EXPECT_EQ(childNames(p[0]), (std::vector<std::string>{"FTStyleRun"}));
    EXPECT_STREQ(p[0].first_child().attribute("b").value(), "true");

    EXPECT_EQ(std::string(p[1].attribute("ps").value()), "\xC3\x9C" "berschrift");
    // Takes whatever item follows the first run. The style is referred to by its id, which is read
    // from the object rather than fixed in the test.
    EXPECT_STREQ(p[2].child("FTStyleRun").next_sibling().attribute("cs").value(),
                 std::to_string(emphasis->getId()).c_str());
    EXPECT_STREQ(p[2].attribute("bc").value(), "255 255 153");

    EXPECT_EQ(childNames(p[3]),
              (std::vector<std::string>{"FTStyleRun", "FTTab", "FTStyleRun", "FTTab", "FTStyleRun"}));
    // Each stop is written as type:position, separated by spaces: type 1 at 1.5, then type 3 at
    // 4.25.
    EXPECT_STREQ(p[3].attribute("ts").value(), "1:1.5 3:4.25");

    EXPECT_STREQ(p[4].attribute("pb").value(), "true");
    // The flag is left out altogether when it is not set, not written as false; a missing pugi
    // attribute converts to false.
    EXPECT_FALSE(p[3].attribute("pb"));

    EXPECT_EQ(childNames(p[5]), (std::vector<std::string>{"FTStyleRun", "FTPicture", "FTStyleRun"}));
    EXPECT_STREQ(p[5].child("FTPicture").attribute("w").value(), "24");
}

// Compares at three depths: the whole documents, then each paragraph so a failure names its index,
// then single values that show which property was lost.
TEST_F(FTDocumentXMLTest, LoadsIntoAFreshDocumentThatComparesEqual)
{
    buildScript();
    const std::string text = doc->getXML();
    other->setXML(text);

    // Must stop the test on a mismatch, since the loop uses the same index in both documents.
    ASSERT_EQ(other->getParagraphCount(), doc->getParagraphCount());
    EXPECT_EQ(doc->operator_compare(other.get()), 0);
    for (int32_t i = 0; i < doc->getParagraphCount(); ++i) {
        auto a = doc->getParagraph(i);
        auto b = other->getParagraph(i);
        EXPECT_EQ(a->operator_compare(*b), 0) << "paragraph " << i;
        EXPECT_EQ(b->getText(true), a->getText(true)) << "paragraph " << i;
        EXPECT_TRUE(a->getParagraphAttributes() == b->getParagraphAttributes()) << "paragraph " << i;
        EXPECT_EQ(b->getAbsoluteIndex(), i);
    }
    EXPECT_EQ(other->getDocumentMargins(), doc->getDocumentMargins());
    EXPECT_EQ(other->getDisplayMargins(), doc->getDisplayMargins());
    EXPECT_EQ(other->getPageBackgroundColor(), doc->getPageBackgroundColor());
    EXPECT_EQ(other->getXMLCreator(), U"mVlr");
    EXPECT_EQ(other->getXMLFileType(), U"VL5S");
    EXPECT_EQ(other->getXMLFileVersion(), U"5.0");
    EXPECT_EQ(other->getXMLDocumentTag(), U"A \"quoted\" <tag> & more");

    // The file holds the name with a capital Ü, so finding it in lower case shows that the lookup
    // ignores case beyond ASCII too.
    auto loadedHeading = other->getParagraphStyle(U"überschrift");
    ASSERT_NE(loadedHeading, other->getDefaultParagraphStyle());
    EXPECT_EQ(loadedHeading->getId(), heading->getId());
    EXPECT_EQ(loadedHeading->getAlignment(), 2);
    EXPECT_TRUE(loadedHeading->getBold());
    EXPECT_EQ(loadedHeading->getAfterSpace(), 0.25);
    // Paragraphs name their style by text in the file, while the loaded paragraph gives an id, so
    // the load has to have resolved the name against the styles read.
    EXPECT_EQ(other->getParagraph(1)->getParagraphStyle(), heading->getId());
    auto loadedEmphasis = other->getCharacterStyle(emphasis->getId());
    ASSERT_TRUE(loadedEmphasis);
    EXPECT_EQ(loadedEmphasis->getStyleName(), U"Emphasis");
    EXPECT_TRUE(loadedEmphasis->getItalic());
    EXPECT_EQ(other->getDefaultParagraphStyle()->getId(), 0);
    EXPECT_EQ(other->getDefaultParagraphStyle()->getAfterSpace(), 0.15);

    // The caret stands at the start, and the loaded document writes the
    // same text back.
    EXPECT_EQ(other->getInsertionOffset().paragraph, 0);
    EXPECT_EQ(other->getInsertionOffset().offset, 0);
    EXPECT_EQ(other->getXML(), text);
}

TEST_F(FTDocumentXMLTest, NewDocumentWritesEmptyVersionAndItsDefaultPage)
{
    add(paragraphOf({run(U"x")}));
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(doc->getXML().c_str()));
    const pugi::xml_node root = xml.document_element();
    for (const char* name : {"c", "ft", "fv", "dt"}) {
        // Existence is asserted first because value() of a missing attribute is also an empty
        // string, and the next check alone would pass without it.
        ASSERT_TRUE(root.child("version").attribute(name)) << name;
        EXPECT_STREQ(root.child("version").attribute(name).value(), "") << name;
    }
    const pugi::xml_node page = root.child("FTDocument");
    EXPECT_STREQ(page.attribute("pw").value(), "8.5");
    EXPECT_STREQ(page.attribute("ph").value(), "11");
    EXPECT_STREQ(page.attribute("lm").value(), "1");
    EXPECT_STREQ(page.attribute("pbc").value(), "255 255 255");
    // The section element is written even when there are no character styles to put in it.
    EXPECT_TRUE(root.child("CharacterStyles"));
    EXPECT_FALSE(root.child("CharacterStyles").first_child());
}

TEST_F(FTDocumentXMLTest, SaveXMLSeesTheCompleteTreeAndItsElementComesBack)
{
    buildScript();
    int saves = 0;
    // The hook runs once the paragraphs are in the tree but before it becomes text, so an element
    // appended here ends up in the string getXML returns.
    doc->SaveXML = [&](pugi::xml_document&, pugi::xml_node root) {
        ++saves;
        EXPECT_EQ(std::distance(root.child("Paragraphs").children().begin(), root.child("Paragraphs").children().end()),
                  doc->getParagraphCount());
        root.append_child("Cues").append_attribute("count").set_value(3);
    };
    const std::string text = doc->getXML();
    EXPECT_EQ(saves, 1);

    std::vector<std::string> unknown;
    int ends = 0;
    // Called for elements the loader doesn't handle itself: the five standard sections must not
    // show up here, only Cues.
    other->LoadXMLItem = [&](pugi::xml_node element) {
        unknown.push_back(std::string(element.name()) + "=" + element.attribute("count").value());
    };
    // Fires after the paragraphs are loaded, so a handler can already count on the full document.
    other->EndXMLLoad = [&] {
        ++ends;
        EXPECT_EQ(other->getParagraphCount(), doc->getParagraphCount());
    };
    other->setXML(text);
    EXPECT_EQ(unknown, (std::vector<std::string>{"Cues=3"}));
    EXPECT_EQ(ends, 1);
}

TEST_F(FTDocumentXMLTest, NumbersAreWrittenWithoutAnExponent)
{
    // Values whose shortest text would take an exponent, on each kind of
    // element that writes reals.
    buildScript();
    doc->setMargins(0.75, 1.5, 0.5, 0.0001);
    heading->setLineSpacing(100000);
    // As shortest text this would be 1e-05, and the 100000 values 1e+05.
    doc->getParagraph(3)->addTabStop(1, 0.00001);
    doc->getParagraph(4)->setAfterSpace(0.0001);
    std::dynamic_pointer_cast<FTStyleRun>(doc->getParagraph(0)->getItem(0))->setOriginalFontSize(100000);

    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(doc->getXML().c_str()));
    // Every attribute but the texts (names, fonts, version strings, Base64).
    const std::set<std::string> texts = {"t", "d", "tg", "n", "f", "c", "ft", "fv", "dt", "ps", "cushl"};
    // Matches an e directly after a digit or dot, as in 1e-05. The words true and false pass,
    // because their e follows a letter.
    const std::regex exponent("[0-9.][eE]");
    struct Walker : pugi::xml_tree_walker {
        std::function<void(pugi::xml_node)> visit;
        bool for_each(pugi::xml_node& node) override
        {
            visit(node);
            return true;
        }
    } walker;
    int numbers = 0;
    walker.visit = [&](pugi::xml_node node) {
        for (pugi::xml_attribute a : node.attributes()) {
            if (texts.count(a.name()))
                continue;
            ++numbers;
            EXPECT_FALSE(std::regex_search(a.value(), exponent)) << node.name() << " " << a.name() << "=" << a.value();
        }
    };
    xml.traverse(walker);
    // Guards against passing on nothing, should the walk skip every attribute.
    EXPECT_GT(numbers, 0);

    other->setXML(doc->getXML());
    // The tiny stop comes first because it lies before the paragraph's stops at 1.5 and 4.25.
    EXPECT_EQ(other->getParagraph(3)->getTabStops().front()->getTabStop(), 0.00001);
    const auto title = other->getParagraph(0);
    EXPECT_EQ(std::dynamic_pointer_cast<FTStyleRun>(title->getItem(title->getItemCount() - 1))->getOriginalFontSize(),
              100000);
}

TEST_F(FTDocumentXMLTest, WritingTidiesParagraphsButKeepsTheirContent)
{
    // Neighbouring runs of one format and empty runs are merged and dropped.
    auto p = paragraphOf({run(U"ab"), run(U""), run(U"cd"), bold(U"ef")});
    add(p);
    // Taken before getXML, which may rearrange the runs.
    const Text before = p->getText(true);
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(doc->getXML().c_str()));
    const pugi::xml_node element = xml.document_element().child("Paragraphs").first_child();
    // Four runs become two: ab, the empty run and cd join as one, while the bold ef stays apart.
    EXPECT_EQ(childNames(element), (std::vector<std::string>{"FTStyleRun", "FTStyleRun"}));
    EXPECT_EQ(p->getText(true), before);
    // The merge changes the live paragraph, not just the output, so item indexes or run pointers
    // held from before a save may no longer fit.
    EXPECT_EQ(p->getItemCount(), 2);
}

} // namespace
