// Composition outside page view, the dirty set and its marks, and partial
// recomposition compared with composing everything from scratch.

#include "FTDocumentPaginationFixture.h"

#include "textengine/pages/FTInsertionPoint.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

// Composes paragraphs of known line counts and checks the pages, the slices that tie paragraphs to
// pages, and the set of dirty paragraph indexes. Mode 1 puts everything on one tall page with one
// slice per paragraph, while Mode 0 cuts the text into pages and may split a paragraph into
// several slices. An edit changes a run, updates positions and marks the paragraph, and the next
// compose() takes up what is marked. Tests of partial work save that result, mark every paragraph
// dirty, compose again and expect the same layout. Slices exist only after a composition, so
// compose() comes before any look at them.
class FTDocumentNormalViewTest : public PaginationFixture {
protected:
    void fill(int n)
    {
        // Line counts repeat 1, 2, 3, 4, so ten paragraphs have 10 + 10 + 1 + 2 = 23 lines and
        // eighty have 200.
        for (int i = 0; i < n; ++i)
            addLines(1 + i % 4);
    }
    // Appends text to paragraph i (one more line) and marks it.
    void lengthen(int32_t i)
    {
        // Item 0 must be a style run, since the cast is not checked. Positions are updated after
        // the text has changed, and makeDirty() comes last so that the next compose() picks the
        // paragraph up.
        auto p = doc->getParagraph(i);
        auto r = std::static_pointer_cast<FTStyleRun>(p->getItem(0));
        r->setText(r->getText(false) + U" abcdefg", -1);
        p->updatePositions(true);
        p->makeDirty();
    }
    // Takes the first slice of each paragraph, so the document must have been composed. A slice
    // that is made anew has a new id, which lets a test tell recomposed paragraphs from untouched
    // ones.
    std::vector<int32_t> sliceIds() const
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
            ids.push_back(doc->getParagraph(i)->getProxyItem(0)->getProxyId());
        return ids;
    }
};

TEST_F(FTDocumentNormalViewTest, OnePageWithOneSlicePerParagraph)
{
    view->Mode = 1;
    fill(10);
    doc->compose();
    ASSERT_EQ(doc->getNumberOfPages(), 1);
    EXPECT_EQ(doc->getPage(0)->getParagraphCount(), 10);
    for (int32_t i = 0; i < 10; ++i) {
        auto p = doc->getParagraph(i);
        ASSERT_EQ(p->getProxyItemCount(), 1);
        EXPECT_EQ(p->getProxyItem(0)->getPage(), 0);
        EXPECT_EQ(p->getProxyItem(0)->getComposePosition(), -1.0);
        EXPECT_EQ(p->getProxyItem(0)->getLineEnd(), p->getLineCount() - 1);
    }
    // 23 lines of 20 points at 72 dots per inch.
    EXPECT_EQ(doc->getPageHeightLength(), 460);
}

TEST_F(FTDocumentNormalViewTest, ParagraphsSplitOverPagesGetOneSliceOfAllTheirLines)
{
    addLines(3);
    addLines(4); // split over pages 0 and 1 in page view
    doc->compose();
    ASSERT_EQ(doc->getParagraph(1)->getProxyItemCount(), 2);
    view->Mode = 1;
    doc->compose();
    ASSERT_EQ(doc->getNumberOfPages(), 1);
    auto page = doc->getPage(0);
    ASSERT_EQ(page->getParagraphCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(page->getParagraph(i)->getLineStart(), 0);
        EXPECT_EQ(page->getParagraph(i)->getLineEnd(), doc->getParagraph(i)->getLineCount() - 1);
    }
    expectEveryLineSliced();
}

TEST_F(FTDocumentNormalViewTest, BackInPageViewTheTallPageIsCutIntoPages)
{
    view->Mode = 1;
    addLines(3);
    addLines(4);
    doc->compose();
    ASSERT_EQ(doc->getNumberOfPages(), 1);
    // The opposite direction, again without marking anything: the single slice of paragraph 1 has
    // to become two.
    view->Mode = 0;
    doc->compose();
    EXPECT_EQ(doc->getNumberOfPages(), 2);
    EXPECT_EQ(doc->getParagraph(1)->getProxyItemCount(), 2);
    expectEveryLineSliced();
}

