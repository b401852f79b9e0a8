#pragma once
// Undoes content a drop inserted at the drop position: the inserted range
// and its XML.

#include "textengine/undo/FTCUndoBase.h"

class FTCUndoManager;

class FTCUndoDrop : public FTCUndoBase {
public:
    FTCUndoDrop(FTCUndoManager& manager, const FTInsertionOffset& start, const FTInsertionOffset& end,
                std::string content, const FTInsertionOffset& selectionStart, const FTInsertionOffset& selectionEnd);
    void undo() override;
    void redo() override;

private:
    FTInsertionOffset selectEnd;
    FTInsertionOffset selectStart;
};
