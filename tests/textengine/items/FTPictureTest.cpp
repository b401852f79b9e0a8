// The picture item's model: fitting into the margin box, measuring, sizes,
// scale changes, clones and the refresh of its cached encodings.

#include "EngineFixture.h"
#include "textengine/items/FTPicture.h"

#include <memory>

namespace {

Picture solid(int w, int h, Color c)
{
    Picture p(w, h);
    p.fill(c);
    return p;
}

// Exposes the protected size rule with the item's own original and slope.
class ProbePicture : public FTPicture {
public:
    using FTPicture::FTPicture;
    using FTPicture::checkDimensions;
};

} // namespace

class FTPictureTest : public EngineFixture {
protected:
    // The default page (8.5 x 11 in, 1 in margins) gives a margin box of
    // 468 x 648 pixels at display scale 1.
    std::shared_ptr<ProbePicture> make(int w, int h, Color c = Color(0x336699))
    {
        return std::make_shared<ProbePicture>(view.get(), solid(w, h, c), true, false);
    }
};

// The first pair is the picture as inserted, the second the size its display copy must have inside
// the 468 x 648 margin box.
struct FitCase {
    int width, height;
    int displayWidth, displayHeight;
};

// Joins the picture fixture with a FitCase parameter, so the test body can use both make and
// GetParam.
class FTPictureFitTest : public FTPictureTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FTPictureFitTest, DisplayCopyFitsTheMarginBoxKeepingProportions)
{
    const FitCase c = GetParam();
    auto picture = make(c.width, c.height);
    // Fatal on purpose: the checks that follow dereference this pointer, and a null one would
    // crash the test program instead of failing one case.
    ASSERT_NE(picture->getDisplayPicture(), nullptr);
    EXPECT_EQ(picture->getDisplayPicture()->width(), c.displayWidth);
    EXPECT_EQ(picture->getDisplayPicture()->height(), c.displayHeight);
    EXPECT_EQ(picture->getCurrentWidth(), c.displayWidth);
    EXPECT_EQ(picture->getCurrentHeight(), c.displayHeight);
    // Holds even if an expected size in the table were mistyped: no case may leave the margin box,
    // whatever the table says.
    EXPECT_LE(picture->getCurrentWidth(), 468);
    EXPECT_LE(picture->getCurrentHeight(), 648);
    // The original copy keeps every pixel as inserted.
    EXPECT_EQ(picture->getOriginalPicture()->width(), c.width);
    EXPECT_EQ(picture->getOriginalPicture()->height(), c.height);
}

// Worked through: 2000 x 1000 has slope 0.5, so a width of 468 gives a height of 234. 400 x 1200
// is narrow enough but too tall, and 648 / 3 gives a width of 216. 500 x 1500 cut to 468 would
// still be 1404 high, so the height decides and the width is again 216. 1500 x 3000 cut to 468
// would be 936 high, so it ends at 648 / 2 = 324 wide.
INSTANTIATE_TEST_SUITE_P(Pictures, FTPictureFitTest,
                         ::testing::Values(FitCase{300, 200, 300, 200},   // fits: unchanged
                                           FitCase{2000, 1000, 468, 234}, // wide: cut to the width
                                           FitCase{400, 1200, 216, 648},  // tall: cut to the height
                                           // cut to the width and still too tall: cut to the height too
                                           FitCase{500, 1500, 216, 648},
                                           FitCase{1500, 3000, 324, 648}));

// Two units are kept apart here. The display copy is counted in device pixels, doubled to 200 x
// 100 by the flag, while the current size stays at the inserted 100 x 50.
TEST_F(FTPictureTest, HighResolutionDisplayHoldsPixelsAtTheDisplayScale)
{
    // Set before make, because the display copy is already built when the constructor returns.
    view->IsHiDPT = true;
    auto picture = make(100, 50);
    EXPECT_EQ(picture->getDisplayPicture()->width(), 200);
    EXPECT_EQ(picture->getDisplayPicture()->height(), 100);
    EXPECT_EQ(picture->getCurrentWidth(), 100);
    EXPECT_EQ(picture->getCurrentHeight(), 50);
    EXPECT_DOUBLE_EQ(picture->getWidth(1.0, 0.0), 100.0);
    // The width is the unscaled 100 times the scale passed in. The second argument adds nothing
    // for a picture: 17 leaves the result at 200.
    EXPECT_DOUBLE_EQ(picture->getWidth(2.0, 17.0), 200.0);
    // The picture height follows the pixels of the display copy, so it is 100 here and not the
    // current height of 50.
    EXPECT_EQ(picture->getPictureHeight(), 100);
}

