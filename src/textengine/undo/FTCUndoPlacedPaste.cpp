/*
 * Lets the paste step change the text, then puts a stored caret and selection in place of those
 * that step left. The base call has to come first in both directions, because each stored place
 * counts in the document as it stands after that change.
 */
#include "textengine/undo/FTCUndoPlacedPaste.h"

#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>

namespace {

// The place inside the document as it is: an index or offset beyond it is
// pulled back to its last paragraph or that paragraph's end.
FTInsertionOffset within(FTDocument& doc, const FTInsertionOffset& place)
{
    FTInsertionOffset p = place.clone();
    const int32_t count = doc.getParagraphCount();
    // std::clamp needs a lower bound no greater than the upper one. With no paragraphs count - 1
    // is -1, so the inner max raises the bound to 0.
    p.paragraph = std::clamp(p.paragraph, 0, std::max(0, count - 1));
    const std::shared_ptr<FTParagraph> paragraph = doc.getParagraph(p.paragraph);
    // Measured against the paragraph chosen above: offset 12 in a paragraph of length 7 becomes 7,
    // and a paragraph that can't be found gives 0.
    p.offset = std::clamp(p.offset, 0, paragraph ? paragraph->getLength() : 0);
    return p;
}

} // namespace

FTCUndoPlacedPaste::FTCUndoPlacedPaste(const Text& name, FTCUndoManager& manager, const FTInsertionOffset& start,
                                       const FTInsertionOffset& end, const FTInsertionOffset& newOffset,
                                       std::string selectedXml, std::string newXml,
                                       const FTUtilities::ParagraphAttributes& firstPa, const Place& afterUndo,
                                       const Place& afterRedo)
    : FTCUndoPaste(name, manager, start, end, newOffset, std::move(selectedXml), std::move(newXml), firstPa),
      afterUndo{afterUndo.start.clone(), afterUndo.end.clone()},
      afterRedo{afterRedo.start.clone(), afterRedo.end.clone()}
{
}

void FTCUndoPlacedPaste::undo()
{
    FTCUndoPaste::undo();
    place(afterUndo);
}

void FTCUndoPlacedPaste::redo()
{
    FTCUndoPaste::redo();
    place(afterRedo);
}

void FTCUndoPlacedPaste::place(const Place& where)
{
    const auto d = doc();
    if (!d || d->getParagraphCount() == 0)
        return;
    d->deselectAll();
    FTInsertionOffset start = within(*d, where.start);
    FTInsertionOffset end = within(*d, where.end);
    // Compared after the clamping, which can bring two different places together; then only the
    // caret is set.
    if (start.operator_compare(&end) != 0)
        d->selectSegment(start, end);
    // Set after the selection, so that the caret ends on start even where start lies behind end.
    d->setInsertionPoint(&start, true);
    d->setAnchor();
    // Shown once the manager has refreshed the view.
    if (view)
        view->scrollToCaretAtNextUpdate();
}
