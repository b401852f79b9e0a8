#include "textengine/undo/FTCUndoParagraph.h"

#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"

FTCUndoParagraph::FTCUndoParagraph(FTCUndoManager& manager, const Text& name, const FTInsertionOffset& start,
                                   const FTInsertionOffset& end)
    : FTCUndoBase(manager.getControl(), manager.getDocument(), name)
{
    startPosition = start.clone();
    startPosition.offset = 0;
    endPosition = end.clone();
    const auto d = doc();
    if (!d)
        return;
    if (const auto p = d->getParagraph(endPosition.paragraph))
        endPosition.offset = p->getLength();
    // Whole paragraphs, an empty one included (the XML of its empty range
    // would hold no paragraph, and its attributes would never come back).
    originalContent = newContent = d->getParagraphsXML(startPosition.paragraph, endPosition.paragraph);
}

void FTCUndoParagraph::setNewContent()
{
    if (const auto d = doc())
        newContent = d->getParagraphsXML(startPosition.paragraph, endPosition.paragraph);
}

void FTCUndoParagraph::changeContent(const std::string& xml)
{ replaceRangeParagraphs(xml); }
