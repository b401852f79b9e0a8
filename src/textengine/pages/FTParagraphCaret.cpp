// Paragraph: where the caret stands and how tall it is, the paragraph's part
// of the document's selection, and its pictures: hit tests by point and by
// position, resize mode and fitting them to the page.
//
// Nothing here is stored: the answers come from the lines of the last
// composition, the places recorded at the last drawing and the document's
// selection at the time of the call.

#include "textengine/paragraph/FTParagraph.h"

#include "platform/system/Errors.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/items/FTItemKind.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/view/FormattedText.h"

#include <cmath>

namespace {

// Answers questions about places by handing them on: findLine turns an offset and its bias into a
// line and an offset within it, and that line gives the x and the heights. Selection questions are
// settled either by comparing the paragraph's index with the document's range or by asking the
// items in turn. Picture hit tests compare a point with the coordinates of the last drawing.
// getInsertionPoint makes sure of the lines itself before it looks one up.
FTDocument& documentOf(const FTParagraph& paragraph)
{
    const std::shared_ptr<FTDocument> document = paragraph.getDoc();
    if (!document)
        throw NilObjectException("the paragraph has no document");
    // The handle taken here ends with the call, so the reference is good only while someone else
    // holds the document.
    return *document;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t roundToInt(double v) { return static_cast<int32_t>(std::lround(v)); }

} // namespace

// --- the caret ----------------------------------------------------------------------

FTLine& FTParagraph::requireLine(int32_t index) const
{
    const std::shared_ptr<FTLine> line = getLine(index);
    if (!line)
        throw OutOfBoundsException("no line " + std::to_string(index) + " in the paragraph");
    return *line;
}

int32_t FTParagraph::getInsertionLine(int32_t offset, bool bias, int32_t& offsetInLine) const
{
    int32_t line = 0;
    findLine(0, offset, bias, line, offsetInLine);
    return line;
}

int32_t FTParagraph::getCaretOffset(int32_t offset, bool bias) const
{
    int32_t line = 0;
    int32_t offsetInLine = 0;
    findLine(0, offset, bias, line, offsetInLine);
    // Adds no indent or alignment shift, unlike getInsertionPoint.
    return roundToInt(requireLine(line).getCaretX(offsetInLine, requireParentControl().getDisplayScale()));
}

int32_t FTParagraph::findOffsetInLine(int32_t line, int32_t x, double scale) const
{
    return requireLine(line).findOffset(x, scale);
}

// x is read as well as written: the alignment shift is added to the value passed in when the caret
// keeps it. The caller must set it beforehand.
void FTParagraph::getInsertionPoint(int32_t firstLine, const FTInsertionPoint& caret, double& x, double& y,
                                    double& ascent, double& descent)
{
    ensureLines();
    // Without lines x, y, ascent and descent stay as the caller passed them.
    if (lines().empty())
        return;
    FormattedText& view = requireParentControl();
    const double s = view.getDisplayScale();
    const FTInsertionOffset position = caret.getOffset();
    int32_t lineIndex = 0;
    int32_t offsetInLine = 0;
    findLine(firstLine, position.offset, position.bias, lineIndex, offsetInLine);
    FTLine& line = requireLine(lineIndex);

    // The bias chooses the side of a soft wrap: at the start of the later
    // line the caret keeps the x passed in; everywhere else it stands behind
    // the characters before it. A line shown in another order than its
    // text's has its start where its first character is shown.
    if (!caret.getBias() || offsetInLine != 0 || line.isReordered())
        x = line.getCaretX(offsetInLine, s);

    y = static_cast<double>(line.getYPos() - requireLine(firstLine).getYPos());
    const std::shared_ptr<FTDocument> document = getDoc();
    const std::shared_ptr<FTParagraph> first = document ? document->getParagraph(0) : nullptr;
    const std::shared_ptr<FTParagraph> current = caret.getCurrentParagraph();
    // The document's first paragraph gets no space before it. When either paragraph is missing the
    // space is added.
    if (!(first && current && current->getId() == first->getId()))
        y += getBeforeParagraphSpaceLength() * s;

    const double w = line.getShownWidth(s);
    // The caret needs the same shift as the line's text. 1 moves the first line by its indent, 2
    // centres, 3 aligns right, and other values shift nothing. For a wrap width of 400 at scale 1
    // and a shown width of 300, a later line moves by 50 when centred and by 100 when aligned
    // right.
    switch (getShownAlignment()) {
    case 1:
        if (lineIndex == 0)
            x += getFirstIndentWidth(s);
        break;
    case 2:
        if (lineIndex == 0)
            x += getFirstIndentWidth(s) + roundToInt((getFirstLineWidth(s) - w) / 2);
        else
            x += roundToInt((getWrapWidth() * s - w) / 2);
        break;
    case 3:
        x += roundToInt(getWrapWidth() * s) - w;
        break;
    default:
        break;
    }
    ascent = line.getOffsetAscent(offsetInLine, s);
    descent = line.getOffsetDecent(offsetInLine, s);
}

// For a selection from paragraph 3 to 7 this is true for 3 and 7, while hasSelection is true for
// all five. Without a document it answers false, where hasSelection raises an exception.
bool FTParagraph::holdsCaretOrSelectionEnd() const
{
    const std::shared_ptr<FTDocument> document = getDoc();
    if (!document)
        return false;
    if (const std::shared_ptr<FTInsertionPoint> caret = document->getInsertionPoint())
        if (caret->getOffset().paragraph == absoluteIndex)
            return true;
    if (!document->isSelected())
        return false;
    FTInsertionOffset start = FTInsertionOffset::unset();
    FTInsertionOffset end = FTInsertionOffset::unset();
    document->getSelectionRange(start, end);
    return start.paragraph == absoluteIndex || end.paragraph == absoluteIndex;
}

// --- the selection ------------------------------------------------------------------

bool FTParagraph::hasSelection() const
{
    FTDocument& document = documentOf(*this);
    if (!document.isSelected())
        return false;
    FTInsertionOffset start = FTInsertionOffset::unset();
    FTInsertionOffset end = FTInsertionOffset::unset();
    document.getSelectionRange(start, end);
    // Relies on the range coming with its start not after its end.
    return start.paragraph <= absoluteIndex && absoluteIndex <= end.paragraph;
}

int32_t FTParagraph::getSelectionStartOffset() const
{
    int32_t c = 0;
    for (const auto& item : items) {
        if (item->isSelected()) {
            int32_t first = 0;
            int32_t last = 0;
            item->getSelection(first, last);
            // An item counts its positions from 1, the result from 0. With items of 5 and 8
            // characters and the second selected from its position 3, this gives 5 + 3 - 1 = 7.
            // With nothing selected the loop ends and the length of all items is returned.
            return c + first - 1;
        }
        c += item->getLength();
    }
    return c;
}

int32_t FTParagraph::getSelectionEndOffset() const
{
    int32_t a = 0;
    // Walks from the back, adding up what lies after the selection. For items of 5 and 8 selected
    // up to position 6 of the second, 2 characters remain, and 13 - 2 gives 11. With nothing
    // selected every item's length is taken off, so the caller should ask for a selection first.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        FTObject& item = **it;
        if (item.isSelected()) {
            int32_t first = 0;
            int32_t last = 0;
            item.getSelection(first, last);
            a += item.getLength() - last;
            break;
        }
        a += item.getLength();
    }
    return getLength() - a;
}

