// Picture resize mode of the document: choosing and leaving a picture, the
// handle under a point, deleting the chosen picture, and fitting pictures to
// the text area.

#include "ParagraphFixture.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTParagraphProxy.h"

#include <functional>
#include <vector>

namespace {

class FTDocumentResizeTest : public ParagraphFixture {
protected:
    // "ab", a 100 x 80 picture, "cd" in paragraph 1, behind "first" in
    // paragraph 0; a second picture alone in paragraph 2.
    FTDocumentResizeTest() { build(); }

    void build()
    {
        doc->deleteAll();
        pic = picture(100, 80);
        lone = picture(30, 20);
        doc->getParagraph(0)->addObject(run(U"first"));
        doc->addParagraph(paragraphOf({run(U"ab"), pic, run(U"cd")}));
        doc->addParagraph(paragraphOf({lone}));
        holder = doc->getParagraph(1);
        holder->updatePositions(true);
        doc->getParagraph(2)->updatePositions(true);
    }

    std::string selection()
    {
        FTInsertionOffset s = FTInsertionOffset::unset();
        FTInsertionOffset e = FTInsertionOffset::unset();
        doc->getSelectionRange(s, e);
        return std::to_string(s.paragraph) + "," + std::to_string(s.offset) + "-" + std::to_string(e.paragraph) + ","
               + std::to_string(e.offset);
    }

