// Putting a fragment back into a document: cut, delete, insert gives the
// original document, named paragraph styles included; the fragment and the
// document stay independent; an empty fragment only deletes the selection.

#include "FormattingFixture.h"
#include "textengine/document/FTSegment.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"

#include <string>

namespace {

class FTDocumentInsertSegmentTest : public FormattingFixture {
protected:
    // A styled heading, a bold run between plain ones, a centred paragraph,
    // an empty one and a last one with a tab.
    FTDocumentInsertSegmentTest()
    {
        doc->setXML("<root><ParagraphStyles><FTParagraphStyle n=\"Normal\"/>"
                    "<FTParagraphStyle n=\"Heading\" sid=\"7001\" b=\"true\" a=\"2\" s=\"20\"/></ParagraphStyles><Paragraphs>"
                    "<FTParagraph ps=\"Heading\" a=\"2\"><FTStyleRun b=\"true\" s=\"20\" t=\"Act One\"/></FTParagraph>"
                    "<FTParagraph><FTStyleRun t=\"She \"/><FTStyleRun b=\"true\" t=\"never\"/>"
                    "<FTStyleRun t=\" comes back.\"/></FTParagraph>"
                    "<FTParagraph a=\"2\"><FTStyleRun t=\"Lights.\"/></FTParagraph>"
                    "<FTParagraph><FTStyleRun t=\"\"/></FTParagraph>"
                    "<FTParagraph><FTStyleRun t=\"End\"/><FTTab/><FTStyleRun t=\"here\"/></FTParagraph>"
                    "</Paragraphs></root>");
    }
    std::string texts()
    {
        std::string out;
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
            out.append(i ? "/" : "").append(TextUtil::toUtf8(doc->getParagraph(i)->getText(true)));
        return out;
    }
};

TEST_F(FTDocumentInsertSegmentTest, CutDeleteAndInsertGiveTheOriginalBack)
{
    ASSERT_TRUE(doc->hasParagraphStyle(U"Heading"));
    ASSERT_NE(doc->getParagraph(0)->getParagraphStyle(), doc->getDefaultParagraphStyle()->getId());
    const std::string original = paragraphsOf(*doc);
    struct Case {
        int32_t p1, o1, p2, o2;
    };
    // Inside one run, across runs, from the heading's start over the empty
    // paragraph, from a paragraph's end, up to the document's end.
    const Case cases[] = {{1, 5, 1, 8}, {1, 2, 1, 12}, {0, 0, 3, 0}, {0, 3, 4, 2}, {2, 7, 4, 8}, {0, 0, 4, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p1) + "," + std::to_string(c.o1) + "-" + std::to_string(c.p2) + ","
                     + std::to_string(c.o2));
        doc->setXML(doc->getXML());
        const FTInsertionOffset start = at(c.p1, c.o1);
        const FTSegment fragment = doc->getSegment(start, at(c.p2, c.o2));
        doc->deleteSegment(start, at(c.p2, c.o2));
        doc->setInsertionPoint(&start, false);
        doc->insertSegment(fragment);
        EXPECT_EQ(paragraphsOf(*doc), original);
        // The caret stands after the inserted content.
        const FTInsertionOffset caret = doc->getInsertionOffset();
        EXPECT_EQ(caret.paragraph, c.p2);
        EXPECT_EQ(caret.offset, std::min(c.o2, doc->getParagraph(c.p2)->getLength()));
        EXPECT_EQ(doc->getParagraph(0)->getParagraphStyle(), doc->getParagraphStyle(U"Heading")->getId());
    }
}

TEST_F(FTDocumentInsertSegmentTest, FragmentAndDocumentStayApart)
{
    FTSegment fragment = doc->getSegment(at(1, 0), at(2, 7));
    const auto copy = fragment.getParagraph(0);
    const int32_t firstId = copy->getId();
    doc->setInsertionPoint(4, 3, false);
    doc->insertSegment(fragment);
    EXPECT_EQ(texts(), "Act One/She never comes back./Lights.//EndShe never comes back./Lights.\there");
    // The fragment keeps its own paragraphs, still bound where they were.
    ASSERT_EQ(fragment.getNumberOfParagraphs(), 2);
    EXPECT_EQ(fragment.getParagraph(0), copy);
    EXPECT_EQ(copy->getId(), firstId);
    EXPECT_EQ(copy->getAbsoluteIndex(), -1);
    // Changing the fragment does not reach the document, nor the other way.
    copy->insertString(0, U"XX");
    // (Typing at the start of an inserted paragraph lands there.)
    doc->getParagraph(5)->insertString(0, U"YY");
    doc->changeToUpperCase(at(5, 0), at(5, 9));
    EXPECT_EQ(texts(), "Act One/She never comes back./Lights.//EndShe never comes back./YYLIGHTS.\there");
    EXPECT_EQ(TextUtil::toUtf8(fragment.getParagraph(1)->getText(true)), "Lights.");
    EXPECT_EQ(TextUtil::toUtf8(copy->getText(true)), "XXShe never comes back.");

    // A fragment from another document brings its named style by name: the
    // receiving document's style of that name, not the id it had there.
    other->setXML("<root><ParagraphStyles><FTParagraphStyle n=\"Normal\"/><FTParagraphStyle n=\"Filler\" sid=\"7002\"/>"
                  "<FTParagraphStyle n=\"Heading\" sid=\"7003\" i=\"true\"/></ParagraphStyles><Paragraphs>"
                  "<FTParagraph><FTStyleRun t=\"x\"/></FTParagraph>"
                  "<FTParagraph ps=\"Heading\"><FTStyleRun t=\"Act Two\"/></FTParagraph></Paragraphs></root>");
    ASSERT_NE(other->getParagraphStyle(U"Heading")->getId(), doc->getParagraphStyle(U"Heading")->getId());
    const FTSegment foreign = other->getSegment(other->newInsertionOffset(0, 1), other->newInsertionOffset(1, 7));
    doc->setInsertionPoint(3, 0, false);
    doc->insertSegment(foreign);
    EXPECT_EQ(TextUtil::toUtf8(doc->getParagraph(4)->getText(true)), "Act Two");
    EXPECT_EQ(doc->getParagraph(4)->getParagraphStyle(), doc->getParagraphStyle(U"Heading")->getId());
    EXPECT_EQ(other->getParagraphCount(), 2);
}

TEST_F(FTDocumentInsertSegmentTest, AnEmptyFragmentOnlyDeletesTheSelection)
{
    doc->selectSegment(1, 4, 1, 9);
    doc->setInsertionPoint(1, 9, false);
    doc->insertSegment(FTSegment());
    EXPECT_FALSE(doc->isSelected());
    EXPECT_EQ(texts(), "Act One/She  comes back./Lights.//End\there");
    EXPECT_EQ(doc->getInsertionOffset().dump(), "(1, 4, False)");

    // Two paragraphs at a caret inside a paragraph split it: its head and
    // the first copy, then the second copy followed by its old tail.
    const FTSegment two = doc->getSegment(at(2, 0), at(3, 0));
    doc->setInsertionPoint(4, 1, false);
    doc->insertSegment(two);
    EXPECT_EQ(texts(), "Act One/She  comes back./Lights.//ELights./nd\there");
}

} // namespace
