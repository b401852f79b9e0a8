/*
 * Swaps the paragraphs of a range between two stored XML forms.
 */
#include "textengine/undo/FTCUndoContent.h"

#include "textengine/document/FTDocument.h"
#include "textengine/undo/FTCUndoManager.h"

FTCUndoContent::FTCUndoContent(FTCUndoManager& manager, const Text& name, const FTInsertionOffset& start,
                               const FTInsertionOffset& end, std::string beforeXml, std::string afterXml)
    : FTCUndoBase(manager.getControl(), manager.getDocument(), name), originalContent(std::move(beforeXml)),
      newContent(std::move(afterXml))
{
    startPosition = start.clone();
    endPosition = end.clone();
}

// Both directions use the same positions, so either form must hold as many paragraphs as
// startPosition.paragraph to endPosition.paragraph spans.
void FTCUndoContent::changeContent(const std::string& xml)
{ replaceRangeParagraphs(xml); }