// The descent enters the height twice: the ascent is the picture height plus the descent, 50 + 4 =
// 54, and the height adds the descent again, 54 + 4 = 58. Only the picture part grows with the
// scale, so at scale 2 the ascent is 50 * 2 + 4 = 104.
TEST_F(FTPictureTest, MeasuresWithItsDescentUnscaled)
{
    auto picture = make(80, 50);
    picture->setDescent(4.0);
    EXPECT_DOUBLE_EQ(picture->getAscent(1.0), 54.0);
    EXPECT_DOUBLE_EQ(picture->getHeight(1.0), 58.0);
    EXPECT_DOUBLE_EQ(picture->getDescent(1.0), 4.0);
    EXPECT_DOUBLE_EQ(picture->getAscent(2.0), 104.0);
    EXPECT_EQ(picture->getPictureHeight(), 50);
    int32_t w = 0, h = 0;
    // The size reported this way includes the descent in its height, 58, unlike getPictureHeight,
    // which stays at the bare 50.
    picture->getCurrentSize(w, h);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 58);
    EXPECT_EQ(picture->getLength(), 1);
    EXPECT_EQ(picture->seekEndPosition(1, 1000), 0);
    EXPECT_TRUE(picture->isResizable());
}

// The last argument chooses between keeping the proportions and treating the sides apart. Width
// and height are passed by reference and changed in place, so they are set afresh before each
// call.
TEST_F(FTPictureTest, CheckDimensionsRules)
{
    auto picture = make(200, 100);
    int32_t w = 2, h = 1;
    picture->checkDimensions(w, h, 468, 648, true);
    EXPECT_EQ(w, 3);
    // With proportions kept only the width is raised to the minimum of three; the height may stay
    // below it. The free case that follows raises both sides.
    EXPECT_EQ(h, 1);

    w = 2, h = 1;
    picture->checkDimensions(w, h, 468, 648, false);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 3);

    w = 5000, h = 9000;
    // A maximum width of 0 turns the limits off altogether: even the height of 9000 passes,
    // although its own maximum is 648.
    picture->checkDimensions(w, h, 0, 648, true);
    EXPECT_EQ(w, 5000);
    EXPECT_EQ(h, 9000);

    w = 900, h = 900;
    // With the sides free, each is cut to its own maximum, so a square becomes 468 x 648 and loses
    // its shape.
    picture->checkDimensions(w, h, 468, 648, false);
    EXPECT_EQ(w, 468);
    EXPECT_EQ(h, 648);

    // A size inside the box is left alone.
    w = 300, h = 150;
    picture->checkDimensions(w, h, 468, 648, true);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 150);
}

TEST_F(FTPictureTest, OversizedOnBothSidesIsFittedInsideTheBox)
{
    // Slope 4: cut to the width gives 468 x 1872, so the height must be cut too.
    auto picture = make(500, 2000);
    int32_t w = 1000, h = 4000;
    picture->checkDimensions(w, h, 468, 648, true);
    EXPECT_EQ(h, 648);
    // The width is worked back from the cut height: 648 / 4 = 162.
    EXPECT_EQ(w, 162);
}

TEST_F(FTPictureTest, BlankPicturesAreAtLeastThreeAndBounded)
{
    auto tiny = FTPicture::makeBlankPicture(1, 0);
    EXPECT_EQ(tiny->width(), 3);
    EXPECT_EQ(tiny->height(), 3);
    EXPECT_EQ(tiny->pixel(1, 1), Colors::White);

    auto huge = FTPicture::makeBlankPicture(200000, 100000);
    // The product is taken in 64 bits, because sides as large as those requested would multiply to
    // 20,000,000,000 and overflow an int.
    EXPECT_LE(int64_t(huge->width()) * huge->height(), FTPicture::MaxPixels);
    EXPECT_LE(huge->width(), FTPicture::MaxSide);
}

