// The copies of a range that fragments are written from, the selection they
// are taken of, and deleting a range or the selection before an insertion.

#include "FTDocumentXMLFixture.h"
#include "platform/system/Errors.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/document/FTSegment.h"

namespace {

class FTDocumentFragmentsSegmentTest : public FTDocumentXMLFixture {
protected:
    // "abcd" (right-aligned), "efgh" (centred), "" , "ijkl", "mnop".
    FTDocumentFragmentsSegmentTest()
    {
        doc->setXML("<root><Paragraphs>"
                    "<FTParagraph a=\"3\"><FTStyleRun t=\"abcd\"/></FTParagraph>"
                    "<FTParagraph a=\"2\"><FTStyleRun t=\"efgh\"/></FTParagraph>"
                    "<FTParagraph/>"
                    "<FTParagraph lm=\"0.5\"><FTStyleRun t=\"ij\"/><FTStyleRun b=\"true\" t=\"kl\"/></FTParagraph>"
                    "<FTParagraph><FTStyleRun t=\"mnop\"/></FTParagraph></Paragraphs></root>");
    }
    FTInsertionOffset at(int32_t p, int32_t o) { return doc->newInsertionOffset(p, o); }
    static std::string texts(const FTSegment& s)
    {
        std::string out;
        for (int32_t i = 0; i < s.getNumberOfParagraphs(); ++i)
            out.append(i ? "/" : "").append(TextUtil::toUtf8(s.getParagraph(i)->getText(true)));
        return out;
    }
    static std::string texts(const FTDocument& d)
    {
        std::string out;
        for (int32_t i = 0; i < d.getParagraphCount(); ++i)
            out.append(i ? "/" : "").append(TextUtil::toUtf8(d.getParagraph(i)->getText(true)));
        return out;
    }
};

TEST_F(FTDocumentFragmentsSegmentTest, SegmentShapes)
{
    struct Case {
        int32_t p1, o1, p2, o2;
        const char* texts;
        int32_t count;
    };
    const Case cases[] = {
        {0, 1, 0, 3, "bc", 1},
        {0, 2, 0, 2, "", 0},                // zero width
        {2, 0, 2, 0, "", 0},                // a selected empty paragraph
        {1, 1, 0, 3, "", 0},                // reversed
        {0, 1, 9, 0, "", 0},                // no such paragraph
        {1, 4, 2, 0, "/", 2},               // end of one paragraph to the start of the next
        {0, 2, 3, 3, "cd/efgh//ijk", 4},    // tail, two whole, head
        {3, 1, 4, 5, "jkl/mnop", 2},        // an end after the last paragraph's mark
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p1) + "," + std::to_string(c.o1) + "-" + std::to_string(c.p2) + ","
                     + std::to_string(c.o2));
        const FTSegment s = doc->getSegment(at(c.p1, c.o1), at(c.p2, c.o2));
        EXPECT_EQ(s.getNumberOfParagraphs(), c.count);
        EXPECT_EQ(texts(s), c.texts);
    }
    EXPECT_EQ(doc->getSegment(FTInsertionOffset::unset(), at(1, 1)).getNumberOfParagraphs(), 0);
    EXPECT_THROW(doc->getSegment(at(0, 1), at(0, 3)).getParagraph(1), OutOfBoundsException);
}

TEST_F(FTDocumentFragmentsSegmentTest, SegmentCopiesAreIndependentAndKeepAttributes)
{
    FTSegment s = doc->getSegment(at(0, 1), at(3, 3));
    ASSERT_EQ(s.getNumberOfParagraphs(), 4);
    EXPECT_EQ(s.getParagraph(0)->getAlignment(), 3);
    EXPECT_EQ(s.getParagraph(1)->getAlignment(), 2);
    EXPECT_EQ(s.getParagraph(3)->getLeftMargin(), 0.5);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s.getParagraph(i)->getAbsoluteIndex(), -1);
        EXPECT_NE(s.getParagraph(i), doc->getParagraph(i));
        EXPECT_NE(s.getParagraph(i)->getId(), doc->getParagraph(i)->getId());
    }
    s.getParagraph(1)->insertString(0, U"XX");
    doc->getParagraph(3)->insertString(0, U"YY");
    EXPECT_EQ(doc->getParagraph(1)->getText(true), U"efgh");
    EXPECT_EQ(s.getParagraph(3)->getText(true), U"ijk");
}

