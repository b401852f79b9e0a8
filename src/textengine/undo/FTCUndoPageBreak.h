#pragma once
// Undoes a page break, which may have replaced a selection (its XML is kept;
// the end is unset when nothing was selected).

#include "textengine/undo/FTCUndoBase.h"

class FTCUndoManager;

class FTCUndoPageBreak : public FTCUndoBase {
public:
    FTCUndoPageBreak(FTCUndoManager& manager, const FTInsertionOffset& start, const FTInsertionOffset& end,
                     std::string xml);
    void undo() override;
    void redo() override;
};
