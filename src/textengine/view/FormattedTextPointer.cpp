// Text view: the mouse pointer over the view, the handles of the picture in
// resize mode and resizing it by dragging one of them (one "Image Resize"
// step for the whole drag).

#include "textengine/view/FormattedText.h"

#include "platform/draw/WindowScale.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTCustom.h"
#include "textengine/items/FTPicture.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FTScrollbar.h"

namespace {

// A picture's size at scale 1 in whole pixels.
void sizeAtScaleOne(FTPicture& picture, int32_t& width, int32_t& height)
{
    // The casts drop the fraction, so a width of 120.9 counts as 120. Old and new sizes both pass
    // through here, which lets them be compared exactly as whole numbers.
    width = static_cast<int32_t>(picture.getWidth(1.0, 0.0));
    height = static_cast<int32_t>(picture.getHeight(1.0));
}

} // namespace

// The owner hears of the move before the pointer is chosen, so the view's choice is made on the
// state that the owner's handler leaves behind.
void FormattedText::mouseMoveOver(int32_t x, int32_t y)
{
    setVisibleCursorState(true);
    raiseMouseMove(x, y);
    setMousePointer(x, y);
}

void FormattedText::mouseExitView()
{
    setVisibleCursorState(true);
    setMouseCursor(std::nullopt);
    raiseMouseExit();
}

// The first case that fits decides: a scroll bar, the picture in resize mode, a hyperlink, then
// plain text. Without focus or a document the pointer stays as it was.
void FormattedText::setMousePointer(int32_t x, int32_t y)
{
    if (!m_focusState || !m_doc)
        return;
    // The mouse position is divided by the window scale before it is compared with widget sizes.
    // At scale 2, in a view 400 wide with a bar of 16, x = 780 becomes 390, which is past 384 and
    // so over the bar. The document and the picture below get x and y undivided.
    const double f = windowScale(this);
    if (hasVisibleVScrollbar() && x / f >= width() - getVScrollbar()->width()) {
        setMouseCursor(std::nullopt);
        return;
    }
    if (hasVisibleHScrollbar() && y / f >= height() - getHScrollbar()->height()) {
        setMouseCursor(std::nullopt);
        return;
    }
    if (const auto picture = m_doc->getResizePicture()) {
        picture->callMouseMovement(x, y);
        // While a picture is in resize mode it decides for the whole view, so links and text are
        // not looked at. A picture that is not an FTCustom has its pointer cleared unless a
        // mouse-down is being handled; the others lend the view the pointer they hold after the
        // movement call.
        if (!std::dynamic_pointer_cast<FTCustom>(picture) && !inMouseDownEvent) {
            picture->setCursor(std::nullopt);
            setMouseCursor(std::nullopt);
        } else
            setMouseCursor(picture->getCurrentCursor());
        return;
    }
    if (const auto at = m_doc->findXYOffset(x, y))
        if (const auto run = std::dynamic_pointer_cast<FTStyleRun>(m_doc->getObjectAtOffset(*at)))
            if (!run->hyperLink().empty()) {
                setMouseCursor(Qt::PointingHandCursor);
                return;
            }
    setMouseCursor(Qt::IBeamCursor);
}

void FormattedText::setHandleCursor(int32_t handle)
{
    const auto picture = m_doc ? m_doc->getResizePicture() : nullptr;
    if (!picture)
        return;
    // An unknown handle returns at once, leaving both the picture's pointer and the view's as they
    // were.
    switch (handle) {
    case FTPicture::HandleRight:
        picture->setCursor(Qt::SizeHorCursor);
        break;
    case FTPicture::HandleBottom:
        picture->setCursor(Qt::SizeVerCursor);
        break;
    case FTPicture::HandleBottomRight:
        picture->setCursor(Qt::SizeFDiagCursor);
        break;
    default:
        return;
    }
    // The picture shows its pointer itself; the view remembers it as its own.
    setMouseCursor(picture->getCurrentCursor());
}

