// Document: picture resize mode. The document keeps the picture chosen for
// resizing, its paragraph and the handle under the pointer when it was
// chosen; the pictures keep their own resize flags, which draw the handles.
// Also the hit tests that find a picture under a point of the view and the
// rule that shrinks a picture that does not fit the text area.

#include "textengine/document/FTDocument.h"

#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/items/FTPicture.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A document without a view counts as writable. The setResizePicture overloads that choose a
// picture ask this before storing anything, so in a read-only view they leave the earlier choice
// as it was.
bool isReadOnly(const FTDocument& document)
{
    const FormattedText* view = document.getParentControl();
    return view && view->ReadOnly;
}

} // namespace

// --- entering and leaving resize mode ----------------------------------------------

void FTDocument::setResizePicture()
{
    // This needs the paragraph pointer, so it comes before the resets below. Just the chosen
    // picture's paragraph is told to drop its flags; deselectResizePictures() is the one that goes
    // through all paragraphs.
    if (resizeParagraph)
        resizeParagraph->deselectResizePictures();
    resizePicture.reset();
    resizeParagraph.reset();
    resizeHandle = -1;
}

// Serves choices made without a pointer position: there is no point to test against the handles,
// so the handle is set to 0 outright.
void FTDocument::setResizePicture(const std::shared_ptr<FTPicture>& picture,
                                  const std::shared_ptr<FTParagraph>& paragraph)
{
    if (isReadOnly(*this) || !picture || !paragraph)
        return;
    resizePicture = picture;
    resizeParagraph = paragraph;
    resizeHandle = 0;
    picture->setResizeMode(true);
    const int32_t index = paragraph->getAbsoluteIndex();
    // Both ends are the same position, the picture's start, so the range passed on holds no
    // characters. An older selection is dropped on the way, unless the view inhibits selections,
    // in which case nothing changes.
    selectSegment(index, picture->getStartPosition(), index, picture->getStartPosition());
}

void FTDocument::setResizePicture(const std::shared_ptr<FTPicture>& picture,
                                  const std::shared_ptr<FTParagraph>& paragraph, int32_t x, int32_t y)
{
    if (isReadOnly(*this) || !picture || !paragraph)
        return;
    FormattedText* view = getParentControl();
    int32_t cornerX = 0;
    int32_t cornerY = 0;
    std::shared_ptr<FTPage> page;
    view->findPictureCoordinates(picture, page, cornerX, cornerY);
    const double s = view->getScale();
    resizePicture = picture;
    resizeParagraph = paragraph;

    int32_t hx = 0;
    int32_t hy = 0;
    // The handle test wants the point relative to the picture's corner. Below scale 1 outside page
    // view mode the display point is divided by the scale: at 0.5, x = 100 becomes 200, and with
    // cornerX = 150 hx is 50. Otherwise the view converts the point to page coordinates first.
    if (s < 1 && !view->isPageViewMode()) {
        hx = static_cast<int32_t>(x / s - cornerX);
        hy = static_cast<int32_t>(y / s - cornerY);
    } else {
        int32_t pageIndex = 0;
        int32_t px = 0;
        int32_t py = 0;
        view->convertDisplayToPageCoordinates(x, y, pageIndex, px, py);
        hx = px - cornerX;
        hy = py - cornerY;
    }
    resizeHandle = picture->isPointInHandle(hx, hy);
    picture->setResizeMode(true);
}

void FTDocument::setResizePicture(const std::shared_ptr<FTParagraph>& paragraph, int32_t itemPosition, int32_t x,
                                  int32_t y)
{
    if (isReadOnly(*this) || !paragraph)
        return;
    const std::shared_ptr<FTObject> item = paragraph->getItem(paragraph->findPictureItem(itemPosition));
    if (!item)
        return;
    const auto picture = std::dynamic_pointer_cast<FTPicture>(item);
    // An item of another kind ends resize mode, while a position with no item, handled above,
    // leaves the mode as it is.
    if (!picture) {
        setResizePicture();
        return;
    }
    // A repeated hit on the picture already chosen changes nothing: resizeHandle keeps the value
    // found when the picture was chosen, and the selection is not applied again.
    if (picture == resizePicture)
        return;
    setResizePicture(picture, paragraph, x, y);
    picture->setResizeMode(true);
    const int32_t index = paragraph->getAbsoluteIndex();
    selectSegment(index, picture->getStartPosition(), index, picture->getStartPosition());
}

void FTDocument::setResizePictureAtOffset(const FTInsertionOffset& position)
{
    const std::shared_ptr<FTParagraph> paragraph = getParagraph(position.paragraph);
    if (!paragraph)
        return;
    paragraph->updatePositions(false);
    // The offset is a caret place, counted from 0, while items are looked up by character
    // position, counted from 1. The added 1 therefore picks the character just behind the caret: a
    // caret at offset 0 asks for character 1.
    const auto picture =
        std::dynamic_pointer_cast<FTPicture>(paragraph->getItem(paragraph->findPictureItem(position.offset + 1)));
    if (!picture) {
        resizePicture.reset();
        resizeParagraph.reset();
        resizeHandle = -1;
        return;
    }
    if (picture == resizePicture || isReadOnly(*this))
        return;
    setResizePicture(picture, paragraph);
}

// Drops the document's record only and does not touch the picture's own flag. A caller that wants
// the handles gone has to clear that flag first, while it still holds the picture.
void FTDocument::clearResizePicture()
{
    resizePicture.reset();
    resizeParagraph.reset();
    resizeHandle = 0;
}

