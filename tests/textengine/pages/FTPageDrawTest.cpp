#include "SliceFixture.h"
#include "platform/draw/Picture.h"

// A page drawn in page view (border, background, slices, margin guides, the
// two page-drawing events, the copy onto the display), when printing, and the
// visible slices of the single page of the other views.
class FTPageDrawTest : public SliceFixture {
protected:
    FTPageDrawTest() : display(700, 900) { display.fill(view->BackgroundColor); }

    Color at(Picture& picture, int x, int y) { return picture.pixel(x, y).withAlpha(0); }

    Picture display;
};

TEST_F(FTPageDrawTest, PageViewBorderBackgroundAndGuides)
{
    addLaidOut({3});
    auto page = composeOnePage();
    view->ShowMarginGuides = true;
    view->hasMoved = true;
    std::vector<std::pair<bool, double>> pre, post;
    view->PrePageDraw = [&](Graphics&, FTPage& p, bool printing, double scale) {
        EXPECT_EQ(&p, page.get());
        pre.push_back({printing, scale});
    };
    view->PostPageDraw = [&](Graphics&, FTPage&, bool printing, double scale) { post.push_back({printing, scale}); };

    page->drawPageViewMode(display.graphics(), *doc, 30, 20, nullptr, false, 1.0);
    EXPECT_EQ(pre, (std::vector<std::pair<bool, double>>{{false, 1.0}}));
    EXPECT_EQ(post, pre);

    // The page itself is white; the outermost step of its border, right and
    // below, is shade 6, and the view's background lies beyond it.
    EXPECT_EQ(at(display, 35, 25), Color(0xFFFFFF));
    EXPECT_EQ(at(display, 30 + 612 + 5, 400), doc->getPageBorderColor(6));
    EXPECT_EQ(at(display, 30 + 612 + 6, 400), view->BackgroundColor);
    EXPECT_EQ(at(display, 300, 20 + 792 + 5), doc->getPageBorderColor(6));

    // Margin guides: 2 pixels outside the 468 x 648 text area at (72, 72).
    Picture& clip = doc->getClippingPage();
    EXPECT_EQ(at(clip, 70, 300), view->MarginGuideColor);
    EXPECT_EQ(at(clip, 71, 300), Color(0xFFFFFF));
    EXPECT_EQ(at(clip, 70 + 472 - 1, 300), view->MarginGuideColor);
    EXPECT_EQ(at(clip, 70 + 472, 300), Color(0xFFFFFF));
    EXPECT_EQ(at(clip, 300, 70 + 652 - 1), view->MarginGuideColor);
    EXPECT_EQ(at(display, 30 + 70, 20 + 300), view->MarginGuideColor);

    // The slice stands at the top margin.
    EXPECT_EQ(page->getParagraph(0)->getYPosition(), 72.0);

    // Without a repainted background no border is drawn.
    Picture again(700, 900);
    again.fill(view->BackgroundColor);
    view->hasMoved = false;
    page->drawPageViewMode(again.graphics(), *doc, 30, 20, nullptr, false, 1.0);
    EXPECT_EQ(at(again, 30 + 612 + 5, 400), view->BackgroundColor);
}

TEST_F(FTPageDrawTest, ZoomedOutPageIsCopiedReduced)
{
    addLaidOut({3});
    auto page = composeOnePage();
    view->setScale(0.5);
    view->hasMoved = true;
    page->drawPageViewMode(display.graphics(), *doc, 30, 20, nullptr, false, 1.0);
    EXPECT_EQ(doc->getClippingPage().width(), 612);  // drawn at display scale 1
    EXPECT_EQ(at(display, 30 + 300, 20 + 390), Color(0xFFFFFF));
    EXPECT_EQ(at(display, 30 + 306 + 5, 200), doc->getPageBorderColor(6));
    EXPECT_EQ(at(display, 30 + 320, 200), view->BackgroundColor);
}

