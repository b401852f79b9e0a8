// Fragments of the script file's XML: the XML of a range or of the selection,
// insertion at the caret, and appending another view's document.

#include "FTDocumentXMLFixture.h"
#include "platform/system/Errors.h"
#include "textengine/pages/FTInsertionPoint.h"

namespace {

// Checks how XML fragments leave one document and enter another. The inherited documents play
// fixed parts in most tests: `other` supplies a fragment through getXML over a range, and `doc`
// takes it in through insertXml or appendFTC at its caret or over its selection. Results are read
// back as joined paragraph texts, normalised items and the caret. setXML gives a document new
// content, so a test loads its target before placing the caret, and sourceRange overwrites
// whatever `other` held.
class FTDocumentFragmentsTest : public FTDocumentXMLFixture {
protected:
    // Paragraphs from a compact list: each entry is the paragraph's
    // attributes and its items as XML.
    static std::string script(std::initializer_list<std::pair<const char*, const char*>> paragraphs)
    {
        // Attributes and items are joined in without escaping, so callers pass well-formed XML. An
        // empty first string gives a paragraph with no attributes.
        std::string text = "<root><Paragraphs>";
        for (const auto& [attributes, items] : paragraphs)
            text += std::string("<FTParagraph ") + attributes + ">" + items + "</FTParagraph>";
        return text + "</Paragraphs></root>";
    }
    static std::string texts(const FTDocument& d)
    {
        // Joins the paragraphs with a slash, so "ABCD" and "EF" read "ABCD/EF". One string thus
        // checks both the text and where the paragraphs break.
        std::string s;
        for (int32_t i = 0; i < d.getParagraphCount(); ++i)
            s.append(i ? "/" : "").append(TextUtil::toUtf8(d.getParagraph(i)->getText(true)));
        return s;
    }
    // The items of a paragraph in their normal form.
    static std::string itemsOf(FTParagraph& p)
    {
        // Works on the document's own paragraph, not on a copy, so tests call this after the
        // insertion they check.
        p.optimizeParagraph();
        return describe(p);
    }
    static std::string caretOf(FTDocument& d)
    {
        // Leaves out the flag that a position also carries; tests that care about it compare
        // dump() instead.
        const FTInsertionOffset c = d.getInsertionOffset();
        return std::to_string(c.paragraph) + "," + std::to_string(c.offset);
    }
    // The source: "Hello brave world" with "brave" bold, right-aligned with a
    // space after; "Second line" centred; "Third" with a left margin.
    std::string sourceRange(int32_t p1, int32_t o1, int32_t p2, int32_t o2)
    {
        // In paragraph 0 "Hello " fills offsets 0 to 5, "brave" 6 to 10 and " world" 11 to 16, so
        // the range 6 to 11 is exactly the bold word. The text must be loaded before the two
        // positions are made on it.
        other->setXML(script({{R"(a="3" as="0.4")", R"(<FTStyleRun t="Hello "/><FTStyleRun b="true" t="brave"/><FTStyleRun t=" world"/>)"},
                              {R"(a="2")", R"(<FTStyleRun t="Second line"/>)"},
                              {R"(a="1" lm="0.5")", R"(<FTStyleRun t="Third"/>)"}}));
        return other->getXML(other->newInsertionOffset(p1, o1), other->newInsertionOffset(p2, o2));
    }
    // The target: "ABCD" centred, "EF" left.
    void loadTarget()
    {
        doc->setXML(script({{R"(a="2" bs="0.2")", R"(<FTStyleRun t="ABCD"/>)"}, {R"(a="1")", R"(<FTStyleRun t="EF"/>)"}}));
    }
};

TEST_F(FTDocumentFragmentsTest, RangeInsideOneParagraphGoesIntoTheMiddleOfAnother)
{
    const std::string fragment = sourceRange(0, 6, 0, 11);
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(fragment.c_str()));
    // Even a single word travels in a complete tree, with the styles sections beside the
    // paragraphs.
    EXPECT_EQ(childNames(xml.document_element()),
              (std::vector<std::string>{"version", "FTDocument", "ParagraphStyles", "CharacterStyles", "Paragraphs"}));
    EXPECT_EQ(childNames(xml.document_element().child("Paragraphs")), (std::vector<std::string>{"FTParagraph"}));