// The factors are ratios to the 200 x 100 picture: 100 / 200 = 0.5 and 80 / 100 = 0.8. The slope
// is that of the resized look, 80 / 100 = 0.8, and no longer the picture's own 0.5.
TEST_F(FTPictureTest, SetPictureSizeMakesAndDropsTheResizedCopy)
{
    auto picture = make(200, 100);
    picture->setPictureSize(100, 80);
    ASSERT_NE(picture->getScaledPicture(), nullptr);
    // While a resized copy exists it is the picture in use; once it is dropped, getPicture falls
    // back to the display copy.
    EXPECT_EQ(picture->getPicture(), picture->getScaledPicture());
    EXPECT_EQ(picture->getScaledPicture()->width(), 100);
    EXPECT_EQ(picture->getScaledPicture()->height(), 80);
    EXPECT_DOUBLE_EQ(picture->getScaledWidthFactor(), 0.5);
    EXPECT_DOUBLE_EQ(picture->getScaledHeightFactor(), 0.8);
    EXPECT_DOUBLE_EQ(picture->getSlope(), 0.8);
    EXPECT_DOUBLE_EQ(picture->getWidth(1.0, 0), 100.0);
    EXPECT_DOUBLE_EQ(picture->getHeight(1.0), 80.0);
    // The resized copy shows the picture, not a blank.
    EXPECT_EQ(picture->getScaledPicture()->pixel(50, 40), Color(0x336699));

    // Asking for the size of the display copy needs no second copy, so the resized one goes and
    // both factors return to 1.
    picture->setPictureSize(200, 100);
    EXPECT_EQ(picture->getScaledPicture(), nullptr);
    EXPECT_DOUBLE_EQ(picture->getScaledWidthFactor(), 1.0);
    EXPECT_DOUBLE_EQ(picture->getScaledHeightFactor(), 1.0);
    EXPECT_EQ(picture->getPicture(), picture->getDisplayPicture());
}

// The reset goes back to the inserted width of 936, not to the 468 the box allowed. That differs
// from the display copy, so a resized copy has to hold it, and the margin box does not limit it.
TEST_F(FTPictureTest, ResetSizeOfAPictureCutByTheBoxShowsItAtFullSize)
{
    auto picture = make(936, 100);
    EXPECT_EQ(picture->getCurrentWidth(), 468);
    picture->resetSize();
    ASSERT_NE(picture->getScaledPicture(), nullptr);
    EXPECT_EQ(picture->getScaledPicture()->width(), 936);
    EXPECT_DOUBLE_EQ(picture->getWidth(1.0, 0), 936.0);
}

TEST_F(FTPictureTest, ScaleChangeRebuildsTheCopiesAtTheNewScale)
{
    auto picture = make(200, 100);
    picture->setPictureSize(100, 50);
    view->setScale(2.0);
    // The item does not have to notice the view's new scale by itself; the test sets the scale
    // first and then tells the item, which rebuilds from it.
    picture->callScaleChanged();
    EXPECT_EQ(picture->getDisplayPicture()->width(), 400);
    EXPECT_EQ(picture->getDisplayPicture()->height(), 200);
    EXPECT_EQ(picture->getScaledPicture()->width(), 200);
    EXPECT_EQ(picture->getScaledPicture()->height(), 100);
    // Both copies doubled, 200 to 400 and 100 to 200, so their ratio is unchanged.
    EXPECT_DOUBLE_EQ(picture->getScaledWidthFactor(), 0.5);
    EXPECT_EQ(picture->getScaledPicture()->pixel(100, 50), Color(0x336699));
    EXPECT_EQ(picture->getPictureHeight(), 100);
}

// Scaling replaces the original itself, 400 x 200 becoming 200 x 100, so the larger pixels are no
// longer held as the original.
TEST_F(FTPictureTest, ScalePictureMakesTheScaledDisplayTheNewOriginal)
{
    auto picture = make(400, 200);
    picture->scalePicture(0.5);
    EXPECT_EQ(picture->getOriginalPicture()->width(), 200);
    EXPECT_EQ(picture->getOriginalPicture()->height(), 100);
    EXPECT_EQ(picture->getCurrentWidth(), 200);
    EXPECT_EQ(picture->getOriginalPicture()->pixel(100, 50), Color(0x336699));
}