    std::shared_ptr<FTPicture> pic;
    std::shared_ptr<FTPicture> lone;
    std::shared_ptr<FTParagraph> holder;
};

TEST_F(FTDocumentResizeTest, ChoosingAndLeavingAPictureSetsTheHandleAndFlags)
{
    EXPECT_FALSE(doc->isInResizeMode());
    EXPECT_EQ(doc->getResizeHandle(), 0);

    doc->setResizePicture(pic, holder);
    EXPECT_TRUE(doc->isInResizeMode());
    EXPECT_EQ(doc->getResizePicture(), pic);
    EXPECT_EQ(doc->getResizeParagraph(), holder);
    EXPECT_EQ(doc->getResizeHandle(), 0);
    EXPECT_TRUE(pic->isResizeMode());
    EXPECT_TRUE(doc->isSelected());
    EXPECT_EQ(selection(), "1,2-1,3") << "the picture is the selection";
    EXPECT_EQ(doc->selectStart.offset, 3) << "the stored selection collapses after the picture";
    EXPECT_EQ(doc->selectEnd.offset, 3);

    doc->setResizePicture();
    EXPECT_FALSE(doc->isInResizeMode());
    EXPECT_EQ(doc->getResizeParagraph(), nullptr);
    EXPECT_EQ(doc->getResizeHandle(), -1);
    EXPECT_FALSE(pic->isResizeMode());

    doc->setResizePicture(pic, holder);
    doc->clearResizePicture();
    EXPECT_EQ(doc->getResizeHandle(), 0);
    EXPECT_FALSE(doc->isInResizeMode());
    EXPECT_TRUE(pic->isResizeMode()) << "clearing forgets the picture but leaves its flag";
}

TEST_F(FTDocumentResizeTest, ReadOnlyViewRefusesPictures)
{
    view->ReadOnly = true;
    doc->setResizePicture(pic, holder);
    doc->setResizePicture(pic, holder, 10, 10);
    doc->setResizePicture(holder, 3, 0, 0);
    doc->setResizePictureAtOffset(doc->newInsertionOffset(1, 2));
    EXPECT_FALSE(doc->isInResizeMode());
    EXPECT_FALSE(pic->isResizeMode());
    EXPECT_FALSE(doc->isSelected());
}

TEST_F(FTDocumentResizeTest, PictureAtAnOffsetOrItemPosition)
{
    // The place right before the picture chooses it.
    doc->setResizePictureAtOffset(doc->newInsertionOffset(1, 2));
    EXPECT_EQ(doc->getResizePicture(), pic);
    EXPECT_TRUE(pic->isResizeMode());

    // Choosing it again changes nothing, not even the selection.
    doc->selectStart.offset = 0;
    doc->setResizePictureAtOffset(doc->newInsertionOffset(1, 2));
    doc->setResizePicture(holder, 3, 0, 0);
    EXPECT_EQ(doc->selectStart.offset, 0);

    // A place before text leaves resize mode without touching the flag.
    doc->setResizePictureAtOffset(doc->newInsertionOffset(1, 0));
    EXPECT_FALSE(doc->isInResizeMode());
    EXPECT_EQ(doc->getResizeHandle(), -1);
    EXPECT_TRUE(pic->isResizeMode());
    // So does a place past the last item, or a paragraph that is not there
    // (which changes nothing at all).
    doc->setResizePicture(pic, holder);
    doc->setResizePictureAtOffset(doc->newInsertionOffset(1, 9));
    EXPECT_FALSE(doc->isInResizeMode());
    doc->setResizePicture(pic, holder);
    doc->setResizePictureAtOffset(doc->newInsertionOffset(7, 0));
    EXPECT_TRUE(doc->isInResizeMode());

    // By item position: the picture chooses it, a character leaves the mode.
    doc->setResizePicture();
    doc->setResizePicture(doc->getParagraph(2), 1, 0, 0);
    EXPECT_EQ(doc->getResizePicture(), lone);
    EXPECT_EQ(selection(), "2,0-2,1");
    doc->setResizePicture(holder, 1, 0, 0);
    EXPECT_FALSE(doc->isInResizeMode());
    EXPECT_FALSE(lone->isResizeMode());
}

TEST_F(FTDocumentResizeTest, HandleUnderAPoint)
{
    // Pictures on no page have their corner at (0, 0); at zoom 0.5 outside
    // page view a display point counts twice.
    view->Mode = 1;
    view->setScale(0.5);
    struct Case {
        int32_t x, y, handle;
    };
    for (const Case c : {Case{50, 40, 8}, Case{45, 35, 8}, Case{45, 18, 5}, Case{50, 22, 5}, Case{23, 35, 7},
                         Case{27, 40, 7}, Case{44, 20, 0}, Case{45, 23, 0}, Case{28, 37, 0}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        doc->setResizePicture(pic, holder, c.x, c.y);
        EXPECT_EQ(doc->getResizeHandle(), c.handle);
        EXPECT_TRUE(pic->isResizeMode());
    }
    EXPECT_FALSE(doc->isSelected() && doc->selectStart.isSet()) << "a point does not move the selection";

    // Mouse down finds the flagged picture and recomputes the handle; with
    // none flagged, resize mode is cleared.
    doc->setResizePicture();
    lone->setResizeMode(true);
    doc->findResizeModePicture(0, 0);
    EXPECT_EQ(doc->getResizePicture(), lone);
    EXPECT_EQ(doc->getResizeParagraph(), doc->getParagraph(2));
    doc->deselectResizePictures();
    EXPECT_FALSE(lone->isResizeMode());
    EXPECT_EQ(doc->getResizeHandle(), -1);
    doc->findResizeModePicture(0, 0);
    EXPECT_FALSE(doc->isInResizeMode());
    EXPECT_EQ(doc->getResizeHandle(), 0);
}

TEST_F(FTDocumentResizeTest, DeselectingWithoutAChosenPictureLeavesFlags)
{
    pic->setResizeMode(true);
    doc->deselectResizePictures();
    EXPECT_EQ(doc->getResizeHandle(), -1);
    EXPECT_TRUE(pic->isResizeMode());

    doc->setResizePicture(lone, doc->getParagraph(2));
    doc->deselectResizePictures();
    EXPECT_FALSE(pic->isResizeMode()) << "with a chosen picture every flag goes";
    EXPECT_FALSE(lone->isResizeMode());
}

TEST_F(FTDocumentResizeTest, DeletingTheSelectionDeletesTheChosenPicture)
{
    doc->setResizePicture(pic, holder);
    doc->deleteSelected();
    EXPECT_EQ(holder->getText(true), U"abcd");
    EXPECT_FALSE(doc->isInResizeMode());
    EXPECT_FALSE(doc->isSelected());
    EXPECT_EQ(doc->getResizeHandle(), -1);
    EXPECT_EQ(doc->getInsertionOffset().paragraph, 1);
    EXPECT_EQ(doc->getInsertionOffset().offset, 2);
}

TEST_F(FTDocumentResizeTest, DeletingEverythingLeavesResizeModeAndOneComposedPage)
{
    doc->markAllParagraphsDirty();
    doc->compose();
    doc->setResizePicture(pic, holder);
    doc->deleteAll();
    EXPECT_FALSE(doc->isInResizeMode());
    EXPECT_FALSE(doc->isSelected());
    ASSERT_EQ(doc->getParagraphCount(), 1);
    EXPECT_FALSE(doc->hasDirtyParagraphs());
    // One page showing the new paragraph, and the caret drawn in its slice.
    ASSERT_EQ(doc->getNumberOfPages(), 1);
    ASSERT_EQ(doc->getPage(0)->getParagraphCount(), 1);
    EXPECT_EQ(doc->getPage(0)->getParagraph(0)->getParent(), doc->getParagraph(0));
    EXPECT_EQ(doc->getInsertionOffset().dump(), "(0, 0, True)");
    const auto slice = doc->getInsertionPoint()->getCurrentProxyParagraph();
    ASSERT_NE(slice, nullptr);
    EXPECT_EQ(slice->getParent(), doc->getParagraph(0));
}

TEST_F(FTDocumentResizeTest, ResizeModeEndsWhenItsPictureLeavesTheDocument)
{
    struct Case {
        const char* name;
        int32_t paragraph;  // of the chosen picture: 1 holds pic, 2 holds lone
        std::function<void()> edit;
        bool stays;
    };
    const std::vector<Case> cases = {
        {"the picture deleted", 1,
         [&] { doc->deleteSegment(doc->newInsertionOffset(1, 2), doc->newInsertionOffset(1, 3)); }, false},
        {"its paragraph joined away", 2,
         [&] { doc->deleteSegment(doc->newInsertionOffset(1, 1), doc->newInsertionOffset(2, 1)); }, false},
        {"its paragraph removed", 2, [&] { doc->removeParagraph(2); }, false},
        {"all paragraphs cleared", 1, [&] { doc->clearParagraphs(); }, false},
        {"text before it deleted", 1,
         [&] { doc->deleteSegment(doc->newInsertionOffset(1, 0), doc->newInsertionOffset(1, 1)); }, true},
        {"a paragraph before it removed", 2, [&] { doc->removeParagraph(0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        const auto chosen = c.paragraph == 1 ? pic : lone;
        doc->setResizePicture(chosen, doc->getParagraph(c.paragraph));
        c.edit();
        EXPECT_EQ(doc->isInResizeMode(), c.stays);
        EXPECT_EQ(chosen->isResizeMode(), c.stays) << "a picture that is gone keeps no handles";
    }
}

TEST_F(FTDocumentResizeTest, FindsTheParagraphAndPageOfAPicture)
{
    EXPECT_EQ(doc->findParagraphContainingPicture(lone), doc->getParagraph(2));
    EXPECT_EQ(doc->findParagraphContainingPicture(picture()), nullptr);
    EXPECT_EQ(doc->findParagraphContainingPicture(nullptr), nullptr);
    EXPECT_EQ(doc->findPageContainingPicture(pic), nullptr) << "nothing is composed yet";
    doc->markAllParagraphsDirty();
    for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
        doc->getParagraph(i)->composeLines();
    doc->compose();
    ASSERT_GE(doc->getNumberOfPages(), 1);
    EXPECT_EQ(doc->findPageContainingPicture(pic), doc->getPage(0));
    EXPECT_EQ(doc->findPageContainingPicture(picture()), nullptr);
    EXPECT_EQ(doc->findPageContainingPicture(nullptr), nullptr);
}

TEST_F(FTDocumentResizeTest, PointsOffThePagesHitNoPicture)
{
    std::shared_ptr<FTParagraph> paragraph = holder;
    std::shared_ptr<FTPicture> found = pic;
    doc->clearPages();
    EXPECT_FALSE(doc->isPointInPicture(5, 5, 0, 400, paragraph, found));
    EXPECT_EQ(found, pic) << "nothing is handed back without a page";

    doc->markAllParagraphsDirty();
    doc->compose();
    ASSERT_GE(doc->getNumberOfPages(), 1);
    EXPECT_FALSE(doc->isPointInPicture(5, 100000, 0, 400, paragraph, found)) << "below the last page";
    EXPECT_EQ(paragraph, holder);
}

TEST_F(FTDocumentResizeTest, InsertedPictureIsFittedToTheTextArea)
{
    // Pictures are fitted to the page when they are made: these are made on
    // a large page, then checked against the text area of the default page,
    // 6.5 x 9 inches: 468 x 648 points.
    doc->setPageSize(40, 40);
    auto fits = picture(468, 300);
    auto wide = picture(936, 100);
    auto tall = picture(100, 1296);
    auto kept = picture(2000, 2000);
    auto any = picture(40, 40);
    doc->setPageSize(8.5, 11);
    int32_t w = 0, h = 0;
    doc->checkPicture(fits);
    fits->getCurrentSize(w, h);
    EXPECT_EQ(w, 468);

    doc->checkPicture(wide);
    wide->getCurrentSize(w, h);
    EXPECT_EQ(w, 468);
    EXPECT_EQ(h, 50);

    doc->checkPicture(tall);
    tall->getCurrentSize(w, h);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 648);

    // The view's owner may take the picture over.
    std::shared_ptr<FTPicture> offered;
    view->InsertImage = [&](const std::shared_ptr<FTPicture>& p) {
        offered = p;
        return true;
    };
    doc->checkPicture(kept);
    kept->getCurrentSize(w, h);
    EXPECT_EQ(offered, kept);
    EXPECT_EQ(w, 2000);
    view->InsertImage = nullptr;

    // A page without a text area shrinks nothing to nothing.
    doc->setMargins(4.25, 4.25, 1, 1);
    doc->checkPicture(any);
    any->getCurrentSize(w, h);
    EXPECT_EQ(w, 40);
}

} // namespace
