#pragma once
// Undoes the deletion of a selection: keeps the deleted range's XML and the
// attributes of its first and last paragraphs, taken before the deletion.

#include "textengine/core/FTRecords.h"
#include "textengine/undo/FTCUndoBase.h"

class FTCUndoManager;

class FTCUndoDelete : public FTCUndoBase {
public:
    FTCUndoDelete(FTCUndoManager& manager, const Text& name, const FTInsertionOffset& start,
                  const FTInsertionOffset& end, std::string xml);
    // Puts the range back and selects it.
    void undo() override;
    // Deletes the range again; the caret stands at its start.
    void redo() override;

private:
    FTUtilities::ParagraphAttributes firstPa;
    FTUtilities::ParagraphAttributes lastPa;
};
