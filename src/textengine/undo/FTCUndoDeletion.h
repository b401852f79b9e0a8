#pragma once
// Undoes a run of Backspace presses (FTCUndoBackspace) or of forward-delete
// presses (FTCUndoForwardDelete): the removed items in the order they went
// (copies of characters, tabs and pictures, or the break paragraph that kept
// a joined paragraph's mark and attributes), and the caret after the latest
// key. Both redo by deleting forward from that caret.

#include "textengine/undo/FTCUndoBase.h"

#include <vector>

class FTBase;
class FTCUndoManager;

class FTCUndoDeletion : public FTCUndoBase {
public:
    FTCUndoDeletion(FTCUndoManager& manager, const Text& name, const FTInsertionOffset& caret, bool backward);
    void undo() override;
    void redo() override;

    // The caret after the latest key of the run.
    FTInsertionOffset paragraphPosition;
    // The removed items, the first removal first.
    std::vector<std::shared_ptr<FTBase>> obj;

private:
    void restore(const std::shared_ptr<FTBase>& item);

    bool backward;
};

class FTCUndoBackspace : public FTCUndoDeletion {
public:
    FTCUndoBackspace(FTCUndoManager& manager, const FTInsertionOffset& caret)
        : FTCUndoDeletion(manager, U"Backspace", caret, true)
    {
    }
};

class FTCUndoForwardDelete : public FTCUndoDeletion {
public:
    FTCUndoForwardDelete(FTCUndoManager& manager, const FTInsertionOffset& caret)
        : FTCUndoDeletion(manager, U"Forward Delete", caret, false)
    {
    }
};