TEST_F(FTDocumentFragmentsSegmentTest, DeletingRanges)
{
    // Within one paragraph, then across paragraphs: the start paragraph keeps
    // its attributes and takes the end paragraph's rest.
    doc->deleteSegment(at(0, 1), at(0, 3));
    EXPECT_EQ(texts(*doc), "ad/efgh//ijkl/mnop");
    doc->deleteSegment(at(1, 2), at(3, 3));
    EXPECT_EQ(texts(*doc), "ad/efl/mnop");
    EXPECT_EQ(doc->getParagraph(1)->getAlignment(), 2);
    for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
        EXPECT_EQ(doc->getParagraph(i)->getAbsoluteIndex(), i);
    // A range given the wrong way round deletes nothing.
    doc->deleteSegment(at(2, 1), at(1, 1));
    doc->deleteSegment(at(1, 2), at(1, 1));
    EXPECT_EQ(texts(*doc), "ad/efl/mnop");
    // From the end of a paragraph to the start of the next joins them.
    doc->deleteSegment(at(0, 2), at(1, 0));
    EXPECT_EQ(texts(*doc), "adefl/mnop");
    EXPECT_EQ(doc->getParagraph(0)->getAlignment(), 3);
    // The dirty set names the paragraphs as they stand now.
    for (const int32_t index : doc->getDirtyIndexes())
        EXPECT_LT(index, doc->getParagraphCount());
    EXPECT_TRUE(doc->getDirtyIndexes().count(0));
}

TEST_F(FTDocumentFragmentsSegmentTest, SelectingAndDeletingTheSelection)
{
    FTInsertionOffset end = at(1, 2);
    FTInsertionOffset start = at(3, 1);
    doc->selectSegment(end, start);
    EXPECT_TRUE(doc->isSelected());
    EXPECT_EQ(doc->selectStart.paragraph, 1);
    EXPECT_EQ(doc->selectEnd.paragraph, 3);
    EXPECT_FALSE(doc->getInsertionPoint()->getCaretState());

    // Selecting nothing through unset positions leaves the selection.
    FTInsertionOffset unset = FTInsertionOffset::unset();
    doc->selectSegment(unset, start);
    EXPECT_EQ(doc->selectEnd.paragraph, 3);

    doc->setInsertionPoint(4, 2, false);
    doc->deleteSelected();
    EXPECT_EQ(texts(*doc), "abcd/efjkl/mnop");
    EXPECT_FALSE(doc->isSelected());
    EXPECT_EQ(doc->getInsertionOffset().dump(), "(1, 2, False)");

    // A selection that ends after its paragraph's mark keeps the paragraph.
    doc->selectSegment(0, 2, 0, 5);
    doc->deleteSelected();
    EXPECT_EQ(texts(*doc), "ab/efjkl/mnop");
    EXPECT_EQ(doc->getInsertionOffset().offset, 2);

    // deselectAll keeps the caret where it was.
    doc->selectSegment(2, 0, 2, 2);
    doc->setInsertionPoint(1, 3, false);
    doc->deselectAll();
    EXPECT_FALSE(doc->isSelected());
    EXPECT_EQ(doc->getInsertionOffset().dump(), "(1, 3, False)");
    doc->deleteSelected();
    EXPECT_EQ(texts(*doc), "ab/efjkl/mnop") << "nothing selected, nothing deleted";
}

TEST_F(FTDocumentFragmentsSegmentTest, SelectionRangeIsClampedAndCopiedAsPositionsOfTheDocument)
{
    // The number form clamps both ends into the document and sets the biases
    // of a selection's ends.
    struct Case {
        int32_t sp, so, ep, eo;
        const char* start;
        const char* end;
    };
    for (const Case& c : {Case{0, 0, 99, 0, "(0, 0, True)", "(4, 4, False)"},
                          Case{1, 9, 2, 3, "(1, 5, False)", "(2, 0, False)"},
                          Case{-2, -1, 0, 4, "(0, 0, True)", "(0, 4, False)"}}) {
        SCOPED_TRACE(std::string(c.start) + " " + c.end);
        doc->setSelectionRange(c.sp, c.so, c.ep, c.eo);
        EXPECT_EQ(doc->selectStart.dump(), c.start);
        EXPECT_EQ(doc->selectEnd.dump(), c.end);
    }

    // The copies handed out are positions of this document, whatever the
    // caller's were.
    doc->setSelectionRange(1, 1, 3, 2);
    FTInsertionOffset s = FTInsertionOffset::unset();
    FTInsertionOffset e = FTInsertionOffset::unset();
    doc->getSelectionRange(s, e);
    EXPECT_EQ(s.getParagraph(), doc->getParagraph(1));
    ASSERT_TRUE(e.operator_add(1).has_value());
    EXPECT_EQ(e.operator_add(1)->dump(), "(3, 3, False)");

    // An unset end is no selection, not one that ends at the beginning.
    const FTInsertionOffset start = at(1, 2);
    const FTInsertionOffset unset = FTInsertionOffset::unset();
    doc->setSelectionRange(&start, &unset);
    EXPECT_FALSE(doc->isSelected());
    doc->setSelectionRange(&unset, &start);
    EXPECT_FALSE(doc->isSelected());
}

} // namespace