void FTDocument::leaveResizeModeIfPictureGone()
{
    if (!resizePicture)
        return;
    // Looked up by object: the paragraphs' indexes may not be renumbered yet.
    if (resizeParagraph && std::find(paragraphs.begin(), paragraphs.end(), resizeParagraph) != paragraphs.end()
        && resizeParagraph->containsPicture(*resizePicture))
        return;
    // The flag is cleared on the picture itself, because its old paragraph may no longer contain
    // it and a walk through the paragraphs would miss it. It must happen before the record, and
    // with it the pointer, is cleared.
    resizePicture->setResizeMode(false);
    clearResizePicture();
}

void FTDocument::deselectResizePictures()
{
    if (resizePicture)
        for (const auto& paragraph : paragraphs)
            paragraph->deselectResizePictures();
    setResizePicture();
}

// Works from the pictures' flags back to the document's record: the first paragraph in document
// order that reports a flagged picture supplies it, and the handle is tested anew at the given
// point.
void FTDocument::findResizeModePicture(int32_t x, int32_t y)
{
    for (const auto& paragraph : paragraphs) {
        if (const std::shared_ptr<FTPicture> picture = paragraph->hasResizeModePicture()) {
            setResizePicture(picture, paragraph, x, y);
            return;
        }
    }
    clearResizePicture();
}

// --- finding pictures ------------------------------------------------------------------

bool FTDocument::isPointInPicture(int32_t x, int32_t y, int32_t scrollPosition, int32_t displayHeight,
                                  std::shared_ptr<FTParagraph>& paragraph, std::shared_ptr<FTPicture>& picture)
{
    FormattedText* view = getParentControl();
    if (!view || pages.empty())
        return false;
    // The scroll position may come with either sign; only its distance counts. With -300 and y =
    // 50 the page is looked up at 350.
    const int32_t scrolled = std::abs(scrollPosition);
    const int32_t last = std::min(findVisiblePage(scrolled + displayHeight), getNumberOfPages() - 1);
    const int32_t target = findVisiblePage(scrolled + y);
    if (last < target || target < 0)
        return false;
    const std::shared_ptr<FTPage> page = getPage(target);
    int32_t pageIndex = 0;
    int32_t px = 0;
    int32_t py = 0;
    view->convertDisplayToPageCoordinates(x, y, pageIndex, px, py);
    const double scale = view->getDisplayScale();
    const std::shared_ptr<FTParagraphProxy> slice = page->findParagraph(px, py, scale, true);
    // From here on a miss leaves both results null. The returns above leave them as the caller
    // passed them, so the return value has to be checked first.
    paragraph.reset();
    picture.reset();
    if (!slice)
        return false;
    // The paragraph was searched with the unreduced y, but outside page view mode the picture test
    // takes it less the scroll distance: 350 with 300 scrolled becomes 50.
    if (!view->isPageViewMode())
        py = static_cast<int32_t>(py - static_cast<double>(scrolled));
    picture = slice->isPointInPicture(px, py, scale);
    if (!picture)
        return false;
    paragraph = slice->getParent();
    return true;
}

std::shared_ptr<FTPage> FTDocument::findPageContainingPicture(const std::shared_ptr<FTPicture>& picture) const
{
    if (!picture)
        return nullptr;
    for (const auto& page : pages)
        if (page->containsPicture(*picture))
            return page;
    return nullptr;
}

std::shared_ptr<FTParagraph> FTDocument::findParagraphContainingPicture(const std::shared_ptr<FTPicture>& picture) const
{
    if (!picture)
        return nullptr;
    for (const auto& paragraph : paragraphs)
        if (paragraph->containsPicture(*picture))
            return paragraph;
    return nullptr;
}

// --- fitting pictures to the page --------------------------------------------------------

void FTDocument::checkPicture(const std::shared_ptr<FTPicture>& picture)
{
    if (!picture)
        return;
    FormattedText* view = getParentControl();
    // The view is asked first, and a true answer ends the check. Without a view, or on false, the
    // document's own rule below applies.
    if (view && view->checkPicture(picture))
        return;
    const auto areaWidth = static_cast<int32_t>(
        FTUtilities::getScaledLength(docMargins.pageWidth - margins.rightMargin - margins.leftMargin, 1, 72));
    const auto areaHeight = static_cast<int32_t>(
        FTUtilities::getScaledLength(docMargins.pageHeight - margins.bottomMargin - margins.topMargin, 1, 72));
    const auto w = static_cast<int32_t>(picture->getWidth(1, 0));
    const auto h = static_cast<int32_t>(picture->getHeight(1));
    // Pictures are only ever shrunk here: one that fits in both directions keeps its size.
    if (w <= areaWidth && h <= areaHeight)
        return;
    // A text area of no size leaves nothing to fit into.
    if (areaWidth <= 0 || areaHeight <= 0 || w <= 0 || h <= 0)
        return;
    // The smaller ratio makes both sides fit and keeps the proportions. A picture of 800 by 900 in
    // an area of 400 by 600 gives 0.5 and 0.67, so it is scaled by 0.5 to 400 by 450. At least one
    // side is too large at this point, so the factor is below 1.
    picture->scalePicture(std::min(static_cast<double>(areaWidth) / w, static_cast<double>(areaHeight) / h));
}

void FTDocument::checkPictureSizes()
{
    for (const auto& paragraph : paragraphs)
        paragraph->checkPictureSizes();
}
