// An item's share of the document's selection, and the places where the item
// was last drawn. Nothing is stored between questions: every answer is worked
// out afresh from the document's current selection.

#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/items/FTObject.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

namespace {

// The selection's ends and the item's paragraph index; false when the item
// has no paragraph or its view no document.
bool readSelection(const FTObject& item, FTInsertionOffset& start, FTInsertionOffset& end, int32_t& paragraphIndex,
                   std::shared_ptr<FTParagraph>& paragraph)
{
    const FormattedText* view = item.getParentControl();
    const std::shared_ptr<FTDocument> document = view ? view->getDoc() : nullptr;
    paragraph = item.getParagraph();
    // Also false when nothing is selected. The two ends then keep the caller's values, though the
    // paragraph may already be filled in.
    if (!document || !paragraph || !document->isSelected())
        return false;
    document->getSelectionRange(start, end);
    paragraphIndex = paragraph->getAbsoluteIndex();
    return true;
}

} // namespace

// Translates the selection into positions within the item, counted from 1; -1 and -1 mean no
// share. The results are not cut to the item: for an item at 4 to 8 and selection offsets 5 to 20
// in one paragraph, start is 3 and end is 17.
void FTObject::getSelection(int32_t& start, int32_t& end)
{
    start = -1;
    end = -1;
    emptySelect = false;

    // Placeholders without a document; readSelection fills them before they are read.
    FTInsertionOffset selStart{std::shared_ptr<FTDocument>()};
    FTInsertionOffset selEnd{std::shared_ptr<FTDocument>()};
    int32_t p = 0;
    std::shared_ptr<FTParagraph> paragraph;
    if (!readSelection(*this, selStart, selEnd, p, paragraph))
        return;
    // Offsets lie between characters while positions number the characters from 1, hence the + 1
    // at the start only: offsets 2 to 5 cover characters 3, 4 and 5.
    const int32_t a = selStart.offset + 1;  // first selected paragraph position
    const int32_t b = selEnd.offset;        // last selected paragraph position
    const int32_t s = startPosition;
    const int32_t e = endPosition;

    if (p < selStart.paragraph || p > selEnd.paragraph)
        return;
    // An empty paragraph has no positions to report, so the flag alone tells that the selection
    // takes it in.
    if (paragraph->getLength() == 0) {
        emptySelect = true;
        return;
    }
    if (selStart.paragraph < p && p < selEnd.paragraph) {
        start = 1;
        end = getLength();
    } else if (selStart.paragraph == selEnd.paragraph) {
        // Three ways to touch: the item lies within the selection, or the selection's first or
        // last position lies within the item. Item 4 to 8 with a = 6 and b = 7 gives 3 to 4.
        if ((s >= a && e <= b) || (s <= a && a <= e) || (s <= b && b <= e)) {
            start = a - s + 1;
            end = b - s + 1;
        }
    } else if (p == selStart.paragraph) {
        // The selection runs on into a later paragraph, so it reaches the item's last position.
        start = a - s + 1;
        end = getLength();
    } else {
        // The selection comes from an earlier paragraph, so it starts at the item's first
        // position: s = 4 and b = 6 give 1 to 3.
        start = 1;
        end = b - s + 1;
    }
}

bool FTObject::isSelected() const
{
    FTInsertionOffset selStart{std::shared_ptr<FTDocument>()};
    FTInsertionOffset selEnd{std::shared_ptr<FTDocument>()};
    int32_t p = 0;
    std::shared_ptr<FTParagraph> paragraph;
    if (!readSelection(*this, selStart, selEnd, p, paragraph))
        return false;
    // The comparison ignores the bias, so two ends on either side of one soft wrap still count as
    // an empty selection.
    if (selStart.operator_compare(&selEnd) == 0)
        return false;
    const int32_t a = selStart.offset + 1;
    const int32_t b = selEnd.offset;
    const int32_t s = startPosition;
    const int32_t e = endPosition;

    if (p < selStart.paragraph || p > selEnd.paragraph)
        return false;
    if (selStart.paragraph < p && p < selEnd.paragraph)
        return true;
    if (selStart.paragraph == selEnd.paragraph)
        return (a < s && e < b) || (s <= a && a <= e) || (s <= b && b <= e);
    if (p == selStart.paragraph)
        return getLength() == 0 || a <= e;
    return getLength() == 0 || s <= b;
}

// Asking also rewrites emptySelect through getSelection, so this query cannot be const.
bool FTObject::isFirstPositionSelected()
{
    int32_t start = 0;
    int32_t end = 0;
    getSelection(start, end);
    return start == 1;
}

bool FTObject::isLastPositionSelected()
{
    int32_t start = 0;
    int32_t end = 0;
    getSelection(start, end);
    // Uses >= because the end may lie beyond the item when the selection runs past it.
    return end >= getLength();
}

const FTObject::DrawnPlace& FTObject::drawnPlace() const
{
    // One shared default record answers for items not yet drawn, so reading allocates nothing.
    // Writers go through drawnPlaceToWrite, which gives the item its own record on first use.
    static const DrawnPlace never;
    return drawn ? *drawn : never;
}

FTObject::DrawnPlace& FTObject::drawnPlaceToWrite()
{
    if (!drawn)
        drawn = std::make_unique<DrawnPlace>();
    return *drawn;
}

void FTObject::saveSelectDimensions(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The selection box and the last drawn place share one record; storing either leaves the other
    // as it was.
    DrawnPlace& place = drawnPlaceToWrite();
    place.selectX = x;
    place.selectY = y;
    place.selectWidth = width;
    place.selectHeight = height;
}

void FTObject::getSelectionDimensions(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const
{
    const DrawnPlace& place = drawnPlace();
    x = place.selectX;
    y = place.selectY;
    width = place.selectWidth;
    height = place.selectHeight;
}

void FTObject::setLastDrawnCoordinates(int32_t page, int32_t x, int32_t y)
{
    DrawnPlace& place = drawnPlaceToWrite();
    place.lastDrawnPage = page;
    place.lastDrawnX = x;
    place.lastDrawnY = y;
}

void FTObject::getLastDrawnCoordinates(int32_t& page, int32_t& x, int32_t& y) const
{
    const DrawnPlace& place = drawnPlace();
    page = place.lastDrawnPage;
    x = place.lastDrawnX;
    y = place.lastDrawnY;
}