TEST_F(FTDocumentNormalViewTest, EditingOneParagraphGivesOnlyItANewSlice)
{
    view->Mode = 1;
    fill(10);
    doc->compose();
    const auto before = sliceIds();
    // Paragraph 5 grows from 2 lines to 3. The others keep their slice ids, and the last check
    // makes sure that the new slice includes the added line.
    lengthen(5);
    doc->compose();
    const auto after = sliceIds();
    for (int32_t i = 0; i < 10; ++i) {
        if (i == 5)
            EXPECT_NE(after[i], before[i]);
        else
            EXPECT_EQ(after[i], before[i]) << i;
    }
    EXPECT_EQ(doc->getPage(0)->getParagraphCount(), 10);
    EXPECT_EQ(doc->getPage(0)->getParagraph(5)->getLineCount(), doc->getParagraph(5)->getLineCount());
}

TEST_F(FTDocumentNormalViewTest, NothingDirtyChangesNothingAndKeepsThePagesMark)
{
    view->Mode = 1;
    fill(3);
    doc->compose();
    const auto page = doc->getPage(0);
    // Page marks are separate from the dirty paragraphs. With no paragraph dirty, compose() leaves
    // the page object in place and does not use up the mark.
    doc->markAllPagesDirty();
    doc->compose();
    EXPECT_EQ(doc->getPage(0), page);
    EXPECT_TRUE(doc->areAllPagesDirty());
}

TEST_F(FTDocumentNormalViewTest, DirtySetAndMarks)
{
    fill(4);
    doc->compose();
    ASSERT_FALSE(doc->hasDirtyParagraphs());
    // With four paragraphs the valid indexes are 0 to 3, so -1 and 4 are ignored rather than
    // stored.
    doc->setDirtyParagraph(-1);
    doc->setDirtyParagraph(4);
    EXPECT_FALSE(doc->hasDirtyParagraphs());
    doc->setDirtyParagraph(2);
    doc->setDirtyParagraph(2);
    EXPECT_EQ(doc->getDirtyIndexes(), (std::set<int32_t>{2}));
    doc->setCleanParagraph(2);
    // Index 3 was not in the set; cleaning it has no effect.
    doc->setCleanParagraph(3);
    EXPECT_FALSE(doc->hasDirtyParagraphs());

    doc->markAllParagraphsDirty();
    EXPECT_EQ(doc->getDirtyIndexes(), (std::set<int32_t>{0, 1, 2, 3}));
    // Only paragraph 1's own flag is set: the scan keeps it alone.
    doc->compose();
    doc->getParagraph(1)->makeDirty();
    // This enters the index in the set without setting the paragraph's own flag. The scan rebuilds
    // the set from the flags, so 3 drops out and 1 comes in.
    doc->setDirtyParagraph(3);
    doc->scanForDirtyParagraphs();
    EXPECT_EQ(doc->getDirtyIndexes(), (std::set<int32_t>{1}));
    doc->compose();

    // Without a selection only the caret's paragraph.
    doc->setInsertionPoint(2, 0, true);
    doc->markDirtySelectedParagraphs();
    EXPECT_EQ(doc->getDirtyIndexes(), (std::set<int32_t>{2}));
    doc->compose();
    // The selection ends at offset 0 of paragraph 3 and covers none of its text, yet that
    // paragraph is marked too.
    doc->setSelectionRange(1, 0, 3, 0);
    doc->markDirtySelectedParagraphs();
    EXPECT_EQ(doc->getDirtyIndexes(), (std::set<int32_t>{1, 2, 3}));
    // Empties the set first, so that the full set afterwards can only come from scale().
    doc->clearDirtyParagraphs();
    doc->scale();
    EXPECT_EQ(doc->getDirtyIndexes(), (std::set<int32_t>{0, 1, 2, 3}));
}

TEST_F(FTDocumentNormalViewTest, VisiblePagesMarkedWithinTheDocument)
{
    fill(12);
    doc->compose();
    // More than three pages ensure that some lie beyond the marked ones; otherwise marking the
    // whole document would pass as well.
    ASSERT_GT(doc->getNumberOfPages(), 3);
    view->resize(300, 100);
    view->yDisplayPosition = 0;
    doc->markAllVisibleParagraphsDirty(1, 1);
    // Page 0 is visible; pages 0 and 1 are marked, page 2 is not.
    std::set<int32_t> expected;
    // Collects the parents of the slices in a set, because a paragraph split between pages 0 and 1
    // has a slice on each but only one index.
    for (int32_t p = 0; p <= 1; ++p)
        for (int32_t k = 0; k < doc->getPage(p)->getParagraphCount(); ++k)
            expected.insert(doc->getPage(p)->getParagraph(k)->getParent()->getAbsoluteIndex());
    EXPECT_EQ(doc->getDirtyIndexes(), expected);
}

