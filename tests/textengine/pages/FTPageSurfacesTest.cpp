// The surfaces pages are drawn on, shared by the documents that draw at one
// size, and the pictures of views that are not on screen: sharing them
// changes no pixel of what a view draws, and a drawing reached during another
// one never draws on the surface in use.

#include "OpenViewFixture.h"
#include "platform/draw/Picture.h"
#include "textengine/pages/FTPageSurfaces.h"

#include <QImage>

namespace {

class FTPageSurfacesTest : public OpenViewFixture {
protected:
    // A second opened view of the same size beside the fixture's.
    void openOther(const Text& text)
    {
        other->resize(view->width(), view->height());
        other->setDefaultFont(U"Liberation Sans");
        other->setDefaultFontSize(12);
        other->Mode = view->Mode;
        other->openControl();
        ASSERT_TRUE(other->isInitialized());
        other->getDoc()->setText(text);
        other->updateFull();
    }

    std::unique_ptr<TestView> other = std::make_unique<TestView>();
};

TEST_F(FTPageSurfacesTest, ViewsOfOneSizeShareTheirSurfacesAndDrawTheSamePixels)
{
    for (const int mode : {1, 0}) {  // normal view, then page view
        SCOPED_TRACE(mode);
        view = std::make_unique<TestView>();
        other = std::make_unique<TestView>();
        view->Mode = mode;
        open(400, 300, false);
        doc()->setText(U"The first script, read aloud by the host.");
        view->updateFull();
        const QImage alone = view->getDisplayPicture().image().copy();

        openOther(U"Another script altogether: weather, sport and the news at ten, in a longer line.");
        // Neither view is on screen: one page surface and one picture for both.
        ASSERT_TRUE(doc()->hasClippingPage());
        ASSERT_TRUE(other->getDoc()->hasClippingPage());
        EXPECT_EQ(&doc()->getClippingPage(), &other->getDoc()->getClippingPage());
        EXPECT_TRUE(FTPageSurfaces::isShared(doc()->getClippingPage()));
        EXPECT_FALSE(view->hasOwnDisplayPicture());
        EXPECT_FALSE(other->hasOwnDisplayPicture());
        const QImage otherDrawn = view->getDisplayPicture().image().copy();
        ASSERT_NE(otherDrawn, alone) << "the two texts must draw differently";

        // The first view draws again after the other: exactly what it drew alone.
        view->updateFull();
        EXPECT_EQ(view->getDisplayPicture().image(), alone);
    }
}

TEST_F(FTPageSurfacesTest, ADrawingDuringAnotherTakesASurfaceOfItsOwnAndThenSharesAgain)
{
    view->Mode = 1;
    open(400, 300, false);
    doc()->setText(U"The first script.");
    view->updateFull();
    openOther(U"The second script.");
    Picture* shared = &doc()->getClippingPage();
    ASSERT_EQ(&other->getDoc()->getClippingPage(), shared);
    {
        FTDocument::PageSurface outer(*doc());
        EXPECT_EQ(&outer.picture(), shared);
        EXPECT_TRUE(FTPageSurfaces::inUse(*shared));
        {
            FTDocument::PageSurface inner(*other->getDoc());
            EXPECT_NE(&inner.picture(), shared);
            EXPECT_EQ(inner.picture().width(), shared->width());
            EXPECT_EQ(inner.picture().height(), shared->height());
            // The document's caret placement sees the picture it draws on.
            EXPECT_TRUE(other->getDoc()->isClippingPage(inner.picture().graphics()));
            EXPECT_FALSE(other->getDoc()->isClippingPage(shared->graphics()));
        }
        EXPECT_EQ(&other->getDoc()->getClippingPage(), shared);
        EXPECT_TRUE(FTPageSurfaces::inUse(*shared));
    }
    EXPECT_FALSE(FTPageSurfaces::inUse(*shared));
}

TEST_F(FTPageSurfacesTest, ASurfaceGoesWithTheLastViewThatHeldIt)
{
    view->Mode = 1;
    open(333, 222, false);
    doc()->setText(U"Text");
    view->updateFull();
    const int32_t held = FTPageSurfaces::count();
    EXPECT_GE(held, 2);  // the page surface and the hidden view's picture
    view.reset();
    EXPECT_EQ(FTPageSurfaces::count(), held - 2);
    // A size nobody holds is made anew, blank.
    const std::shared_ptr<Picture> fresh = FTPageSurfaces::shared(333, 222);
    EXPECT_EQ(int(fresh->pixel(10, 10).alpha), 255);  // fully transparent
}

} // namespace