    for (const bool applySingle : {false, true}) {
        SCOPED_TRACE(applySingle);
        // Reloaded on each pass, because the insertion before has already changed the text and
        // perhaps the attributes.
        loadTarget();
        doc->setInsertionPoint(0, 2, false);
        doc->insertXml(fragment, applySingle, false);
        EXPECT_EQ(texts(*doc), "ABbraveCD/EF");
        EXPECT_EQ(itemsOf(*doc->getParagraph(0)), "AB|*brave*|CD");
        // The caret ends behind the inserted text: offset 2 plus the five characters of "brave".
        EXPECT_EQ(caretOf(*doc), "0,7");
        // With the flag set, a lone fragment paragraph hands its attributes to the caret's
        // paragraph. That also resets what the source lacks: the space before drops from 0.2 to 0.
        // Without the flag the target keeps its own values.
        if (applySingle) {
            EXPECT_EQ(doc->getParagraph(0)->getAlignment(), 3);
            EXPECT_EQ(doc->getParagraph(0)->getAfterParagraphSpace(), 0.4);
            EXPECT_EQ(doc->getParagraph(0)->getBeforeParagraphSpace(), 0);
        } else {
            EXPECT_EQ(doc->getParagraph(0)->getAlignment(), 2);
            EXPECT_EQ(doc->getParagraph(0)->getBeforeParagraphSpace(), 0.2);
        }
    }
}

TEST_F(FTDocumentFragmentsTest, ThreeParagraphsAtTheStartOfAParagraph)
{
    // Cuts the source to "brave world", the whole of "Second line" and "Thi", so both end
    // paragraphs are partial.
    const std::string fragment = sourceRange(0, 6, 2, 3);
    loadTarget();
    doc->setInsertionPoint(0, 0, false);
    doc->insertXml(fragment, false, false);
    EXPECT_EQ(texts(*doc), "brave world/Second line/ThiABCD/EF");
    // At offset 0 the first fragment paragraph gives its attributes; each
    // further one brings its own, the last one to the old text behind it.
    EXPECT_EQ(doc->getParagraph(0)->getAlignment(), 3);
    EXPECT_EQ(doc->getParagraph(1)->getAlignment(), 2);
    EXPECT_EQ(doc->getParagraph(2)->getAlignment(), 1);
    EXPECT_EQ(doc->getParagraph(2)->getLeftMargin(), 0.5);
    // Behind "Thi", the end of the inserted text, and before the old "ABCD" that now follows it.
    EXPECT_EQ(caretOf(*doc), "2,3");
    // Paragraphs behind the insertion move down, so the stored indexes must be renumbered to match
    // the positions.
    for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
        EXPECT_EQ(doc->getParagraph(i)->getAbsoluteIndex(), i);
}

TEST_F(FTDocumentFragmentsTest, ThreeParagraphsInTheMiddleOfAParagraph)
{
    const std::string fragment = sourceRange(0, 6, 2, 3);
    loadTarget();
    doc->setInsertionPoint(0, 2, false);
    doc->insertXml(fragment, false, false);
    // "ABCD" is split at offset 2: "AB" goes before the first fragment paragraph and "CD" behind
    // the last. Two old paragraphs and three new ones make four, as the first new one merges.
    EXPECT_EQ(texts(*doc), "ABbrave world/Second line/ThiCD/EF");
    EXPECT_EQ(doc->getParagraph(0)->getAlignment(), 2) << "the caret's paragraph keeps its attributes";
    EXPECT_EQ(doc->getParagraph(0)->getBeforeParagraphSpace(), 0.2);
    // "CD" now lies in the fragment's last paragraph and so takes the left margin of "Third".
    EXPECT_EQ(doc->getParagraph(2)->getLeftMargin(), 0.5);
    EXPECT_EQ(doc->getParagraph(3)->getAlignment(), 1);
    EXPECT_EQ(caretOf(*doc), "2,3");
    EXPECT_EQ(itemsOf(*doc->getParagraph(0)), "AB|*brave*| world");
}