TEST_F(FTPageDrawTest, PrintingDrawsStraightIntoThePrinter)
{
    addLaidOut({3});
    addLaidOut({4});
    auto page = composeOnePage();
    view->ShowMarginGuides = true;
    view->hasMoved = true;
    std::vector<std::pair<bool, double>> pre;
    view->PrePageDraw = [&](Graphics&, FTPage&, bool printing, double scale) { pre.push_back({printing, scale}); };
    Picture sheet(1224, 1584);
    page->drawPageViewMode(sheet.graphics(), *doc, 0, 0, nullptr, true, 2.0);
    EXPECT_EQ(pre, (std::vector<std::pair<bool, double>>{{true, 2.0}}));
    EXPECT_EQ(at(sheet, 1200, 1500), Color(0xFFFFFF));
    EXPECT_EQ(sheet.pixel(1200, 1500).alpha, 0);
    EXPECT_EQ(at(sheet, 140, 800), Color(0xFFFFFF));  // no margin guide
    EXPECT_EQ(page->getParagraph(0)->getYPosition(), 144.0);
    EXPECT_EQ(page->getParagraph(1)->getYPosition(), 144.0 + 30);
}

TEST_F(FTPageDrawTest, NormalViewDrawsOnlyTheVisibleSlices)
{
    view->Mode = 1;
    view->resize(800, 600);
    doc->adjustClippingPage();
    ASSERT_EQ(doc->getClippingPage().height(), 600);
    doc->setTopMargin(0.06);  // 4 pixels
    for (int i = 0; i < 200; ++i)
        addLaidOut({2});
    auto page = composeOnePage();

    page->drawNormalViewMode(display.graphics(), *doc, 0, -1000, nullptr);
    EXPECT_EQ(page->getStartParagraphNormalMode(), 66);  // the slice at content height 996
    EXPECT_EQ(page->getEndParagraphNormalMode(), 108);   // two after the slice at 1596
    EXPECT_EQ(doc->getParagraph(66)->getLine(0)->getTop(), -996 + 66 * 15);
    EXPECT_EQ(doc->getParagraph(108)->getLine(0)->getTop(), -996 + 108 * 15);
    EXPECT_EQ(doc->getParagraph(65)->getLine(0)->getBottom(), 0);  // never drawn
    EXPECT_EQ(doc->getParagraph(109)->getLine(0)->getBottom(), 0);

    page->drawNormalViewMode(display.graphics(), *doc, 0, 0, nullptr);
    EXPECT_EQ(page->getStartParagraphNormalMode(), 0);
    EXPECT_EQ(doc->getParagraph(0)->getLine(0)->getTop(), 4);

    // An empty page draws the background and no slice.
    auto empty = std::make_shared<FTPage>(view.get());
    empty->drawNormalViewMode(display.graphics(), *doc, 0, 0, nullptr);
    EXPECT_EQ(empty->getStartParagraphNormalMode(), 0);
    EXPECT_EQ(empty->getEndParagraphNormalMode(), -1);
}

TEST_F(FTPageDrawTest, RangeOfTheLastDrawingIsLimitedToTheSlicesLeft)
{
    view->Mode = 1;
    view->resize(800, 600);
    doc->adjustClippingPage();
    doc->setTopMargin(0.06);
    for (int i = 0; i < 200; ++i)
        addLaidOut({2});
    auto page = composeOnePage();
    page->drawNormalViewMode(display.graphics(), *doc, 0, -1000, nullptr);
    ASSERT_EQ(page->getEndParagraphNormalMode(), 108);

    // A composition leaves the page with 80 slices before the next drawing.
    page->clear();
    for (int32_t i = 0; i < 80; ++i)
        page->addParagraph(doc->getParagraph(i)->getProxyItem(0));
    page->computePositions();
    for (int32_t i = 60; i < 80; ++i)
        ASSERT_FALSE(doc->getParagraph(i)->isDirty());

    page->markVisibleNormalModeParagraphsDirty();
    EXPECT_FALSE(doc->getParagraph(65)->isDirty());
    for (int32_t i = 66; i < 80; ++i)
        EXPECT_TRUE(doc->getParagraph(i)->isDirty()) << i;
    EXPECT_FALSE(doc->getParagraph(100)->isDirty());

    // Hit tests search the slices that are left.
    const auto slice = page->getParagraph(70);
    EXPECT_EQ(page->findParagraph(100, static_cast<int32_t>(slice->getYPosition()) + 5, 1.0, true), slice);
    EXPECT_EQ(page->findParagraph(100, 100000, 1.0, true), nullptr);
}