TEST_F(FTPictureTest, CachedEncodingsGoStaleOnChangeAndAreRebuiltByUpdateData)
{
    auto picture = make(4, 2, Colors::Red);
    EXPECT_TRUE(picture->getNeedsUpdate());
    picture->updateData(false);
    EXPECT_FALSE(picture->getNeedsUpdate());
    // Kept as copies of the strings, so the comparison after the refresh is with the old encodings
    // and not with the item's updated ones.
    const std::string red = picture->getPictureHexData();
    const std::string redRtf = picture->getPictureRTFData();
    EXPECT_FALSE(red.empty());
    EXPECT_FALSE(redRtf.empty());

    picture->setPicture(solid(4, 2, Colors::Blue));
    EXPECT_TRUE(picture->getNeedsUpdate());
    picture->updateData(false);
    EXPECT_NE(picture->getPictureHexData(), red);
    EXPECT_NE(picture->getPictureRTFData(), redRtf);

    // Marks the encodings stale without any change to the pixels; updateData clears the mark with
    // either argument.
    picture->markForUpdate();
    EXPECT_TRUE(picture->getNeedsUpdate());
    picture->updateData(true);
    EXPECT_FALSE(picture->getNeedsUpdate());
}

TEST_F(FTPictureTest, CloneCarriesCachesFactorsAttributesAndTheResizedLook)
{
    auto picture = make(200, 100);
    picture->underline = true;
    picture->textColor = Color(0x00FF00);
    picture->setPictureSize(100, 50);
    // The encodings are built just before cloning, so there are filled caches for the copy to
    // receive.
    picture->updateData(true);

    auto copy = std::dynamic_pointer_cast<FTPicture>(picture->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), picture.get());
    // The copy is a separate object but keeps the id, so an id alone does not tell the two apart.
    EXPECT_EQ(copy->getId(), picture->getId());
    EXPECT_TRUE(copy->underline);
    EXPECT_EQ(copy->textColor, Color(0x00FF00));
    // Built with updates inhibited: the caches it received are not stale.
    EXPECT_FALSE(copy->getNeedsUpdate());
    EXPECT_EQ(copy->getPictureHexData(), picture->getPictureHexData());
    EXPECT_DOUBLE_EQ(copy->getWidth(1.0, 0), 100.0);
    ASSERT_NE(copy->getPicture(), nullptr);
    EXPECT_EQ(copy->getPicture()->width(), 100);
}

// Codes 3 and 4 flip underline and strike-through, so a second call with 3 undoes the first. Code
// 1 leaves the underline alone, and code 0 clears both lines and returns the colour to black.
TEST_F(FTPictureTest, ChangeStyleToggles)
{
    auto picture = make(10, 10);
    picture->changeStyle(3);
    EXPECT_TRUE(picture->underline);
    picture->changeStyle(3);
    EXPECT_FALSE(picture->underline);
    picture->changeStyle(4);
    EXPECT_TRUE(picture->strikeThrough);
    picture->textColor = Colors::Red;
    picture->underline = true;
    picture->changeStyle(1);
    EXPECT_TRUE(picture->underline);
    picture->changeStyle(0);
    EXPECT_FALSE(picture->underline);
    EXPECT_FALSE(picture->strikeThrough);
    EXPECT_EQ(picture->textColor, Colors::Black);
}

// An item without pixels has length 0 where a real picture has 1, and its encodings are empty
// strings. The size calls must get through without a picture to work on and leave the width at 0.
TEST_F(FTPictureTest, PictureWithoutPixelsGivesAnEmptyItem)
{
    auto picture = std::make_shared<FTPicture>(view.get(), Picture(), true, false);
    EXPECT_EQ(picture->getLength(), 0);
    EXPECT_EQ(picture->getPicture(), nullptr);
    EXPECT_EQ(picture->getPictureHexData(), "");
    EXPECT_EQ(picture->getPictureRTFData(), "");
    picture->setPictureSize(10, 10);
    picture->resetSize();
    picture->scalePicture(2);
    picture->callScaleChanged();
    EXPECT_DOUBLE_EQ(picture->getWidth(1.0, 0), 0.0);
}

TEST_F(FTPictureTest, TransparentPixelsAreFlattenedOntoWhite)
{
    Picture p(4, 4);
    // The hidden colour is black, so merely dropping the transparency would give black pixels and
    // fail the checks for white.
    p.fill(Color(0x000000, 255));
    auto picture = std::make_shared<FTPicture>(view.get(), p, true, false);
    EXPECT_EQ(picture->getOriginalPicture()->pixel(2, 2), Colors::White);
    EXPECT_EQ(picture->getDisplayPicture()->pixel(2, 2), Colors::White);
}
