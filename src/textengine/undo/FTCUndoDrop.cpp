/*
 * Takes dropped content out again by selecting the recorded range and deleting it, and redoes the
 * drop by inserting the kept XML at the start of that range.
 */
#include "textengine/undo/FTCUndoDrop.h"

#include "textengine/document/FTDocument.h"
#include "textengine/undo/FTCUndoManager.h"

FTCUndoDrop::FTCUndoDrop(FTCUndoManager& manager, const FTInsertionOffset& start, const FTInsertionOffset& end,
                         std::string xml, const FTInsertionOffset& selectionStart,
                         const FTInsertionOffset& selectionEnd)
    : FTCUndoBase(manager.getControl(), manager.getDocument(), U"Drop"), selectEnd(selectionEnd.clone()),
      selectStart(selectionStart.clone())
{
    startPosition = start.clone();
    endPosition = end.clone();
    content = std::move(xml);
}

void FTCUndoDrop::undo()
{
    const auto d = doc();
    if (!d)
        return;
    // selectSegment gets copies, so the recorded range stays as it was for another undo after a
    // redo.
    FTInsertionOffset s = startPosition.clone();
    FTInsertionOffset e = endPosition.clone();
    d->selectSegment(s, e);
    d->deleteSelected();
}

void FTCUndoDrop::redo()
{
    const auto d = doc();
    if (!d)
        return;
    d->deselectAll();
    d->setInsertionPoint(&startPosition, false);
    d->insertXml(content, false, false);
}
