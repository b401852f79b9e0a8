// The document's drawing of its visible pages into the view's display, and
// the page arithmetic that scrolling and drawing share.

#include "FTDocumentPaginationFixture.h"
#include "platform/draw/Picture.h"

#include <vector>

namespace {

// A letter page (612 x 792 points at 72 dpi) with one-inch margins and the
// default page gap of 10 pixels: the page stride at zoom 1 is 802.
class FTDocumentDrawTest : public PaginationFixture {
protected:
    FTDocumentDrawTest()
    {
        doc->setPageSize(8.5, 11.0);
        doc->setMargins(1, 1, 1, 1);
        view->resize(700, 900);
        view->PrePageDraw = [this](Graphics&, FTPage& page, bool, double) { drawn.push_back(page.getAbsolutePage()); };
    }

    // n pages, each a one-line paragraph starting with a page break.
    void makePages(int n)
    {
        for (int i = 0; i < n; ++i)
            addLines(1, i > 0);
        doc->compose();
        ASSERT_EQ(doc->getNumberOfPages(), n);
    }

    Color at(int x, int y) { return view->getDisplayPicture().pixel(x, y).withAlpha(0); }

    std::vector<int32_t> drawn;
};

TEST_F(FTDocumentDrawTest, PageArithmetic)
{
    makePages(4);
    EXPECT_EQ(doc->getPageStride(), 802);
    EXPECT_EQ(doc->findVisiblePage(1000), 1);
    EXPECT_EQ(doc->findVisiblePage(1604), 2);
    EXPECT_EQ(doc->findVisiblePage(100000), 124);  // not limited to the pages there are
    EXPECT_TRUE(doc->isPageVisible(2, -1000, 700));
    EXPECT_FALSE(doc->isPageVisible(0, -1000, 700));
    EXPECT_FALSE(doc->isPageVisible(3, -1000, 700));
    EXPECT_EQ(doc->getStartOfPageDistance(2), 1604);
    EXPECT_DOUBLE_EQ(doc->getTotalPageLength(), 4 * 802.0);

    view->setScale(0.5);
    EXPECT_EQ(doc->getPageStride(), 406);
    EXPECT_EQ(doc->getPageTop(3, 0.5), 1218);
    EXPECT_DOUBLE_EQ(doc->getTotalPageLength(), 1624.0);

    // Outside page view everything lies on the one page.
    view->Mode = 1;
    EXPECT_EQ(doc->findVisiblePage(5000), 0);
}

TEST_F(FTDocumentDrawTest, DrawsOnlyTheVisiblePagesFromTheTopOfTheFirst)
{
    makePages(3);
    struct Case {
        int32_t height;
        std::vector<int32_t> pages;
    };
    for (const Case& c : {Case{500, {1}}, Case{700, {1, 2}}, Case{5000, {1, 2}}}) {
        SCOPED_TRACE(c.height);
        drawn.clear();
        view->getDisplayPicture().fill(view->BackgroundColor);
        view->hasMoved = true;
        doc->draw(30, -1000, c.height);
        EXPECT_EQ(drawn, c.pages);
        EXPECT_EQ(view->TIC_PageTop, -198);
        // Page 1 ends at 594 and page 2 starts at 604 of the display.
        EXPECT_EQ(at(300, 590), Color(0xFFFFFF));
        EXPECT_NE(at(300, 600), Color(0xFFFFFF));
        EXPECT_EQ(at(300, 610) == Color(0xFFFFFF), c.pages.size() == 2);
    }
}

TEST_F(FTDocumentDrawTest, NothingToDrawBeyondTheLastPage)
{
    makePages(1);
    doc->draw(0, -5000, 900);
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(view->TIC_PageTop, -5000 % 802);
}

TEST_F(FTDocumentDrawTest, OtherViewsDrawTheOnePage)
{
    addLines(3);
    view->Mode = 1;
    doc->markAllPagesDirty();
    doc->compose();
    ASSERT_EQ(doc->getNumberOfPages(), 1);
    view->getDisplayPicture().fill(view->BackgroundColor);
    doc->draw(0, 0, 900);
    EXPECT_EQ(doc->getPage(0)->getStartParagraphNormalMode(), 0);
    // The page's white shows on the display.
    EXPECT_EQ(at(100, 100), Color(0xFFFFFF));
}

TEST_F(FTDocumentDrawTest, ClippingPageFollowsTheView)
{
    Picture* first = &doc->getClippingPage();
    doc->adjustClippingPage();
    EXPECT_EQ(&doc->getClippingPage(), first);
    EXPECT_EQ(first->width(), 612);
    EXPECT_EQ(first->height(), 792);

    view->Mode = 1;
    view->resize(800, 600);
    struct Case {
        double zoom;
        int width, height;
    };
    for (const Case& c : {Case{0.5, 1600, 1200}, Case{2.0, 800, 600}}) {
        view->setScale(c.zoom);
        doc->adjustClippingPage();
        EXPECT_EQ(doc->getClippingPage().width(), c.width) << c.zoom;
        EXPECT_EQ(doc->getClippingPage().height(), c.height) << c.zoom;
    }
}

} // namespace
