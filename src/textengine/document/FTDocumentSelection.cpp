// Document: the selection as editing uses it: making and dropping it, the
// copies of a range, and deleting a range or the selection.

#include "textengine/document/FTDocument.h"

#include "platform/system/Errors.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/document/FTSegment.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <iterator>

// Negative numbers are raised to 0, but nothing is capped at the upper end. The document must
// already be held by a shared_ptr, or shared_from_this throws.
FTInsertionOffset FTDocument::newInsertionOffset(int32_t paragraph, int32_t offset)
{
    return FTInsertionOffset(std::static_pointer_cast<FTDocument>(shared_from_this()), std::max(paragraph, 0),
                             std::max(offset, 0), false);
}

// --- making and dropping the selection ---------------------------------------------

void FTDocument::setSelectionRange()
{
    selectStart.clear();
    selectEnd.clear();
    // The event goes out after both ends are cleared, so a handler that asks for the selection
    // meets the new state.
    if (FormattedText* view = getParentControl())
        view->callSelectionChangedEvent();
}

// A missing, unset or reversed range drops the current selection instead of being ignored, and the
// event is still sent. Equal ends are accepted.
void FTDocument::setSelectionRange(const FTInsertionOffset* start, const FTInsertionOffset* end)
{
    // An unset end would be stored as (0, 0) by its clone.
    if (!start || !end || !start->isSet() || !end->isSet() || start->operator_compare(end) > 0) {
        setSelectionRange();
        return;
    }
    // The ends are stored as clones, and the biases are adjusted on these, so the caller's
    // positions stay unchanged.
    selectStart = start->clone();
    selectEnd = end->clone();
    FTInsertionOffset::setRelativeEndBias(selectStart, selectEnd);
    if (FormattedText* view = getParentControl())
        view->callSelectionChangedEvent();
}

void FTDocument::deselectAll()
{
    if (!isSelected())
        return;
    // The caret is copied before the selection goes and put back afterwards, so dropping a
    // selection does not move it.
    const FTInsertionOffset caret = getInsertionOffset();
    setSelectionRange();
    setInsertionPoint(&caret, false);
}

void FTDocument::selectSegment(FTInsertionOffset& start, FTInsertionOffset& end)
{
    if (selectionsInhibited())
        return;
    if (!start.isSet() || !end.isSet())
        return;
    // The ends may come in either order. Just the pointers are swapped, so with start (2, 5) and
    // end (1, 3) the caller's variables keep their places, but the biases set below are written
    // into them. updateSelectionAndAnchor relies on that.
    FTInsertionOffset* first = &start;
    FTInsertionOffset* last = &end;
    if (first->operator_compare(last) > 0)
        std::swap(first, last);
    FTInsertionOffset::setRelativeEndBias(*first, *last);
    // Replacing a selection thus sends the changed event twice when there is a view: once for the
    // drop and once for the new range.
    if (isSelected())
        deselectAll();
    setSelectionRange(first, last);
    if (const auto caret = getInsertionPoint())
        caret->setCaretState(false);
}

void FTDocument::selectSegment(int32_t startParagraph, int32_t startOffset, int32_t endParagraph, int32_t endOffset)
{
    FTInsertionOffset start = newInsertionOffset(startParagraph, startOffset);
    FTInsertionOffset end = newInsertionOffset(endParagraph, endOffset);
    selectSegment(start, end);
}

// --- copies of a range -----------------------------------------------------------

FTSegment FTDocument::getSegment(const FTInsertionOffset& start, const FTInsertionOffset& end)
{
    FTSegment segment;
    // Equal ends give an empty segment, as do unset or reversed ones.
    if (!start.isSet() || !end.isSet() || start.operator_compare(&end) >= 0)
        return segment;
    const std::shared_ptr<FTParagraph> first = getParagraph(start.paragraph);
    const std::shared_ptr<FTParagraph> last = getParagraph(end.paragraph);
    if (!first || !last)
        return segment;
    if (first == last) {
        // Offsets name the places between characters, while characters are counted from 1. A range
        // from 2 to 5 therefore covers characters 3 to 5.
        segment.addParagraph(first, start.offset + 1, end.offset);
        return segment;
    }
    segment.addParagraph(first, start.offset + 1, first->getLength());
    for (int32_t i = first->getAbsoluteIndex() + 1; i < getParagraphCount(); ++i) {
        const std::shared_ptr<FTParagraph> p = getParagraph(i);
        if (p == last)
            break;
        segment.addParagraph(p);
    }
    // An end at offset 0 gives the range 1 to 0, which holds no character of the last paragraph.
    segment.addParagraph(last, 1, end.offset);
    return segment;
}

