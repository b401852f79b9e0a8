// Single undo steps whose round trip needs more than the XML: a picture's
// size and selection, a drop, a move, a page break over a selection, and
// the page geometry's steps.

#include "DocumentEditingFixture.h"
#include "textengine/items/FTPicture.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"

#include <cmath>

namespace {

// Each test edits the document directly and hands the manager a matching record, so the places,
// sizes and XML passed must be read at the right moment: what an edit removes has to be captured
// before it goes.
class UndoRecordsTest : public DocumentEditingFixture {
protected:
    UndoRecordsTest() : undo(view.get(), 128) {}
    void start(const std::vector<Text>& texts)
    {
        build(texts);
        // Building the text must not count as a step, or the checks on isUndoable and on names
        // would see it.
        undo.clear();
    }
    FTInsertionOffset at(int32_t paragraph, int32_t offset) { return doc->newInsertionOffset(paragraph, offset); }

    FTCUndoManager undo;
};

TEST_F(UndoRecordsTest, APictureResizeIsUndoneAndRedoneAndSelected)
{
    start({U"ab"});
    auto pic = picture(100, 80);
    doc->getParagraph(0)->addObjectFast(pic);
    doc->getParagraph(0)->updatePositions(true);
    // The picture is the third item after "ab", so offset 3 lies just behind it, and that is the
    // place which identifies it.
    const FTInsertionOffset end = at(0, 3);
    ASSERT_EQ(doc->getPictureAtOffset(end), pic);

    // No step for an unchanged size or a size of 0.
    const struct {
        int32_t w0, h0, w1, h1;
    } none[] = {{100, 80, 100, 80}, {100, 80, 0, 120}, {0, 80, 150, 120}};
    for (const auto& c : none) {
        undo.saveImageChange(end, c.w0, c.h0, c.w1, c.h1);
        EXPECT_FALSE(undo.isUndoable());
    }

    pic->setPictureSize(150, 120);
    undo.saveImageChange(end, 100, 80, 150, 120);
    EXPECT_EQ(undo.getUndoName(), U"Image Resize");
    undo.undo();
    // The shown width is the current width times its scale factor, rounded because the product is
    // a floating-point value.
    EXPECT_EQ(std::lround(pic->getCurrentWidth() * pic->getScaledWidthFactor()), 100);
    EXPECT_EQ(pic->getPictureHeight(), 80);
    // Undo leaves the picture itself selected, from offset 2 before it to offset 3 behind it.
    EXPECT_EQ(selection(), "(0,2,F)-(0,3,F)");
    undo.redo();
    EXPECT_EQ(std::lround(pic->getCurrentWidth() * pic->getScaledWidthFactor()), 150);
    EXPECT_EQ(pic->getPictureHeight(), 120);
    EXPECT_TRUE(doc->isSelected());
}

TEST_F(UndoRecordsTest, ADropIsRemovedAndInsertedAgain)
{
    start({U"one two", U"three"});
    const std::string before = doc->getXML();
    // Offsets 0 to 5 take "three" without its paragraph mark, so the drop adds no paragraph.
    const std::string dropped = doc->getXML(at(1, 0), at(1, 5));
    doc->setInsertionPoint(0, 4, false);
    doc->insertXml(dropped, false, false);
    const FTInsertionOffset end = doc->getInsertionOffset();
    undo.saveDrop(at(0, 4), end, doc->getXML(at(0, 4), end), at(1, 0), at(1, 0));
    const std::string after = doc->getXML();
    EXPECT_EQ(texts(), "one threetwo/three");
    EXPECT_EQ(undo.getUndoName(), U"Drop");
    // The second round undoes text that redo inserted, not the text of the first drop.
    for (int i = 0; i < 2; ++i) {
        undo.undo();
        EXPECT_EQ(doc->getXML(), before);
        // A selection made in between stays in the text.
        doc->selectSegment(1, 0, 1, 2);
        undo.redo();
        EXPECT_EQ(doc->getXML(), after);
    }
}

TEST_F(UndoRecordsTest, AMovedParagraphGoesBackWithItsAttributes)
{
    start({U"first", U"second", U"third"});
    auto pa = doc->getParagraph(0)->getParagraphAttributes();
    pa.alignment = 3;
    pa.lineSpacing = 2;
    doc->getParagraph(0)->setParagraphAttributes(pa);
    const std::string before = doc->getXML();

    // Moves "first" (with its mark) behind "third", as the drop handling does.
    const FTInsertionOffset s = at(0, 0);
    // The range ends at the start of "second", so it takes in the mark of "first" and with it that
    // paragraph's attributes.
    const FTInsertionOffset e = at(1, 0);
    const std::string moved = doc->getXML(s, e);
    // Both sets of attributes are read before the deletion, which renumbers the paragraphs:
    // "second" becomes paragraph 0.
    const auto firstPa = doc->getParagraph(0)->getParagraphAttributes();
    const auto lastPa = doc->getParagraph(1)->getParagraphAttributes();
    doc->selectSegment(0, 0, 1, 0);
    doc->deleteSelected();
    // With "first" gone, "third" is paragraph 1 and offset 5 is its end. The break typed there
    // opens the paragraph that receives the moved text.
    doc->setInsertionPoint(1, 5, false);
    doc->insertString(U"\r", nullptr);
    const FTInsertionOffset newStart = doc->getInsertionOffset();
    doc->insertXml(moved, false, false);
    const FTInsertionOffset newEnd = doc->getInsertionOffset();
    // The source place s counts in the text before the removal, while newStart and newEnd count in
    // the text after it.
    undo.saveMove(s, newStart, newEnd, moved, firstPa, lastPa);
    const std::string after = doc->getXML();
    EXPECT_EQ(undo.getUndoName(), U"Move");

    for (int i = 0; i < 2; ++i) {
        undo.undo();
        // The 19 characters are the three words with a slash after each. The break inserted behind
        // "third" is outside the recorded range, so only this prefix is compared.
        EXPECT_EQ(texts().substr(0, 19), "first/second/third/");
        EXPECT_TRUE(doc->getParagraph(0)->getParagraphAttributes() == pa);
        EXPECT_TRUE(doc->isSelected());
        const std::string undone = doc->getXML();
        undo.redo();
        EXPECT_EQ(doc->getXML(), after) << i;
        // Shows that undo really changed the document, without which the redo comparison could
        // pass with nothing done.
        if (i == 0) {
            EXPECT_NE(undone, after);
        }
    }
    (void)before;
}

TEST_F(UndoRecordsTest, APageBreakOverASelectionComesBackSelected)
{
    start({U"abcdef"});
    const std::string before = doc->getXML();
    doc->selectSegment(0, 2, 0, 4);
    FTInsertionOffset s = FTInsertionOffset::unset(doc);
    FTInsertionOffset e = FTInsertionOffset::unset(doc);
    // Start and end must be read while the selection exists; deleteSelected then removes "cd", and
    // the record needs both places and its XML.
    doc->getSelectionRange(s, e);
    const std::string xml = doc->getXML(s, e);
    doc->deleteSelected();
    // The step is filed between the deletion and the break, and it covers both: one undo brings
    // back "cd" and joins the paragraphs.
    undo.savePageBreak(s, e, xml);
    doc->insertPageBreak(s);
    const std::string after = doc->getXML();
    EXPECT_EQ(texts(), "ab/ef");
    // The break splits "abef" at offset 2, and the new second paragraph carries the page break
    // attribute.
    EXPECT_TRUE(doc->getParagraph(1)->getParagraphAttributes().pageBreak);
    undo.undo();
    EXPECT_EQ(doc->getXML(), before);
    EXPECT_EQ(selection(), "(0,2,F)-(0,4,F)");
    undo.redo();
    EXPECT_EQ(doc->getXML(), after);
    EXPECT_EQ(caret(), "(1,0,F)");
}

} // namespace
