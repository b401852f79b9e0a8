/*
 * Takes back or repeats a page break in one of two ways. With XML from keepParagraphsBefore, undo
 * saves the two paragraphs the break left and swaps the earlier ones in, and redo swaps the saved
 * pair back. Otherwise undo joins the split paragraphs and reinserts the replaced selection, and
 * redo deletes that selection and inserts the break again.
 */
#include "textengine/undo/FTCUndoPageBreak.h"

#include "textengine/document/FTDocument.h"
#include "textengine/undo/FTCUndoManager.h"

FTCUndoPageBreak::FTCUndoPageBreak(FTCUndoManager& manager, const FTInsertionOffset& start,
                                   const FTInsertionOffset& end, std::string xml)
    : FTCUndoBase(manager.getControl(), manager.getDocument(), U"Page Break")
{
    startPosition = start.clone();
    if (end.isSet())
        endPosition = end.clone();
    content = std::move(xml);
}

void FTCUndoPageBreak::undo()
{
    const auto d = doc();
    if (!d || !startPosition.isSet())
        return;
    d->deselectAll();
    if (!paragraphsBefore.empty()) {
        // Read before the replacement removes them. A break in paragraph 4 left paragraphs 4 and
        // 5, so that pair is saved and then replaced.
        paragraphsAfter = d->getParagraphsXML(startPosition.paragraph, startPosition.paragraph + 1);
        replaceParagraphs(startPosition.paragraph, startPosition.paragraph + 1, paragraphsBefore);
        if (content.empty()) {
            d->setInsertionPoint(&startPosition, false);
        } else {
            FTInsertionOffset s = startPosition.clone();
            FTInsertionOffset e = endPosition.clone();
            d->selectSegment(s, e);
        }
        d->markAllPagesDirty();
        return;
    }
    // The join has to come first: the selection's XML belongs at startPosition in the rejoined
    // paragraph.
    d->combineParagraphs(startPosition.paragraph);
    d->setInsertionPoint(&startPosition, false);
    if (!content.empty()) {
        d->insertXml(content, true, false);
        FTInsertionOffset s = startPosition.clone();
        FTInsertionOffset e = endPosition.clone();
        d->selectSegment(s, e);
    }
    d->markAllPagesDirty();
}

void FTCUndoPageBreak::redo()
{
    const auto d = doc();
    if (!d || !startPosition.isSet())
        return;
    d->deselectAll();
    if (!paragraphsAfter.empty()) {
        const int32_t first = startPosition.paragraph;
        // Undo put back the paragraphs from start to end, so a selection from 4 to 6 has three
        // replaced by the saved two; with no selection, paragraph 4 alone is replaced.
        replaceParagraphs(first, endPosition.isSet() ? endPosition.paragraph : first, paragraphsAfter);
        if (const auto added = d->getParagraph(first + 1))
            d->setInsertionPoint(added, 0, false);
        d->markAllPagesDirty();
        return;
    }
    if (!content.empty()) {
        FTInsertionOffset s = startPosition.clone();
        FTInsertionOffset e = endPosition.clone();
        d->selectSegment(s, e);
        d->deleteSelected();
    }
    d->setInsertionPoint(&startPosition, false);
    d->insertPageBreak(startPosition);
    d->markAllPagesDirty();
}