// --- deleting ----------------------------------------------------------------------

void FTDocument::deleteSegment(const FTInsertionOffset& start, const FTInsertionOffset& end)
{
    // A reversed range would walk back from the end past the start and
    // remove every paragraph before it.
    if (!start.isSet() || !end.isSet() || start.operator_compare(&end) > 0)
        return;
    const std::shared_ptr<FTParagraph> first = getParagraph(start.paragraph);
    const std::shared_ptr<FTParagraph> last = getParagraph(end.paragraph);
    if (!first || !last)
        return;
    if (first == last) {
        first->deleteSegment(start.offset + 1, end.offset);
    } else {
        // The paragraphs between go first, from the back, so that the
        // indexes still to be visited stay where they are.
        for (int32_t i = last->getAbsoluteIndex() - 1; i >= 0; --i) {
            if (getParagraph(i) == first)
                break;
            removeParagraph(i);
        }
        // What remains of both paragraphs is joined in the first. With "abcd" cut from offset 2
        // and "wxyz" cut up to offset 1, "ab" and "xyz" are left and become "abxyz"; then the last
        // paragraph is removed.
        first->deleteSegment(start.offset + 1, first->getLength());
        last->deleteSegment(1, end.offset);
        if (last->getLength() > 0)
            first->addParagraph(*last);
        // Searched by object, because the removals above may have moved the paragraph away from
        // the index it had. The indexes are renumbered after this last removal, from the first
        // paragraph on, as nothing before it changed.
        const auto at = std::find(paragraphs.begin(), paragraphs.end(), last);
        if (at != paragraphs.end())
            removeParagraph(static_cast<int32_t>(std::distance(paragraphs.begin(), at)));
        updateParagraphIndexes(first->getAbsoluteIndex());
    }
    first->makeDirty();
    first->optimizeParagraph();
    // Comes after all removals and the join, so that the chosen picture is looked for in the
    // paragraphs as they now stand.
    leaveResizeModeIfPictureGone();
    // The paragraphs behind the start moved up: the dirty set follows their
    // own marks again, and every page is laid out anew.
    scanForDirtyParagraphs();
    markAllPagesDirty();
}

void FTDocument::deleteSelected()
{
    if (!isSelected())
        return;
    FTInsertionOffset start = FTInsertionOffset::unset();
    FTInsertionOffset end = FTInsertionOffset::unset();
    getSelectionRange(start, end);
    // The caret goes to the start, since the text is removed behind it and the end's paragraph may
    // not survive. A start beyond the paragraph's length is pulled back by one: offset 5 in a
    // paragraph of length 4 becomes 4.
    FTInsertionOffset caret = start.clone();
    if (const auto p = getParagraph(start.paragraph); p && caret.offset > p->getLength())
        caret.offset = std::max(caret.offset - 1, 0);
    deleteSegment(start, end);
    deselectAll();
    setResizePicture();
    // Set after deselectAll, which places the caret itself and would otherwise have the last word.
    setInsertionPoint(&caret, false);
    compose();
    markAllPagesDirty();
}

// --- selection state -------------------------------------------------------------

bool FTDocument::selectionsInhibited() const
{
    const FormattedText* view = getParentControl();
    return view && view->InhibitSelections;
}

int32_t FTDocument::getSelectionLength() const
{
    if (!isSelected())
        return 0;
    FTInsertionOffset start = FTInsertionOffset::unset();
    FTInsertionOffset end = FTInsertionOffset::unset();
    getSelectionRange(start, end);
    if (start.operator_compare(&end) == 0)
        // A selected empty paragraph counts one.
        return start.bias && !end.bias ? 1 : 0;
    int32_t length = end.operator_subtract(start);
    // An end in an empty paragraph adds one, as that paragraph has no character of its own to
    // count.
    if (end.isEndOfParagraph()) {
        if (const auto p = getParagraph(end.paragraph); p && p->getLength() == 0)
            ++length;
    }
    return length;
}