// Returns false when a handle was caught and a drag begins, true when there is nothing to drag.
// The search has to run first, because the mode and the handle asked for next are its result.
bool FormattedText::handlePictureResize(int32_t x, int32_t y)
{
    m_doc->findResizeModePicture(x, y);
    if (!m_doc->isInResizeMode() || m_doc->getResizeHandle() <= 0)
        return true;
    setHandleCursor(m_doc->getResizeHandle());
    // The handles stay off during the drag; endPictureResize is where they are switched on again.
    m_doc->getResizePicture()->setDrawHandles(false);
    if (const auto paragraph = m_doc->getResizeParagraph())
        paragraph->makeDirty();
    update(true, true);
    return false;
}

void FormattedText::recordPictureSize()
{
    const auto picture = m_doc->getResizePicture();
    if (!picture)
        return;
    int32_t w = 0;
    int32_t h = 0;
    sizeAtScaleOne(*picture, w, h);
    // An unset imageResizeOffset marks the first record of a drag: the size then counts as both
    // old and new, and the insertion offset is kept for undo. Later calls move only the new size,
    // so a picture dragged from 200 x 100 to 260 x 130 still has 200 x 100 as its old size.
    if (!imageResizeOffset) {
        imageResizeWidthOld = imageResizeWidthNew = w;
        imageResizeHeightOld = imageResizeHeightNew = h;
        imageResizeOffset = std::make_unique<FTInsertionOffset>(m_doc->getInsertionOffset());
    } else {
        imageResizeWidthNew = w;
        imageResizeHeightNew = h;
    }
}

void FormattedText::pictureResizeStep(int32_t x, int32_t y)
{
    // Recorded before the drag is applied, so that the first step catches the untouched size; the
    // second call below catches the result.
    recordPictureSize();
    const auto picture = m_doc->getResizePicture();
    std::shared_ptr<FTPage> page;
    int32_t px = 0;
    int32_t py = 0;
    findPictureCoordinates(picture, page, px, py);
    // Display positions are held as negative numbers, so subtracting one adds the scrolled
    // distance: with yDisplayPosition at -300, a py of 50 becomes 350.
    if (!isPageViewMode()) {
        px -= xDisplayPosition;
        py -= yDisplayPosition;
    }
    // Asked anew at each step, so pressing or releasing the key in the middle of a drag takes
    // effect with the next movement.
    const bool keepAspect = !optionKey();
    picture->resizePictureMouseDrag(m_doc->getResizeHandle(), px, py, x, y, keepAspect);
    recordPictureSize();
    picture->callResize();
    updatePartial(1, 1);
    std::shared_ptr<FTPage> newPage;
    int32_t nx = 0;
    int32_t ny = 0;
    // The picture moved to another page: that page's top comes to the view's top.
    if (findPictureCoordinates(picture, newPage, nx, ny) && newPage
        && (!page || newPage->getAbsolutePage() != page->getAbsolutePage()))
        vScrollTo(m_doc->getPageTop(newPage->getAbsolutePage(), getScale()));
}

void FormattedText::endPictureResize()
{
    if (targetResizePicture && m_doc->isInResizeMode()) {
        targetResizePicture->setDrawHandles(true);
        targetResizePicture->callResized();
        if (const auto paragraph = m_doc->getResizeParagraph())
            paragraph->makeDirty();
        // A click that only selected the picture changed nothing.
        if (imageResizeOffset
            && (imageResizeWidthNew != imageResizeWidthOld || imageResizeHeightNew != imageResizeHeightOld))
            raiseTextChanged();
        update(true, true);
    }
    if (imageResizeOffset && undo) {
        // Without a target picture the document's resize picture is used. The final size is
        // measured afresh from the picture, while the old one comes from the first record of the
        // drag.
        const auto picture = targetResizePicture ? targetResizePicture : m_doc->getResizePicture();
        if (picture) {
            int32_t w = 0;
            int32_t h = 0;
            sizeAtScaleOne(*picture, w, h);
            undo->saveImageChange(*imageResizeOffset, imageResizeWidthOld, imageResizeHeightOld, w, h);
        }
    }
}
