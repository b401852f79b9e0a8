#include "SliceFixture.h"
#include "platform/system/Errors.h"
#include "platform/draw/Picture.h"
#include "textengine/items/FTPicture.h"

// A page slice's measures, its place among the pages and its tests of points
// and pictures, with lines laid out by hand.
class FTParagraphProxyTest : public SliceFixture {
protected:
    std::shared_ptr<FTParagraphProxy> onlySlice(const std::shared_ptr<FTParagraph>& p)
    {
        p->addFullProxy(0, -1);
        return p->getProxyItem(0);
    }
};

TEST_F(FTParagraphProxyTest, HeightAtScaleOneIsCachedForEachSpaceBeforeFlag)
{
    // Lines of 15 pixels, 18 points before and 9 after the paragraph.
    auto p = addLaidOut({3, 3});
    p->setBeforeSpace(0.25);
    p->setAfterSpace(0.125);
    auto slice = onlySlice(p);
    EXPECT_EQ(slice->getHeight(false, 1.0), 39.0);
    EXPECT_EQ(slice->getHeight(true, 1.0), 57.0);  // its own height, not the first one's
    EXPECT_EQ(slice->getHeight(false, 1.0), 39.0);
    EXPECT_EQ(slice->getHeight(true, 2.0), 114.0);
    EXPECT_EQ(slice->getHeight(false, 2.0), 78.0);
    // Computed once: a later change of the lines does not reach scale 1.
    p->getLine(0)->setLineSpacing(2.0);
    EXPECT_EQ(slice->getHeight(true, 1.0), 57.0);

    // A range whose last line is above its first has no lines and no height.
    p->addPartialProxy(0, 2, 1, 0);
    const auto empty = p->getProxyItem(1);
    EXPECT_LE(empty->getLineCount(), 0);
    EXPECT_EQ(empty->getHeight(true, 1.0), 0.0);
    EXPECT_EQ(empty->getHeight(true, 3.0), 0.0);
}

TEST_F(FTParagraphProxyTest, HeightDownToTheLineOfAnOffset)
{
    // Lines of 10, 12 and 9 characters, 15 pixels high; a slice of the
    // second and third.
    auto p = addLaidOut({10, 12, 9});
    p->addPartialProxy(0, 1, 2, 0);
    const auto slice = p->getProxyItem(0);
    struct Case {
        int32_t offset;
        bool toTop;
        double height;
    };
    for (const Case& c : {Case{10, true, 0}, Case{10, false, 15}, Case{21, false, 15}, Case{22, true, 15},
                          Case{22, false, 30}, Case{31, false, 30}, Case{31, true, 15}, Case{99, false, 30}})
        EXPECT_EQ(slice->findLineHeightToOffset(c.offset, c.toTop, 1.0), c.height) << c.offset << " " << c.toTop;
    EXPECT_EQ(slice->findLineHeightToOffset(22, false, 2.0), 60.0);
}

TEST_F(FTParagraphProxyTest, PointsAgainstTheSlicesBox)
{
    // 20.4 pixels high at scale 1 (one line of 15, 5.4 points after).
    auto p = addLaidOut({3});
    p->setAfterSpace(0.075);
    auto slice = onlySlice(p);
    slice->setXPosition(72);
    slice->setYPosition(100);
    EXPECT_TRUE(slice->isPointBeforeParagraph(99));
    EXPECT_FALSE(slice->isPointBeforeParagraph(100));
    // In: both edges, the height rounded; after: strictly below, the height
    // with its fraction dropped.
    EXPECT_TRUE(slice->isPointInParagraph(false, 80, 100, false, 1.0));
    EXPECT_TRUE(slice->isPointInParagraph(false, 80, 120, false, 1.0));
    EXPECT_FALSE(slice->isPointInParagraph(false, 80, 121, false, 1.0));
    EXPECT_FALSE(slice->isPointAfterParagraph(false, 120));
    EXPECT_TRUE(slice->isPointAfterParagraph(false, 121));
    // Across: the paragraph's wrap width from the slice's left edge.
    EXPECT_TRUE(slice->isPointInParagraph(false, 72 + 468, 110, false, 1.0));
    EXPECT_FALSE(slice->isPointInParagraph(false, 72 + 469, 110, false, 1.0));
    EXPECT_FALSE(slice->isPointInParagraph(false, 71, 110, false, 1.0));
    EXPECT_TRUE(slice->isPointInParagraph(false, 0, 110, true, 1.0));

    // A slice without its paragraph is no longer hit.
    slice->clear();
    EXPECT_FALSE(slice->isPointInParagraph(false, 80, 110, false, 1.0));
    EXPECT_FALSE(slice->isPointAfterParagraph(false, 500));
}

