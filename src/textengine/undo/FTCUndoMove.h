#pragma once
// Undoes a move of content inside one view: the content's XML, its old
// start, its range at the new place, and the attributes of the paragraphs
// at both places' ends.

#include "textengine/core/FTRecords.h"
#include "textengine/undo/FTCUndoBase.h"

class FTCUndoManager;

class FTCUndoMove : public FTCUndoBase {
public:
    // Made right after the move, with the moved content at newStart..newEnd.
    FTCUndoMove(FTCUndoManager& manager, const FTInsertionOffset& oldStart, const FTInsertionOffset& newStart,
                const FTInsertionOffset& newEnd, std::string content, const FTUtilities::ParagraphAttributes& firstPa,
                const FTUtilities::ParagraphAttributes& lastPa);
    void undo() override;
    void redo() override;

private:
    void setAttributes(int32_t paragraph, const FTUtilities::ParagraphAttributes& pa);

    FTUtilities::ParagraphAttributes firstPa;
    FTUtilities::ParagraphAttributes lastPa;
    FTInsertionOffset selectEnd;
    FTUtilities::ParagraphAttributes selectEndPa;
    FTInsertionOffset selectStart;
    FTUtilities::ParagraphAttributes selectStartPa;
};
