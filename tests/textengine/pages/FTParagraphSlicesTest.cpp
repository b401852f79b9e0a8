#include "SliceFixture.h"
#include "platform/system/Errors.h"

// A paragraph's side of its page slices: fitting lines into a height, adding,
// finding and clearing slices, and what clearing does to the pages.
class FTParagraphSlicesTest : public SliceFixture {
protected:
    // Pages 0..n - 1 in the document.
    void pages(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            doc->addNewPage(i, true);
    }
    // Puts a slice on its page as pagination does.
    void place(const std::shared_ptr<FTParagraph>& p, int32_t page, int32_t first, int32_t last)
    {
        p->addPartialProxy(page, first, last, 0);
        doc->getPage(page)->addParagraph(p->getProxyItem(p->getProxyItemCount() - 1));
    }
};

TEST_F(FTParagraphSlicesTest, LinesFitWhileTheSumStaysBelowTheHeight)
{
    // Size 8 gives lines 10 points high.
    auto p = addLaidOut({2, 2, 2}, 8);
    struct Case {
        int32_t height;
        bool fits;
        int32_t last;
    };
    for (const Case& c : {Case{30, true, 1}, Case{31, true, 2}, Case{20, true, 0}, Case{10, false, 2}}) {
        int32_t first = -7, last = -7;
        EXPECT_EQ(p->getProxyLines(c.height, first, last, true), c.fits) << c.height;
        EXPECT_EQ(first, 0) << c.height;
        EXPECT_EQ(last, c.last) << c.height;
    }

    // The run after an existing slice starts behind it.
    pages(2);
    place(p, 0, 0, 0);
    int32_t first = -7, last = -7;
    EXPECT_TRUE(p->getProxyLines(100, first, last, false));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
    place(p, 1, 1, 2);
    // Every line has its slice: false, first past the lines, last untouched.
    last = -7;
    EXPECT_FALSE(p->getProxyLines(100, first, last, false));
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, -7);

    // A first line of 50 points does not fit into 40; first still names it.
    auto tall = addLaidOut({3, 3}, 40);
    EXPECT_FALSE(tall->getProxyLines(40, first, last, true));
    EXPECT_EQ(first, 0);
}

TEST_F(FTParagraphSlicesTest, ClearingTakesSlicesOffTheirPages)
{
    pages(4);
    auto p = addLaidOut({1, 1, 1, 1});
    for (int32_t i = 0; i < 4; ++i)
        place(p, i, i, i);
    ASSERT_EQ(p->getProxyItemCount(), 4);
    EXPECT_EQ(p->getFirstProxyPage(), 0);
    EXPECT_EQ(p->getLastProxyPage(), 3);
    EXPECT_TRUE(p->hasPageProxy(2));

    // From page 2 on: the slices on pages 0 and 1 stay.
    const auto kept = p->getProxyItem(1);
    p->clearProxies(2);
    ASSERT_EQ(p->getProxyItemCount(), 2);
    EXPECT_EQ(p->getProxyItem(1), kept);
    EXPECT_FALSE(p->hasPageProxy(2));
    EXPECT_EQ(doc->getPage(2)->getParagraphCount(), 0);
    EXPECT_EQ(doc->getPage(3)->getParagraphCount(), 0);
    EXPECT_EQ(doc->getPage(1)->getParagraph(0), kept);

    // With clearing first, getProxyLines drops the rest and starts at line 0.
    int32_t first = -1, last = -1;
    EXPECT_TRUE(p->getProxyLines(1000, first, last, true));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(p->getProxyItemCount(), 0);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(doc->getPage(i)->getParagraphCount(), 0) << i;
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_THROW(p->getFirstProxyPage(), OutOfBoundsException);
    EXPECT_THROW(p->getProxyItem(0), OutOfBoundsException);
}

TEST_F(FTParagraphSlicesTest, FullSliceReplacesAllAndPartialOnesAppend)
{
    pages(6);
    auto p = addLaidOut({2, 3, 4});
    place(p, 4, 0, 1);
    place(p, 5, 2, 2);
    p->addFullProxy(1, -1);
    ASSERT_EQ(p->getProxyItemCount(), 1);
    const auto full = p->getProxyItem(0);
    EXPECT_EQ(full->getPage(), 1);
    EXPECT_EQ(full->getLineStart(), 0);
    EXPECT_EQ(full->getLineEnd(), 2);
    EXPECT_EQ(full->getComposePosition(), -1);
    EXPECT_EQ(doc->getPage(4)->getParagraphCount(), 0);
    EXPECT_EQ(doc->getPage(5)->getParagraphCount(), 0);

    p->addPartialProxy(2, 1, 2, 36);
    ASSERT_EQ(p->getProxyItemCount(), 2);
    EXPECT_EQ(p->getProxyItem(1)->getComposePosition(), 36);
    EXPECT_NE(p->getProxyItem(1)->getProxyId(), full->getProxyId());
    EXPECT_EQ(p->getProxyById(full->getProxyId()), full);
    EXPECT_EQ(p->getProxyById(-3), nullptr);
    p->removeProxy(-3);
    EXPECT_EQ(p->getProxyItemCount(), 2);
    p->removeProxy(full->getProxyId());
    EXPECT_EQ(p->getProxyItemCount(), 1);

    // A negative page leaves the slice on page 0.
    p->addFullProxy(-4, -1);
    EXPECT_EQ(p->getProxyItem(0)->getPage(), 0);
}

TEST_F(FTParagraphSlicesTest, ClearEmptiesItemsLinesAndSlices)
{
    pages(2);
    auto p = addLaidOut({3, 4});
    place(p, 0, 0, 0);
    place(p, 1, 1, 1);
    ASSERT_EQ(p->getLength(), 7);
    p->clear();
    EXPECT_EQ(p->getItemCount(), 0);
    EXPECT_EQ(p->getLineCount(), 0);
    EXPECT_EQ(p->getProxyItemCount(), 0);
    EXPECT_EQ(p->getLength(), 0);
    EXPECT_EQ(doc->getPage(0)->getParagraphCount(), 0);
    EXPECT_EQ(doc->getPage(1)->getParagraphCount(), 0);
}
