#pragma once
// An insertion step over a span of paragraphs (Replace All, Color All) that
// puts the caret and the selection where the change left them for the user,
// not over the whole span: after undo where the command found its first
// place, after redo where the command left the caret. Both directions then
// have the view show the caret.

#include "textengine/undo/FTCUndoPaste.h"

class FTCUndoPlacedPaste : public FTCUndoPaste {
public:
    // A selection from start to end (either way round) with the caret on
    // start; the caret alone where the two are the same.
    struct Place {
        FTInsertionOffset start;
        FTInsertionOffset end;
    };

    FTCUndoPlacedPaste(const Text& name, FTCUndoManager& manager, const FTInsertionOffset& start,
                       const FTInsertionOffset& end, const FTInsertionOffset& newOffset, std::string selectedXml,
                       std::string newXml, const FTUtilities::ParagraphAttributes& firstPa, const Place& afterUndo,
                       const Place& afterRedo);
    void undo() override;
    void redo() override;

private:
    void place(const Place& where);

    Place afterUndo;
    Place afterRedo;
};
