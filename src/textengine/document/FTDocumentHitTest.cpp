// Document: points of the view as document positions, and positions as items,
// pictures, characters and absolute offsets. Nothing here changes the
// document; findInsertionPoint alone moves the caret.
//
// The three hit tests share their first steps (the point on its page, the
// slice whose band holds it, the offset on that slice) and differ outside
// the text: findXYOffset and findCharacterOffset answer nothing there,
// findInsertionOffset the page's first or last place, or the document's end.

#include "textengine/document/FTDocument.h"

#include "textengine/items/FTPicture.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>

// Works step by step and returns at the first one that fails, so callers read from the result how
// far it got: no page, a page without a position (outside the text), or a full position.
FTDocument::PointOnPage FTDocument::locatePoint(int32_t x, int32_t y)
{
    PointOnPage hit;
    FormattedText* view = getParentControl();
    if (!view)
        return hit;
    hit.scale = view->getDisplayScale();
    view->convertDisplayToPageCoordinates(x, y, hit.pageIndex, hit.x, hit.y);
    hit.page = getPage(hit.pageIndex);
    if (!hit.page || hit.page->getParagraphCount() == 0)
        return hit;
    const std::shared_ptr<FTParagraphProxy> slice = hit.page->findParagraph(hit.x, hit.y, hit.scale, true);
    const std::shared_ptr<FTParagraph> paragraph = slice ? slice->getParent() : nullptr;
    if (!paragraph)
        return hit;
    int32_t first = 0;
    int32_t last = 0;
    // A paragraph can be cut into several slices, so the search for the offset is held to the
    // lines of the slice that was hit.
    slice->getStartAndEndLines(first, last);
    bool bias = false;
    const int32_t offset = slice->findOffset(hit.x, hit.y, first, last, bias);
    // shared_from_this throws unless a shared_ptr owns the document, so hit tests need a document
    // held that way.
    const auto self = std::static_pointer_cast<FTDocument>(shared_from_this());
    hit.position = FTInsertionOffset(self, paragraph->getAbsoluteIndex(), offset, bias);
    return hit;
}

// Stricter than findCharacterOffset: a point right of the page is refused before any search, and
// the offset found is clamped. With a page width of 600 and a scale of 2, x = 1201 gives nothing
// while 1200 is still looked up.
std::optional<FTInsertionOffset> FTDocument::findXYOffset(int32_t x, int32_t y)
{
    const FormattedText* view = getParentControl();
    if (!view || x > getPageWidthLength() * view->getDisplayScale())
        return std::nullopt;
    PointOnPage hit = locatePoint(x, y);
    if (!hit.position)
        return std::nullopt;
    // Clamped as a caret position is: after the mark at most, 0 in an empty paragraph.
    const bool bias = hit.position->bias;
    // This call is given no bias, so the bias found by the hit test is kept aside and put back
    // after it.
    hit.position->set(hit.position->paragraph, hit.position->offset);
    hit.position->bias = bias;
    return hit.position;
}

// Text under the point wins. Only when there is none does the point's place relative to the pages,
// and then to the paragraphs of its page, decide the answer.
std::optional<FTInsertionOffset> FTDocument::findInsertionOffset(int32_t x, int32_t y)
{
    PointOnPage hit = locatePoint(x, y);
    if (hit.position)
        return hit.position;
    // With 3 pages, index 3 comes here and index 2 does not. The loop walks back over pages
    // without paragraphs; if no page has one, there is no place to give.
    if (hit.pageIndex > getNumberOfPages() - 1) {
        // Below the last page: the document's last place.
        for (int32_t i = getNumberOfPages() - 1; i >= 0; --i)
            if (getPage(i)->getParagraphCount() > 0)
                return getPage(i)->getEndOffset();
        return std::nullopt;
    }
    if (!hit.page || hit.page->getParagraphCount() == 0)
        return std::nullopt;
    if (hit.page->isPointBeforeParagraphs(hit.y))
        return hit.page->getBeginOffset();
    if (hit.page->isPointAfterParagraphs(hit.y))
        return hit.page->getEndOffset();
    // Reached when the point lies neither before nor after the page's paragraphs and yet no slice
    // gave a position.
    return std::nullopt;
}

std::optional<FTInsertionOffset> FTDocument::findCharacterOffset(int32_t x, int32_t y)
{
    return locatePoint(x, y).position;
}

// On failure both the caret and the caller's bias stay as they were.
bool FTDocument::findInsertionPoint(int32_t x, int32_t y, bool& bias)
{
    const std::optional<FTInsertionOffset> position = findInsertionOffset(x, y);
    if (!position)
        return false;
    bias = position->bias;
    setInsertionPoint(&*position, true);
    return true;
}

