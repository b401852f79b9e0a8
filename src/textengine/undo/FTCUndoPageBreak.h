#pragma once
// Undoes a page break, which may have replaced a selection (its XML is kept;
// the end is unset when nothing was selected). Given the XML of the whole
// paragraphs the break split (and the selection spanned) before it, undo and
// redo put whole paragraphs back: the empty runs a split leaves at its ends,
// which no range's XML holds, come back as they were.

#include "textengine/undo/FTCUndoBase.h"

class FTCUndoManager;

class FTCUndoPageBreak : public FTCUndoBase {
public:
    FTCUndoPageBreak(FTCUndoManager& manager, const FTInsertionOffset& start, const FTInsertionOffset& end,
                     std::string xml);
    void keepParagraphsBefore(std::string xml) { paragraphsBefore = std::move(xml); }
    void undo() override;
    void redo() override;

private:
    std::string paragraphsBefore;
    // Taken by the undo: the two paragraphs the break left.
    std::string paragraphsAfter;
};
