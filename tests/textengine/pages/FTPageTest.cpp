#include "SliceFixture.h"
#include "platform/system/Errors.h"

// A page's slices: their positions and the block table of 25, lookups by
// height, hit tests and the positions where the page's text begins and ends.
class FTPageTest : public SliceFixture {
protected:
    // One-line paragraphs whose lines are round(1.25 x size) high.
    std::shared_ptr<FTPage> pageOfSizes(const std::vector<int32_t>& sizes)
    {
        for (int32_t size : sizes)
            addLaidOut({3}, size);
        return composeOnePage();
    }
};

TEST_F(FTPageTest, PositionsAndLookupsByHeight)
{
    // Heights 20, 30 and 40 below a top margin of 72.
    auto page = pageOfSizes({16, 24, 32});
    EXPECT_EQ(page->computePositions(), 90.0);
    EXPECT_EQ(page->getParagraph(0)->getYPosition(), 72.0);
    EXPECT_EQ(page->getParagraph(1)->getYPosition(), 92.0);
    EXPECT_EQ(page->getParagraph(2)->getYPosition(), 122.0);
    EXPECT_EQ(page->getPositions(), std::vector<int32_t>{0});

    const std::pair<int32_t, int32_t> byHeight[] = {{-5, 0}, {0, 0}, {20, 0}, {21, 1}, {50, 1}, {51, 2}, {500, 2}};
    for (const auto& [y, index] : byHeight)
        EXPECT_EQ(page->findParagraphIndex(y), index) << y;
    EXPECT_EQ(page->findParagraphPosition(0), 0);
    EXPECT_EQ(page->findParagraphPosition(1), 20);
    EXPECT_EQ(page->findParagraphPosition(2), 50);
    EXPECT_THROW(page->findParagraphPosition(3), OutOfBoundsException);

    // After clear the old block heights stay until the next computePositions.
    page->clear();
    EXPECT_EQ(page->getParagraphCount(), 0);
    EXPECT_EQ(page->findParagraphIndex(40), 0);
    EXPECT_EQ(page->computePositions(), 0.0);
    EXPECT_EQ(page->getPositions(), std::vector<int32_t>{0});
    EXPECT_EQ(page->findParagraphPosition(0), 0);
}

TEST_F(FTPageTest, BlocksOfTwentyFiveSlices)
{
    // 25 slices keep one block; 26 start a second one holding the first
    // block's height alone.
    std::vector<int32_t> sizes(25, 8);
    auto page = pageOfSizes(sizes);
    EXPECT_EQ(page->getPositions(), std::vector<int32_t>{0});
    addLaidOut({3}, 8);
    page = composeOnePage();
    EXPECT_EQ(page->getPositions(), (std::vector<int32_t>{0, 250}));
    EXPECT_EQ(page->findParagraphIndex(251), 25);
    double top = -1;
    EXPECT_EQ(page->findPositionSlot(250, top), 1);  // on the boundary: the later block
    EXPECT_EQ(top, 250.0);
    EXPECT_EQ(page->findPositionSlot(249, top), 0);
    EXPECT_EQ(top, 0.0);
}

TEST_F(FTPageTest, BlockPositionsInvertSliceLookupsOnALongPage)
{
    // 83 slices of varied heights, several blocks, one incomplete.
    std::vector<int32_t> sizes;
    for (int i = 0; i < 83; ++i)
        sizes.push_back(8 + (i * 7) % 17);
    auto page = pageOfSizes(sizes);
    ASSERT_EQ(page->getPositions().size(), 4u);

    double expectedTop = 0;
    for (int32_t i = 0; i < page->getParagraphCount(); ++i) {
        if (i > 0 && i % 25 == 0) {
            EXPECT_EQ(page->getPositions()[static_cast<size_t>(i / 25)],
                      static_cast<int32_t>(page->findParagraphPosition(i) - page->findParagraphPosition(i - 25)))
                << i;
        }
        EXPECT_EQ(page->findParagraphPosition(i), static_cast<int32_t>(expectedTop)) << i;
        EXPECT_EQ(page->findParagraphIndex(page->findParagraphPosition(i) + 1), i) << i;
        // The slice's own position agrees with its content height.
        EXPECT_EQ(page->getParagraph(i)->getYPosition(), 72.0 + expectedTop) << i;
        expectedTop += page->getParagraph(i)->getHeight(i != 0, 1.0);
    }
    EXPECT_EQ(page->computePositions(), expectedTop);
    EXPECT_EQ(page->findParagraphIndex(static_cast<int32_t>(expectedTop) + 100), 82);
}

TEST_F(FTPageTest, EmptyPage)
{
    auto page = page0();
    EXPECT_EQ(page->findParagraphIndex(30), 0);
    EXPECT_EQ(page->findParagraphPosition(0), 0);
    EXPECT_EQ(page->getParagraph(0), nullptr);
    EXPECT_EQ(page->getFirstLineId(), -1);
    EXPECT_FALSE(page->isPointBeforeParagraphs(0));
    EXPECT_FALSE(page->isPointAfterParagraphs(1000));
    EXPECT_EQ(page->findParagraph(100, 100, 1.0, true), nullptr);
    EXPECT_THROW(page->getBeginOffset(), OutOfBoundsException);
    EXPECT_THROW(page->getEndOffset(), OutOfBoundsException);
}

