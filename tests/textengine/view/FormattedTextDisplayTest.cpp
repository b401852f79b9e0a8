// The offscreen picture (its size and the scroll bars' reserves), the
// alignment of narrow pages, and what the update family marks and draws.

#include "OpenViewFixture.h"
#include "platform/draw/Picture.h"

namespace {

class FormattedTextDisplayTest : public OpenViewFixture {};

TEST_F(FormattedTextDisplayTest, PictureSizeLeavesTheFrameAndTheVisibleBars)
{
    const struct {
        int w, h;
        bool bars;
        bool hideHorizontal;
        int pw, ph;
    } cases[] = {
        {400, 300, true, false, 384, 284},   // both bars: 15 each, less the frame's pixel they cover
        {400, 300, true, true, 384, 298},    // the horizontal bar hidden
        {400, 300, false, false, 398, 298},  // no bars: the frame alone
        {2, 2, false, false, 1, 1},          // never below one pixel
        {10, 10, true, false, 1, 1},         // bars covering it all
    };
    for (const auto& c : cases) {
        view = std::make_unique<TestView>();
        hbar = vbar = nullptr;
        open(c.w, c.h, c.bars);
        if (c.hideHorizontal)
            view->showHorizontalScrollbar(false);
        EXPECT_EQ(view->getDisplayWidth(), c.pw) << c.w << "x" << c.h;
        EXPECT_EQ(view->getDisplayHeight(), c.ph) << c.w << "x" << c.h;
        EXPECT_FALSE(view->IsHiDPT);
        EXPECT_DOUBLE_EQ(view->GetResolution(), 72.0);
    }
}

TEST_F(FormattedTextDisplayTest, NarrowPagesAreAlignedAndWidePagesStayLeft)
{
    open(400, 300);
    // Picture 384 wide; a page of 3 inches is 216 pixels at zoom 1.
    const struct {
        double pageWidth;
        double scale;
        int32_t centre, right;
    } cases[] = {
        {3, 1, 84, 168}, {3, 0.5, 138, 276}, {8.5, 1, 0, 0}, {3, 2, 0, 0},
    };
    for (const auto& c : cases) {
        doc()->setPageSize(c.pageWidth, 11);
        view->setScale(c.scale, true);
        EXPECT_EQ(view->calculateDisplayAlignmentOffset(1), c.centre) << c.pageWidth << " " << c.scale;
        EXPECT_EQ(view->calculateDisplayAlignmentOffset(2), c.right) << c.pageWidth << " " << c.scale;
        EXPECT_EQ(view->calculateDisplayAlignmentOffset(0), 0);
        EXPECT_EQ(view->calculateDisplayAlignmentOffset(7), 0);
    }
    // Drawing takes the offset of the alignment asked for.
    doc()->setPageSize(3, 11);
    view->setScale(1, true);
    view->setDisplayAlignment(1);
    EXPECT_EQ(view->xDisplayAlignmentOffset, 84);
}

TEST_F(FormattedTextDisplayTest, TheFirstDrawPaintsTheSurroundAndPagesDrawBesideIt)
{
    view->setDefaultFontSize(12);
    open(400, 300, false);
    doc()->setPageSize(3, 11);
    view->updateFull();
    const Picture& picture = view->getDisplayPicture();
    // Page view: the page is white, the surround (right of the 216-pixel page
    // and its shadow) is the background colour.
    EXPECT_EQ(picture.pixel(100, 100).withAlpha(0), Color(0xFFFFFF));
    EXPECT_EQ(picture.pixel(300, 100).withAlpha(0), view->BackgroundColor);
    // Normal view clears to white.
    view->setNormalViewMode();
    EXPECT_EQ(view->getDisplayPicture().pixel(300, 100).withAlpha(0), Color(0xFFFFFF));
}

TEST_F(FormattedTextDisplayTest, AParagraphAddedOrRemovedRepaginatesAtTheNextUpdate)
{
    open();
    addParagraph(U"one");
    view->update(true, true);
    EXPECT_FALSE(doc()->areAllPagesDirty());
    auto p = std::make_shared<FTParagraph>(view.get(), doc()->getParagraphCount());
    doc()->addParagraph(p);
    view->update(false, true);
    EXPECT_TRUE(doc()->areAllPagesDirty());
}

TEST_F(FormattedTextDisplayTest, DrawEventsWrapTheDocumentsDrawing)
{
    open();
    std::vector<std::string> order;
    view->PreDisplayDraw = [&](Graphics&) { order.push_back("pre"); };
    view->PrePageDraw = [&](Graphics&, FTPage&, bool printing, double scale) {
        EXPECT_FALSE(printing);
        EXPECT_DOUBLE_EQ(scale, 1.0);
        order.push_back("page");
    };
    view->PostDisplayDraw = [&](Graphics&) { order.push_back("post"); };
    view->Refresh(false);
    EXPECT_EQ(order, (std::vector<std::string>{"pre", "page", "post"}));
}

} // namespace
