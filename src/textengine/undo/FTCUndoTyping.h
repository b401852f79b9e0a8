#pragma once
// The undo step of one typing run: the characters and returns typed between
// two run boundaries, as pieces (FTCUndoContentItem). Undo removes the run
// in one pass and puts the caret where it began, keeping the paragraphs
// the run made as they stood; redo puts those back whole (the empty runs
// typing leaves beside tabs and at paragraph starts come back with them).
// An empty typing step sits on top of the undo list while the user is
// idle; it is not undoable.

#include "textengine/undo/FTCUndoBase.h"
#include "textengine/undo/FTCUndoContentItem.h"

#include <vector>

class FTCUndoManager;

class FTCUndoTyping : public FTCUndoBase {
public:
    FTCUndoTyping(FTCUndoManager& manager, const FTInsertionOffset& position);

    // The key goes in at the position (taken before the insertion): a
    // single "\r" is a return piece, any other text joins or opens a
    // character piece. An empty key records nothing.
    void addKey(const FTInsertionOffset& position, const Text& key);
    // Where the caret stands after the run's latest key, in the document as
    // it is now; unset before the first key.
    FTInsertionOffset getRunEnd() const;
    const std::vector<FTCUndoContentItem>& getPieces() const { return contents; }

    void finish() override { completeLastItem(); }
    bool isUndoable() const override;
    void undo() override;
    void redo() override;

    // How many places a key takes in the document once inserted: a "\r\n"
    // pair is one paragraph end.
    static int32_t placesOf(const Text& key);

private:
    void completeLastItem();

    std::vector<FTCUndoContentItem> contents;
    // The XML of the run's paragraphs, whole, as the latest undo found them.
    std::string paragraphsAfter;
};
