/*
 * Takes back a move by deleting the content at its new place and inserting the saved XML at the
 * old one; redo does the reverse. Undo has to run first, because it finds endPosition, the end of
 * the content at its old place, and redo returns early while that is unset. In both directions the
 * delete comes before the insert, since each place's offsets count in a document that holds the
 * content only once.
 */
#include "textengine/undo/FTCUndoMove.h"

#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"

FTCUndoMove::FTCUndoMove(FTCUndoManager& manager, const FTInsertionOffset& oldStart, const FTInsertionOffset& newStart,
                         const FTInsertionOffset& newEnd, std::string xml,
                         const FTUtilities::ParagraphAttributes& firstPa,
                         const FTUtilities::ParagraphAttributes& lastPa)
    : FTCUndoBase(manager.getControl(), manager.getDocument(), U"Move"), firstPa(firstPa), lastPa(lastPa),
      selectEnd(newEnd.clone()), selectStart(newStart.clone())
{
    startPosition = oldStart.clone();
    content = std::move(xml);
    // The move has already happened, so these are the attributes at the new place; firstPa and
    // lastPa belong to the old one.
    if (const auto d = doc()) {
        if (const auto p = d->getParagraph(newStart.paragraph))
            selectStartPa = p->getParagraphAttributes();
        if (const auto p = d->getParagraph(newEnd.paragraph))
            selectEndPa = p->getParagraphAttributes();
    }
}

void FTCUndoMove::setAttributes(int32_t paragraph, const FTUtilities::ParagraphAttributes& pa)
{
    if (const auto d = doc())
        if (const auto p = d->getParagraph(paragraph))
            p->setParagraphAttributes(pa);
}

void FTCUndoMove::undo()
{
    const auto d = doc();
    if (!d)
        return;
    d->deselectAll();
    // Set before the delete, while the indexes still name the paragraphs at the new place.
    setAttributes(selectStart.paragraph, selectStartPa);
    setAttributes(selectEnd.paragraph, selectEndPa);
    FTInsertionOffset s = selectStart.clone();
    FTInsertionOffset e = selectEnd.clone();
    d->selectSegment(s, e);
    d->deleteSelected();
    d->markDirtyParagraphsForSpellCheck();
    d->compose();
    d->setInsertionPoint(&startPosition, false);
    d->insertXml(content, true, false);
    // The caret after the insert is taken as the end of the restored content; redo deletes from
    // startPosition up to it.
    endPosition = d->getInsertionOffset();
    s = startPosition.clone();
    e = endPosition.clone();
    d->selectSegment(s, e);
    setAttributes(startPosition.paragraph, firstPa);
    setAttributes(endPosition.paragraph, lastPa);
}

void FTCUndoMove::redo()
{
    const auto d = doc();
    if (!d || !endPosition.isSet())
        return;
    d->deselectAll();
    FTInsertionOffset s = startPosition.clone();
    FTInsertionOffset e = endPosition.clone();
    d->selectSegment(s, e);
    d->deleteSelected();
    d->markDirtyParagraphsForSpellCheck();
    d->compose();
    // selectStart was recorded with the content gone from its old place, so it fits only after the
    // delete above.
    d->setInsertionPoint(&selectStart, false);
    d->insertXml(content, false, false);
    s = selectStart.clone();
    e = d->getInsertionOffset();
    d->selectSegment(s, e);
    setAttributes(selectStart.paragraph, selectStartPa);
    setAttributes(selectEnd.paragraph, selectEndPa);
}