// Adds up line lengths and compares the offset with the start of each line. For lines of 10, 8 and
// 5, offsets 0, 10 and 18 answer true; 12 stops the loop at 18 and answers false, and so does 23,
// the end of the last line. Offset 0 is true before the paragraph is even looked up.
bool FTDocument::isOffsetBetweenLines(const FTInsertionOffset& position) const
{
    if (position.offset == 0)
        return true;
    const std::shared_ptr<FTParagraph> paragraph = getParagraph(position.paragraph);
    if (!paragraph)
        return false;
    int32_t lineStart = 0;
    for (int32_t k = 1; k < paragraph->getLineCount(); ++k) {
        lineStart += paragraph->getLine(k - 1)->getLength();
        if (position.offset == lineStart)
            return true;
        if (lineStart > position.offset)
            break;
    }
    return false;
}

// Gives a clone, so cutting a run down to one character leaves the document's own item whole.
// Items other than runs come back uncut.
std::shared_ptr<FTObject> FTDocument::getObjectAtOffset(const FTInsertionOffset& position) const
{
    const std::shared_ptr<FTParagraph> paragraph = getParagraph(position.paragraph);
    if (!paragraph)
        return nullptr;
    // findItem searches by item position, and an edit can leave those positions stale.
    paragraph->updatePositions(false);
    const std::shared_ptr<FTObject> item = paragraph->getItem(paragraph->findItem(position.offset, false));
    if (!item)
        return nullptr;
    const std::shared_ptr<FTObject> copy = item->cloneItem();
    if (std::dynamic_pointer_cast<FTStyleRun>(copy)) {
        // The run's one character before the position (none at offset 0).
        const int32_t k = position.offset - item->getStartPosition() + 1;
        copy->deleteRight(k);
        copy->deleteLeft(k);
    }
    return copy;
}

// Unlike getObjectAtOffset this makes no clone. An item that is not a picture, or no item at all,
// ends as null through the cast.
std::shared_ptr<FTPicture> FTDocument::getPictureAtOffset(const FTInsertionOffset& position) const
{
    const std::shared_ptr<FTParagraph> paragraph = getParagraph(position.paragraph);
    if (!paragraph)
        return nullptr;
    paragraph->updatePositions(false);
    return std::dynamic_pointer_cast<FTPicture>(paragraph->getItem(paragraph->findPictureItem(position.offset)));
}

// For a text of 5 characters, offsets 0 to 4 give a one-character text; 5, a negative offset or an
// unknown paragraph gives an empty one.
Text FTDocument::getCharacter(const FTInsertionOffset& position) const
{
    const std::shared_ptr<FTParagraph> paragraph = getParagraph(position.paragraph);
    if (!paragraph || position.offset < 0)
        return {};
    const Text text = paragraph->getText(true);
    if (static_cast<size_t>(position.offset) >= text.size())
        return {};
    return text.substr(static_cast<size_t>(position.offset), 1);
}

int32_t FTDocument::findParagraphIndex(int32_t id) const
{
    for (int32_t i = 0; i < getParagraphCount(); ++i)
        if (paragraphs[static_cast<size_t>(i)]->getId() == id)
            return i;
    return -1;
}

// Sums the lengths of the paragraphs ahead of the one with this id: after paragraphs of 12 and 5,
// the third starts at 17. An unknown id gives -1, which getParagraphStart turns into the
// document's length.
int32_t FTDocument::findParagraphOffset(int32_t id) const
{
    int32_t total = 0;
    for (const auto& paragraph : paragraphs) {
        if (paragraph->getId() == id)
            return total;
        total += paragraph->getLength();
    }
    return -1;
}

int32_t FTDocument::getParagraphStart(const std::shared_ptr<FTParagraph>& paragraph) const
{
    const int32_t start = paragraph ? findParagraphOffset(paragraph->getId()) : -1;
    return start >= 0 ? start : getLength();
}

// An index past the last paragraph gives the sum of all lengths, a negative one gives 0.
int32_t FTDocument::getParagraphStart(int32_t index) const
{
    int32_t total = 0;
    for (int32_t i = 0; i < std::min(index, getParagraphCount()); ++i)
        total += paragraphs[static_cast<size_t>(i)]->getLength();
    return total;
}

// Both parts are brought into range, never refused. With paragraphs of 12, 5 and 8, (2, 3) gives
// 17 + 3 = 20, and (1, 9) is held to 12 + 5 = 17, the same number as the start of paragraph 2.
int32_t FTDocument::insertionPointToOffset(int32_t paragraph, int32_t offset) const
{
    if (paragraph < 0)
        return 0;
    // Past the last paragraph: the end of the document.
    if (paragraph >= getParagraphCount())
        return getLength();
    return getParagraphStart(paragraph) + std::clamp(offset, 0, getParagraph(paragraph)->getLength());
}
