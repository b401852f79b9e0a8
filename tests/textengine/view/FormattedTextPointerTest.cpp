// The mouse pointer over the text view and resizing a picture by its handles:
// one "Image Resize" step per drag, undone to the old size.

#include "MouseFixture.h"

#include "platform/draw/Picture.h"
#include "textengine/items/FTPicture.h"
#include "textengine/undo/FTCUndoManager.h"

namespace {

class FormattedTextPointerTest : public MouseFixture {
protected:
    void SetUp() override
    {
        openWith(U"plain words here\rlinked words\r");
        FTInsertionOffset s = doc()->newInsertionOffset(1, 0);
        FTInsertionOffset e = doc()->newInsertionOffset(1, 6);
        doc()->ChangeHyperLink(s, e, U"https://velorin.app/", false);
        view->update(true, true);
        view->callGotFocus();
    }

    // A 200 x 100 picture at the start of the third paragraph; its display
    // rectangle's top-left.
    std::shared_ptr<FTPicture> insertPicture(QPoint& topLeft)
    {
        doc()->setInsertionPoint(2, 0, true);
        Picture picture(200, 100);
        view->insertPicture(&picture);
        view->update(true, true);
        auto item = doc()->getPictureAtOffset(doc()->newInsertionOffset(2, 1));
        std::shared_ptr<FTPage> page;
        int32_t x = 0;
        int32_t y = 0;
        EXPECT_TRUE(view->findPictureCoordinates(item, page, x, y));
        int32_t dx = 0;
        int32_t dy = 0;
        view->convertPageToDisplayCoordinates(page->getAbsolutePage(), x, y, dx, dy);
        topLeft = QPoint(dx, dy);
        return item;
    }

    std::optional<Qt::CursorShape> pointerAt(QPoint p)
    {
        view->setMousePointer(p.x(), p.y());
        return view->getMouseCursor();
    }

    static std::pair<int32_t, int32_t> size(FTPicture& picture)
    {
        return {int32_t(picture.getWidth(1.0, 0.0)), int32_t(picture.getHeight(1.0))};
    }
};

TEST_F(FormattedTextPointerTest, ThePointerRule)
{
    EXPECT_EQ(pointerAt(pointAt(0, 3)), Qt::IBeamCursor);
    EXPECT_EQ(pointerAt(pointAt(1, 3)), Qt::PointingHandCursor);
    // The empty area below the text and the band of the vertical bar.
    EXPECT_EQ(pointerAt(QPoint(100, view->height() - 40)), Qt::IBeamCursor);
    EXPECT_EQ(pointerAt(QPoint(view->width() - 5, 50)), std::nullopt);
    EXPECT_EQ(pointerAt(QPoint(50, view->height() - 5)), std::nullopt);
    // Without the focus the pointer is left as it is.
    pointerAt(pointAt(1, 3));
    view->callLostFocus();
    EXPECT_EQ(pointerAt(pointAt(0, 3)), std::nullopt);
}

TEST_F(FormattedTextPointerTest, AHandleDragResizesThePictureInOneUndoStep)
{
    QPoint topLeft;
    const auto picture = insertPicture(topLeft);
    ASSERT_TRUE(picture);
    ASSERT_EQ(size(*picture), std::make_pair(200, 100));
    view->getUndoManager()->clear();

    // A click puts the picture into resize mode; the pointer is then the
    // default everywhere while the button is up, its handles included.
    const QPoint middle = topLeft + QPoint(100, 50);
    int changes = 0;
    view->TextChanged = [&] { ++changes; };
    click(middle, 1000);
    ASSERT_TRUE(doc()->isInResizeMode());
    // Selecting the picture changes nothing of the text.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(pointerAt(pointAt(0, 3)), std::nullopt);
    const QPoint corner = topLeft + QPoint(197, 97);
    EXPECT_EQ(pointerAt(corner), std::nullopt);

    // Pressing and releasing a handle without moving makes no step.
    click(corner, 2000);
    EXPECT_FALSE(view->getUndoManager()->isUndoable());
    EXPECT_EQ(changes, 0);

    // The corner handle dragged: its pointer while held, the handles hidden.
    press(corner, 3000);
    EXPECT_EQ(doc()->getResizeHandle(), FTPicture::HandleBottomRight);
    EXPECT_EQ(view->getMouseCursor(), Qt::SizeFDiagCursor);
    EXPECT_FALSE(picture->getDrawHandles());
    // The corner follows the mouse: 300 x 150 from the picture's top-left.
    drag(topLeft + QPoint(250, 125), 3010);
    drag(topLeft + QPoint(300, 150), 3020);
    EXPECT_EQ(view->getMouseCursor(), Qt::SizeFDiagCursor);
    release(topLeft + QPoint(300, 150));
    EXPECT_TRUE(picture->getDrawHandles());
    EXPECT_EQ(view->getMouseCursor(), std::nullopt);
    EXPECT_EQ(size(*picture), std::make_pair(300, 150));
    EXPECT_EQ(changes, 1);

    EXPECT_EQ(view->getUndoManager()->getUndoName(), Text(U"Image Resize"));
    view->editUndoAction();
    const auto restored = doc()->getPictureAtOffset(doc()->newInsertionOffset(2, 1));
    ASSERT_TRUE(restored);
    EXPECT_EQ(size(*restored), std::make_pair(200, 100));
    EXPECT_FALSE(view->getUndoManager()->isUndoable());
}

TEST_F(FormattedTextPointerTest, TheRightHandleWithOptionChangesTheWidthAlone)
{
    QPoint topLeft;
    const auto picture = insertPicture(topLeft);
    click(topLeft + QPoint(100, 50), 1000);
    ASSERT_TRUE(doc()->isInResizeMode());
    const QPoint right = topLeft + QPoint(197, 50);
    view->setModifierKeys(false, true, false);
    press(right, 2000);
    EXPECT_EQ(doc()->getResizeHandle(), FTPicture::HandleRight);
    EXPECT_EQ(view->getMouseCursor(), Qt::SizeHorCursor);
    drag(topLeft + QPoint(260, 50), 2010);
    release(topLeft + QPoint(260, 50));
    EXPECT_EQ(size(*picture), std::make_pair(260, 100));
}

TEST_F(FormattedTextPointerTest, AReadOnlyViewSelectsNoPicture)
{
    QPoint topLeft;
    insertPicture(topLeft);
    view->setReadOnly(true);
    click(topLeft + QPoint(100, 50), 1000);
    EXPECT_FALSE(doc()->isInResizeMode());
}

} // namespace