bool FTDocument::isPositionSelected(const FTInsertionOffset& position) const
{
    if (!isSelected() || !position.isSet())
        return false;
    FTInsertionOffset start = FTInsertionOffset::unset();
    FTInsertionOffset end = FTInsertionOffset::unset();
    getSelectionRange(start, end);
    // Both ends belong to the range: for a selection from 2 to 5 the places 2, 3, 4 and 5 all
    // answer true, although it holds three characters.
    return position.operator_compare(&start) >= 0 && position.operator_compare(&end) <= 0;
}

void FTDocument::setAnchor()
{
    if (!isSelected()) {
        anchor = AnchorNone;
        return;
    }
    FTInsertionOffset start = FTInsertionOffset::unset();
    FTInsertionOffset end = FTInsertionOffset::unset();
    getSelectionRange(start, end);
    const FTInsertionOffset caret = getInsertionOffset();
    // The anchor value names the end that moves when the selection is extended, not the one that
    // is held: AnchorLeft moves the start, AnchorRight the end. A caret at or before the start
    // therefore gives AnchorLeft, and one elsewhere gives AnchorRight.
    anchor = caret.operator_compare(&start) <= 0 ? AnchorLeft : AnchorRight;
}

void FTDocument::selectAll()
{
    // Without paragraphs the last index below would be -1, so there is nothing to select.
    if (selectionsInhibited() || getParagraphCount() == 0)
        return;
    setResizePicture();
    const int32_t last = getParagraphCount() - 1;
    setSelectionRange(0, 0, last, getParagraph(last)->getLength());
    // As in every desktop text field the caret stands at the end and the
    // start is held: a Shift key after Select All moves the end.
    FTInsertionOffset end = FTInsertionOffset::unset();
    FTInsertionOffset start = FTInsertionOffset::unset();
    getSelectionRange(start, end);
    if (end.isSet() && getInsertionPoint())
        setInsertionPoint(&end, true);
    anchor = AnchorRight;
    if (const auto caret = getInsertionPoint())
        caret->setCaretState(false);
}

void FTDocument::reselect()
{
    if (!isSelected())
        return;
    FTInsertionOffset start = FTInsertionOffset::unset();
    FTInsertionOffset end = FTInsertionOffset::unset();
    getSelectionRange(start, end);
    // Sends the present range through selectSegment once more, which adjusts the biases, sends the
    // events and sets the caret state again. If selections are inhibited, the range stays
    // untouched.
    selectSegment(start, end);
}

void FTDocument::getSelectedParagraphIndexes(int32_t& first, int32_t& last)
{
    if (isSelected()) {
        FTInsertionOffset start = FTInsertionOffset::unset();
        FTInsertionOffset end = FTInsertionOffset::unset();
        getSelectionRange(start, end);
        first = start.paragraph;
        // The end's paragraph counts even when the end stands at its offset 0. Without a selection
        // both results are the caret's paragraph.
        last = end.paragraph;
        return;
    }
    first = last = getInsertionOffset().paragraph;
}

std::vector<std::shared_ptr<FTParagraph>> FTDocument::getSelectedParagraphs()
{
    std::vector<std::shared_ptr<FTParagraph>> selected;
    const auto caret = getInsertionPoint();
    if (isSelected()) {
        for (const auto& paragraph : paragraphs) {
            // The selected paragraphs follow one another, so the first unselected one behind them
            // ends the walk.
            if (paragraph->hasSelection())
                selected.push_back(paragraph);
            else if (!selected.empty())
                break;
        }
    }
    // The caret's paragraph stands in when there is no selection, and also when no paragraph
    // reports a part of it. Without a caret the result can be empty.
    if (selected.empty() && caret) {
        if (auto paragraph = caret->getCurrentParagraph())
            selected.push_back(std::move(paragraph));
    }
    return selected;
}

void FTDocument::updateSelectionAndAnchor(bool keep, FTInsertionOffset& start, FTInsertionOffset& end)
{
    deselectAll();
    // Without keep the selection stays dropped and the caret remains where the caller put it, as
    // deselectAll restores its place. The steps that shrink a selection to nothing set the caret
    // before they return false.
    if (!keep) {
        anchor = AnchorNone;
        return;
    }
    selectSegment(start, end);
    // selectSegment gave both positions their normalised biases, which the
    // caret takes with the end it goes to.
    setInsertionPoint(anchor == AnchorRight ? &end : &start, false);
}