TEST_F(FTPageTest, WhereTheTextBeginsAndEnds)
{
    for (int i = 0; i < 7; ++i)
        addLaidOut({1});
    auto seven = addLaidOut({10, 12, 9, 4, 5});
    doc->addNewPage(0, false);
    auto page = doc->addNewPage(1, true);
    seven->addPartialProxy(1, 2, 2, 0);
    page->addParagraph(seven->getProxyItem(0));

    const FTInsertionOffset begin = page->getBeginOffset();
    EXPECT_EQ(begin.paragraph, 7);
    EXPECT_EQ(begin.offset, 22);
    EXPECT_FALSE(begin.bias);
    const FTInsertionOffset end = page->getEndOffset();
    EXPECT_EQ(end.paragraph, 7);
    EXPECT_EQ(end.offset, 30);  // before the last character of line 2
    EXPECT_EQ(page->getFirstLineId(), seven->getLine(2)->getId());

    seven->addPartialProxy(1, 3, 4, 40);
    page->addParagraph(seven->getProxyItem(1));
    EXPECT_EQ(page->getEndOffset().offset, seven->getLength());
    EXPECT_EQ(page->getPageLineCount(), 3);

    // The caret goes to either end of the page.
    page->setInsertionPointToEnd(true);
    EXPECT_EQ(doc->getInsertionOffset().offset, 22);
    page->setInsertionPointToEnd(false);
    EXPECT_EQ(doc->getInsertionOffset().offset, 40);
}

TEST_F(FTPageTest, SlicesComeAndGo)
{
    auto page = pageOfSizes({12, 12, 12});
    const auto first = page->getParagraph(0);
    const auto last = page->getParagraph(2);
    page->removeProxy(-1);
    EXPECT_EQ(page->getParagraphCount(), 3);
    EXPECT_EQ(page->getParagraph(-1), nullptr);
    EXPECT_EQ(page->getParagraph(3), nullptr);

    const auto middle = page->getParagraph(1);
    page->removeParagraph(1);
    ASSERT_EQ(page->getParagraphCount(), 2);
    EXPECT_EQ(page->getParagraph(0), first);
    EXPECT_EQ(page->getParagraph(1), last);
    EXPECT_EQ(doc->getParagraph(1)->getProxyItemCount(), 0);  // the paragraph let go too
    EXPECT_EQ(middle->getParent(), nullptr);
    EXPECT_THROW(page->removeParagraph(5), OutOfBoundsException);

    // A slice added later takes the page's number.
    auto other = doc->addNewPage(1, true);
    other->setAbsolutePage(1);
    doc->getParagraph(1)->addPartialProxy(0, 0, 0, 0);
    other->addParagraph(doc->getParagraph(1)->getProxyItem(0));
    EXPECT_EQ(doc->getParagraph(1)->getProxyItem(0)->getPage(), 1);
}

TEST_F(FTPageTest, HitTestsInPageAndNormalView)
{
    // Slices at 72..92, 92..122 and 122..162, left edge 72, 468 wide.
    auto page = pageOfSizes({16, 24, 32});
    for (int32_t i = 0; i < 3; ++i)
        page->getParagraph(i)->setXPosition(72);

    view->Mode = 0;
    EXPECT_EQ(page->findParagraph(100, 72, 1.0, false), page->getParagraph(0));
    EXPECT_EQ(page->findParagraph(100, 92, 1.0, false), page->getParagraph(0));  // shared edge: the first
    EXPECT_EQ(page->findParagraph(100, 93, 1.0, false), page->getParagraph(1));
    EXPECT_EQ(page->findParagraph(100, 162, 1.0, false), page->getParagraph(2));
    EXPECT_EQ(page->findParagraph(10, 100, 1.0, false), nullptr);            // in the left margin
    EXPECT_EQ(page->findParagraph(10, 100, 1.0, true), page->getParagraph(1));  // vertical only
    EXPECT_EQ(page->findParagraph(100, 50, 1.0, true), nullptr);
    EXPECT_TRUE(page->isPointBeforeParagraphs(71));
    EXPECT_FALSE(page->isPointBeforeParagraphs(72));
    EXPECT_FALSE(page->isPointAfterParagraphs(162));
    EXPECT_TRUE(page->isPointAfterParagraphs(163));

    // Outside page view the search starts in the range of the last drawing
    // and reaches the slices before and after it.
    view->Mode = 1;
    EXPECT_EQ(page->getStartParagraphNormalMode(), 0);
    EXPECT_EQ(page->findParagraph(100, 150, 1.0, true), page->getParagraph(2));
    EXPECT_EQ(page->findParagraph(100, 80, 1.0, true), page->getParagraph(0));
}