TEST_F(FTParagraphProxyTest, PlaceAmongThePages)
{
    auto a = addLaidOut({2});
    auto b = addLaidOut({2, 2});
    auto page = composeOnePage();
    const auto first = a->getProxyItem(0);
    const auto second = b->getProxyItem(0);
    EXPECT_TRUE(first->isFirstParagraphOnPage());
    EXPECT_FALSE(second->isFirstParagraphOnPage());
    EXPECT_EQ(second->getParentId(), b->getId());
    EXPECT_EQ(second->getParagraphStart(), 72 + 15);
    EXPECT_TRUE(second->auditFailures().empty());

    // On a page the document does not have it is first nowhere, and the
    // audit says why.
    b->addPartialProxy(4, 0, 5, 0);
    const auto stray = b->getProxyItem(1);
    EXPECT_FALSE(stray->isFirstParagraphOnPage());
    EXPECT_EQ(stray->auditFailures().size(), 2u);  // page 4, line 5
    stray->clear();
    EXPECT_EQ(b->getProxyItemCount(), 1);

    // Cleared, the slice leaves its paragraph and its page.
    second->clear();
    EXPECT_EQ(b->getProxyItemCount(), 0);
    EXPECT_EQ(page->getParagraphCount(), 1);
    EXPECT_THROW(second->getParentId(), NilObjectException);
    EXPECT_FALSE(second->auditFailures().empty());
}

TEST_F(FTParagraphProxyTest, PicturesOfTheSlicesLines)
{
    // Line 0 holds a run, line 1 the picture (20 x 10).
    auto pic = picture(20, 10);
    auto p = paragraphOf({run(U"ab"), pic}, 0);
    doc->addParagraph(p);
    auto line0 = std::make_shared<FTLine>(view.get(), p, 1, 1.0);
    line0->addObject(std::dynamic_pointer_cast<FTStyleRun>(p->getItem(0))->cloneRun());
    p->appendLine(line0);
    auto line1 = std::make_shared<FTLine>(view.get(), p, 3, 1.0);
    line1->addObject(pic);
    p->appendLine(line1);
    p->addPartialProxy(0, 0, 0, 0);
    p->addPartialProxy(0, 1, 1, 0);
    const auto top = p->getProxyItem(0);
    const auto bottom = p->getProxyItem(1);
    EXPECT_FALSE(top->containsPicture(*pic));
    EXPECT_TRUE(bottom->containsPicture(*pic));

    // As drawn at left 100, baseline 50: the picture spans 100..120 x 40..50.
    Picture surface(200, 100);
    pic->drawForeground(surface.graphics(), 0, 100, 50, 0, 200, 0, 0, false, 1.0);
    int32_t x = -1, y = -1;
    EXPECT_FALSE(top->findPictureCoordinates(*pic, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(bottom->findPictureCoordinates(*pic, x, y));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);

    const double h = pic->getHeight(1.0);
    const auto topEdge = static_cast<int32_t>(50 - h);
    EXPECT_EQ(bottom->isPointInPicture(120, topEdge + 10, 1.0), pic);  // right and bottom edges count
    EXPECT_EQ(bottom->isPointInPicture(100, topEdge, 1.0), pic);
    EXPECT_EQ(bottom->isPointInPicture(121, topEdge + 5, 1.0), nullptr);
    EXPECT_EQ(top->isPointInPicture(110, topEdge + 5, 1.0), nullptr);
}