TEST_F(FTDocumentFragmentsTest, SelectionIsReplacedAndItsXMLReadBack)
{
    loadTarget();
    // Selects "BCD" and "E", across the paragraph break.
    doc->selectSegment(0, 1, 1, 1);
    FTInsertionOffset start = FTInsertionOffset::unset();
    FTInsertionOffset end = FTInsertionOffset::unset();
    const std::string selected = doc->getSelectedXML(start, end);
    EXPECT_EQ(start.dump(), "(0, 1, False)");
    EXPECT_EQ(end.paragraph, 1);
    EXPECT_EQ(end.offset, 1);

    // The selection's XML pasted into a document of one paragraph "xy".
    other->setXML(script({{"", R"(<FTStyleRun t="xy"/>)"}}));
    other->setInsertionPoint(0, 1, false);
    other->insertXml(selected, false, false);
    // "BCD" joins the "x" before the caret, and the "y" behind the caret follows "E".
    EXPECT_EQ(texts(*other), "xBCD/Ey");

    // Pasting over the selection replaces it.
    doc->insertXml(sourceRange(1, 0, 1, 6), false, false);
    EXPECT_EQ(texts(*doc), "ASecondF");
    EXPECT_FALSE(doc->isSelected());
    EXPECT_EQ(caretOf(*doc), "0,7");
}

TEST_F(FTDocumentFragmentsTest, NoSelectionGivesNoXMLAndTwoCopiesOfTheCaret)
{
    loadTarget();
    doc->setInsertionPoint(1, 1, false);
    FTInsertionOffset start = FTInsertionOffset::unset();
    FTInsertionOffset end = FTInsertionOffset::unset();
    EXPECT_EQ(doc->getSelectedXML(start, end), "");
    EXPECT_EQ(start.dump(), doc->getInsertionOffset().dump());
    EXPECT_EQ(end.dump(), doc->getInsertionOffset().dump());
    start.offset = 0;
    EXPECT_EQ(end.offset, 1) << "two distinct positions";
}

TEST_F(FTDocumentFragmentsTest, EmptyRangeGivesAWholeTreeWithoutParagraphs)
{
    loadTarget();
    const FTInsertionOffset at = doc->newInsertionOffset(0, 2);
    const std::string empty = doc->getXML(at, at);
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(empty.c_str()));
    EXPECT_EQ(childNames(xml.document_element()),
              (std::vector<std::string>{"version", "FTDocument", "ParagraphStyles", "CharacterStyles", "Paragraphs"}));
    EXPECT_FALSE(xml.document_element().child("Paragraphs").first_child());
    // A reversed range is empty too.
    EXPECT_EQ(doc->getXML(doc->newInsertionOffset(1, 1), at), empty);

    // Selects "BC". The deletion does not depend on the fragment having paragraphs, so "AD"
    // remains with the caret at the gap.
    doc->selectSegment(0, 1, 0, 3);
    doc->insertXml(empty, false, false);
    EXPECT_EQ(texts(*doc), "AD/EF") << "only the selection goes";
    EXPECT_EQ(caretOf(*doc), "0,1");
}

TEST_F(FTDocumentFragmentsTest, MalformedFragmentChangesNothing)
{
    loadTarget();
    doc->selectSegment(0, 1, 1, 1);
    // Moving the caret to the selection's end keeps the selection, so both can be checked after
    // each failure.
    doc->setInsertionPoint(1, 1, false);
    // Taken once and never reloaded in the loop, so a change made by any bad text would also show
    // in the passes after it.
    const std::string before = doc->getXML();
    // A mismatched end tag, plain text, a cut-off tag and a lone space. The text has to be parsed
    // before the selection is deleted; otherwise a failed paste would lose "BCD" and "E".
    for (const char* bad : {"<root><Paragraphs><FTParagraph><FTStyleRun t=\"x\"/></Paragraphs></root>",
                            "text from another program", "<root", " "}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(doc->insertXml(bad, false, false), XmlException);
        EXPECT_TRUE(doc->isSelected());
        FTInsertionOffset start = FTInsertionOffset::unset();
        FTInsertionOffset end = FTInsertionOffset::unset();
        doc->getSelectionRange(start, end);
        EXPECT_EQ(start.paragraph, 0);
        EXPECT_EQ(start.offset, 1);
        EXPECT_EQ(end.paragraph, 1);
        EXPECT_EQ(end.offset, 1);
        EXPECT_EQ(doc->getXML(), before);
        EXPECT_EQ(caretOf(*doc), "1,1");
    }
    // An empty text does nothing at all, and raises nothing.
    doc->insertXml("", true, true);
    EXPECT_EQ(doc->getXML(), before);
    EXPECT_TRUE(doc->isSelected());
}