// Incremental composition after edits gives the pages that composing the
// whole document from scratch gives.
TEST_F(FTDocumentNormalViewTest, PartialRecompositionMatchesAFullComposition)
{
    fill(30);
    doc->compose();
    // The first paragraph, two inner ones and the last. The edits add up, so each round starts
    // from the document the previous one left.
    for (int32_t edited : {0, 7, 18, 29}) {
        lengthen(edited);
        doc->compose();
        // Saved before everything is marked, as the full composition below replaces the slices and
        // pages being compared.
        const auto incremental = slices();
        const auto incrementalPages = pageContents();
        expectEveryLineSliced();

        doc->markAllParagraphsDirty();
        doc->composePartial();
        EXPECT_EQ(slices(), incremental) << "after editing " << edited;
        EXPECT_EQ(pageContents(), incrementalPages) << "after editing " << edited;
    }
}

TEST_F(FTDocumentNormalViewTest, SwitchingViewsRebuildsThePages)
{
    fill(12);
    doc->compose();
    const int32_t pageViewPages = doc->getNumberOfPages();
    ASSERT_GT(pageViewPages, 1);
    view->Mode = 1;
    // Here all paragraphs are marked along with the change of Mode, so both switches go through a
    // full composition.
    doc->markAllParagraphsDirty();
    doc->compose();
    EXPECT_EQ(doc->getNumberOfPages(), 1);
    view->Mode = 0;
    doc->markAllParagraphsDirty();
    doc->compose();
    EXPECT_EQ(doc->getNumberOfPages(), pageViewPages);
    expectEveryLineSliced();
}

// A few paragraphs composed again keep the places of all the others; where
// their heights changed, every slice after them stands where laying the
// whole text out again puts it: in the first, a middle and the last block
// of positions, and several at once.
TEST_F(FTDocumentNormalViewTest, ParagraphsComposedInPlaceLeaveThePositionsAWholeLayoutGives)
{
    view->Mode = 1;
    fill(80);
    doc->compose();
    // Page 0 is enough because this view has a single page. The tuple joins the slices' positions,
    // the page's own position data and the page height, so one comparison covers all three, and
    // the doubles must match exactly.
    auto positions = [this] {
        std::vector<double> ys;
        const auto page = doc->getPage(0);
        for (int32_t i = 0; i < page->getParagraphCount(); ++i)
            ys.push_back(page->getParagraph(i)->getYPosition());
        return std::make_tuple(ys, page->getPositions(), doc->getPageHeightLength());
    };
    // The last edit mixes distant paragraphs with the neighbours 40 and 41. Slices after 77 must
    // move by the growth of all four, those between 3 and 40 only by that of paragraph 3.
    const std::vector<std::vector<int32_t>> edits = {{0}, {30}, {79}, {3, 40, 41, 77}};
    for (const std::vector<int32_t>& edited : edits) {
        SCOPED_TRACE(testing::PrintToString(edited));
        const auto before = sliceIds();
        const int32_t heightBefore = doc->getPageHeightLength();
        for (const int32_t i : edited)
            lengthen(i);
        doc->compose();
        const auto after = sliceIds();
        // Both sides are truth values: the id must change for an edited paragraph and stay for any
        // other, so composing too much fails just as composing too little does.
        for (int32_t i = 0; i < 80; ++i)
            EXPECT_EQ(after[i] != before[i], std::count(edited.begin(), edited.end(), i) == 1) << i;
        // Growth shows that the edits really moved what follows them; with equal heights the
        // comparison of positions would prove little.
        EXPECT_GT(doc->getPageHeightLength(), heightBefore);
        const auto inPlace = positions();

        // Marking everything makes the second composition lay out the whole text, which serves as
        // the reference for the positions saved above.
        doc->markAllParagraphsDirty();
        doc->compose();
        EXPECT_EQ(positions(), inPlace);
    }
}
