/*
 * Takes back or repeats an insertion in one of two ways. With paragraphsBefore filled and both
 * offsets set, undo saves the paragraphs it finds and swaps the old ones in, and redo swaps the
 * saved ones back. Otherwise undo deletes the inserted range and reinserts the replaced selection,
 * and redo deletes the selection and inserts newContent. The old text runs from startPosition to
 * endPosition, the new text from startPosition to newOffset.
 */
#include "textengine/undo/FTCUndoPaste.h"

#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"

FTCUndoPaste::FTCUndoPaste(const Text& name, FTCUndoManager& manager, const FTInsertionOffset& start,
                           const FTInsertionOffset& end, const FTInsertionOffset& newOffset, std::string selectedXml,
                           std::string newXml, const FTUtilities::ParagraphAttributes& firstPa)
    : FTCUndoBase(manager.getControl(), manager.getDocument(), name), firstPa(firstPa),
      newContent(std::move(newXml)), newOffset(newOffset.clone()), selectedContent(std::move(selectedXml))
{
    if (start.isSet())
        startPosition = start.clone();
    if (end.isSet())
        endPosition = end.clone();
}

void FTCUndoPaste::undo()
{
    const auto d = doc();
    if (!d)
        return;
    if (startPosition.isSet() && endPosition.isSet() && !paragraphsBefore.empty()) {
        // Saved before the swap removes them. With start in paragraph 2, end in 3 and newOffset in
        // 5, undo replaces 2 to 5 with the old 2 to 3, and redo replaces 2 to 3 with the saved 2
        // to 5.
        paragraphsAfter = d->getParagraphsXML(startPosition.paragraph, newOffset.paragraph);
        replaceParagraphs(startPosition.paragraph, newOffset.paragraph, paragraphsBefore);
        if (!selectedContent.empty()) {
            FTInsertionOffset s = startPosition.clone();
            FTInsertionOffset e = endPosition.clone();
            d->selectSegment(s, e);
        } else {
            d->setInsertionPoint(&startPosition, false);
        }
        return;
    }
    if (startPosition.isSet() && endPosition.isSet()) {
        FTInsertionOffset s = startPosition.clone();
        FTInsertionOffset e = newOffset.clone();
        d->selectSegment(s, e);
        d->deleteSelected();
        if (const auto p = d->getInsertionPoint()->getCurrentParagraph()) {
            // The delete takes out the inserted range; the attributes of the paragraph left at the
            // caret are put back separately.
            p->setParagraphAttributes(firstPa);
            p->removeEmptyStyleRuns();
        }
    }
    d->deselectAll();
    if (!selectedContent.empty()) {
        d->insertXml(selectedContent, true, true);
        FTInsertionOffset s = startPosition.clone();
        FTInsertionOffset e = endPosition.clone();
        d->selectSegment(s, e);
    }
}

void FTCUndoPaste::redo()
{
    const auto d = doc();
    if (!d)
        return;
    d->deselectAll();
    // Filled only by an undo that swapped whole paragraphs, so redo goes the same way as that
    // undo.
    if (!paragraphsAfter.empty()) {
        replaceParagraphs(startPosition.paragraph, endPosition.paragraph, paragraphsAfter);
        FTInsertionOffset s = startPosition.clone();
        FTInsertionOffset e = newOffset.clone();
        d->selectSegment(s, e);
        return;
    }
    if (!selectedContent.empty()) {
        FTInsertionOffset s = startPosition.clone();
        FTInsertionOffset e = endPosition.clone();
        d->selectSegment(s, e);
        d->deleteSelected();
    }
    d->setInsertionPoint(&startPosition, false);
    d->insertXml(newContent, true, false);
    FTInsertionOffset s = startPosition.clone();
    FTInsertionOffset e = newOffset.clone();
    d->selectSegment(s, e);
}