bool FTParagraph::isAllSelected() const
{
    if (items.empty())
        return false;
    // Looks at the two ends alone, which is enough because the selection is one unbroken range.
    return items.front()->isFirstPositionSelected() && items.back()->isLastPositionSelected();
}

bool FTParagraph::isFirstPositionSelected() const
{
    // Items without length have no first position and are passed over; a paragraph made of nothing
    // else answers false.
    for (const auto& item : items)
        if (item->getLength() > 0)
            return item->isFirstPositionSelected();
    return false;
}

bool FTParagraph::isLastPositionSelected() const
{
    return !items.empty() && items.back()->isLastPositionSelected();
}

// --- pictures -----------------------------------------------------------------------

int32_t FTParagraph::findPictureItem(int32_t position) const
{
    // Items of any kind count, not just pictures. With items ending at 5 and 13, position 5 gives
    // 0, 6 gives 1, and 14 gives 2, the item count, which the caller must not use as an index.
    for (int32_t i = 0; i < getItemCount(); ++i)
        if (items[static_cast<size_t>(i)]->getEndPosition() >= position)
            return i;
    return getItemCount();
}

std::shared_ptr<FTPicture> FTParagraph::findPictureItem(int32_t x, int32_t y) const
{
    const FormattedText& view = requireParentControl();
    const double s = view.getDisplayScale();
    for (const auto& item : items) {
        auto picture = std::dynamic_pointer_cast<FTPicture>(item);
        if (!picture)
            continue;
        int32_t page = 0;
        int32_t px = 0;
        int32_t py = 0;
        picture->getLastDrawnCoordinates(page, px, py);
        // Outside page view the recorded place includes the scroll position, which has to come off
        // before it can be compared with a point in the view.
        if (!view.isPageViewMode()) {
            px -= view.xDisplayPosition;
            py -= view.yDisplayPosition;
        }
        const int32_t dx = x - px;
        // The recorded y is the picture's bottom edge. With py 300, a height of 100 and y 250, the
        // point lies 50 below the picture's top.
        const auto dy = static_cast<int32_t>(y - (py - picture->getHeight(s)));
        if (picture->isPointWithin(dx, dy))
            return picture;
    }
    return nullptr;
}