TEST_F(FTDocumentFragmentsTest, InsertedItemsAndStylesResolveAgainstTheReceivingDocument)
{
    loadTarget();
    // The style is registered as "Body" while the fragment asks for "body", and its id is what the
    // new paragraph must carry.
    auto body = std::make_shared<FTParagraphStyle>(view.get(), U"Body");
    body->setAlignment(3);
    doc->addParagraphStyle(body);
    doc->setInsertionPoint(1, 1, false);
    // The first paragraph merges into "E", so its unknown style and its alignment have no effect.
    // The second becomes a paragraph of its own, with the old "F" behind it.
    doc->insertXml(script({{R"(ps="Unknown" a="3")", R"(<FTStyleRun t="1"/><FTTab/><FTStyleRun t="2"/>)"},
                           {R"(ps="body" a="3")", R"(<FTStyleRun t="x"/>)"}}),
                   false, false);
    EXPECT_EQ(texts(*doc), "ABCD/E1\t2/xF");
    EXPECT_EQ(itemsOf(*doc->getParagraph(1)), "E1|T|2");
    EXPECT_EQ(doc->getParagraph(1)->getParagraphStyle(), 0) << "a merge in mid-paragraph keeps the caret's style";
    EXPECT_EQ(doc->getParagraph(1)->getAlignment(), 1);
    EXPECT_EQ(doc->getParagraph(2)->getParagraphStyle(), body->getId()) << "names resolve case-insensitively";
    EXPECT_EQ(doc->getParagraph(2)->getAlignment(), 3);
}

TEST_F(FTDocumentFragmentsTest, FragmentTagGoesToTheReceivingDocument)
{
    loadTarget();
    std::vector<std::string> decoded;
    // Comparing addresses shows which object the tag is handed to. The expected list has one
    // entry, so the handler must run exactly once.
    view->xmlDecodeTag = [&](const std::string& data, FTBase& object) {
        decoded.push_back(data + (&object == doc.get() ? "@document" : "@other"));
    };
    doc->setInsertionPoint(0, 0, false);
    doc->insertXml("<root tg=\"Y3Vl\"><Paragraphs><FTParagraph><FTStyleRun t=\"z\"/></FTParagraph></Paragraphs></root>",
                   false, false);
    EXPECT_EQ(decoded, (std::vector<std::string>{"cue@document"}));
    EXPECT_EQ(texts(*doc), "zABCD/EF");
}

TEST_F(FTDocumentFragmentsTest, AppendingAnotherViewsDocument)
{
    doc->setXML(script({{R"(a="1")", R"(<FTStyleRun t="X"/>)"}}));
    other->setXML(script({{R"(a="3" fi="0.5")", R"(<FTStyleRun t="A"/>)"}, {R"(a="2")", R"(<FTStyleRun t="B"/>)"}}));
    doc->appendFTC(*otherView);
    EXPECT_EQ(texts(*doc), "XA/B");
    // Unlike a plain insertXml in mid-paragraph, appending gives the paragraph that held "X" the
    // attributes of the first one appended.
    EXPECT_EQ(doc->getParagraph(0)->getAlignment(), 3);
    EXPECT_EQ(doc->getParagraph(0)->getFirstIndent(), 0.5);
    EXPECT_EQ(doc->getParagraph(1)->getAlignment(), 2);
    EXPECT_EQ(caretOf(*doc), "1,1");
    EXPECT_EQ(texts(*other), "A/B") << "the other document is left as it was";

    // With a selection, the selection goes and the document comes in where
    // the deletion leaves the caret.
    doc->setXML(script({{"", R"(<FTStyleRun t="PQRS"/>)"}}));
    // Removes "QR", so the appended "A" joins "P" and the old "S" follows "B".
    doc->selectSegment(0, 1, 0, 3);
    doc->appendFTC(*otherView);
    EXPECT_EQ(texts(*doc), "PA/BS");
}

} // namespace
