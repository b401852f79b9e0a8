/*
 * Puts a deleted range back from its XML, and deletes it again on redo. The constructor copies the
 * attributes of the range's first and last paragraphs, so it has to run while the range still
 * stands in the document.
 */
#include "textengine/undo/FTCUndoDelete.h"

#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"

FTCUndoDelete::FTCUndoDelete(FTCUndoManager& manager, const Text& name, const FTInsertionOffset& start,
                             const FTInsertionOffset& end, std::string xml)
    : FTCUndoBase(manager.getControl(), manager.getDocument(), name)
{
    startPosition = start.clone();
    endPosition = end.clone();
    content = std::move(xml);
    if (const auto d = doc()) {
        if (const auto p = d->getParagraph(start.paragraph))
            firstPa = p->getParagraphAttributes();
        if (const auto p = d->getParagraph(end.paragraph))
            lastPa = p->getParagraphAttributes();
    }
}

void FTCUndoDelete::undo()
{
    const auto d = doc();
    if (!d)
        return;
    d->deselectAll();
    d->setInsertionPoint(&startPosition, false);
    d->insertXml(content, false, false);
    FTInsertionOffset s = startPosition.clone();
    FTInsertionOffset e = endPosition.clone();
    d->selectSegment(s, e);
    // The insertion was told to leave paragraph attributes out, so they are set here. This has to
    // follow it: a last paragraph that the deletion joined to the first exists again only now.
    // Within a single paragraph both lookups find the same one.
    if (const auto p = d->getParagraph(startPosition.paragraph))
        p->setParagraphAttributes(firstPa);
    if (const auto p = d->getParagraph(endPosition.paragraph))
        p->setParagraphAttributes(lastPa);
    d->markAllParagraphsDirty();
}

void FTCUndoDelete::redo()
{
    const auto d = doc();
    if (!d)
        return;
    FTInsertionOffset s = startPosition.clone();
    FTInsertionOffset e = endPosition.clone();
    d->selectSegment(s, e);
    d->deleteSelected();
}