int32_t FTParagraph::findOffsetOfPicture(const FTPicture& picture) const
{
    for (const auto& item : items)
        if (item.get() == &picture)
            return item->getStartPosition();
    return -1;
}

bool FTParagraph::isOffsetPicture(int32_t position) const
{
    const int32_t index = findItem(position, false);
    if (index < 0 || index >= getItemCount())
        return false;
    return FTItemKind::isPicture(items[static_cast<size_t>(index)].get());
}

std::shared_ptr<FTPicture> FTParagraph::hasResizeModePicture() const
{
    for (const auto& item : items)
        if (auto picture = std::dynamic_pointer_cast<FTPicture>(item); picture && picture->isResizeMode())
            return picture;
    return nullptr;
}

void FTParagraph::deselectResizePictures()
{
    // Goes on after a match, so that no picture of the paragraph stays in resize mode.
    for (const auto& item : items)
        if (auto* picture = dynamic_cast<FTPicture*>(item.get()); picture && picture->isResizeMode())
            picture->setResizeMode(false);
}

void FTParagraph::checkPictureSizes()
{
    const FTDocument& document = documentOf(*this);
    // The limits are taken at scale 1, so the view's zoom has no influence on a picture's stored
    // size. Fractions of a pixel are dropped.
    const auto maxWidth = static_cast<int32_t>(FTUtilities::getScaledLength(document.getMarginWidth(), 1, 72));
    const auto maxHeight = static_cast<int32_t>(FTUtilities::getScaledLength(document.getMarginHeight(), 1, 72));
    for (int32_t i = 0; i < getItemCount(); ++i) {
        auto* picture = dynamic_cast<FTPicture*>(items[static_cast<size_t>(i)].get());
        if (!picture)
            continue;
        int32_t width = 0;
        int32_t height = 0;
        picture->getCurrentSize(width, height);
        // One side over its limit is enough: 500 by 300 against 468 by 648 is adjusted for its
        // width. Pictures that fit are not touched.
        if (width > maxWidth || height > maxHeight) {
            picture->checkDimensions(width, height, maxWidth, maxHeight, true);
            picture->setPictureSize(width, height);
        }
    }
}

bool FTParagraph::hasLineId(int32_t lineId) const
{
    // By index, each slice held: making the lines again may move the list.
    for (int32_t i = 0; i < getProxyItemCount(); ++i) {
        const std::shared_ptr<FTParagraphProxy> slice = proxies()[static_cast<size_t>(i)];
        const std::shared_ptr<FTLine> line = getLine(slice->getLineStart());
        if (line && line->getId() == lineId)
            return true;
    }
    return false;
}
