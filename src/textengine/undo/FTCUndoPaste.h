#pragma once
// Undoes an insertion that may have replaced a selection (paste, the
// inserts with undo, a word replacement, a custom object): keeps the
// replaced selection's XML and the inserted range's XML.

#include "textengine/core/FTRecords.h"
#include "textengine/undo/FTCUndoBase.h"

class FTCUndoManager;

class FTCUndoPaste : public FTCUndoBase {
public:
    // start and end may be unset: undo then removes nothing.
    FTCUndoPaste(const Text& name, FTCUndoManager& manager, const FTInsertionOffset& start,
                 const FTInsertionOffset& end, const FTInsertionOffset& newOffset, std::string selectedXml,
                 std::string newXml, const FTUtilities::ParagraphAttributes& firstPa);
    // The XML of the whole paragraphs start..end before the insertion
    // (FTDocument::getParagraphsXML): undo then puts them back whole in
    // place of the paragraphs start..newOffset, empty runs and all, and
    // redo puts back those it found.
    void keepParagraphsBefore(std::string xml) { paragraphsBefore = std::move(xml); }
    void undo() override;
    void redo() override;

private:
    FTUtilities::ParagraphAttributes firstPa;
    std::string paragraphsBefore;
    // The XML of the paragraphs start..newOffset, whole, as the latest undo
    // found them: what the redo puts back.
    std::string paragraphsAfter;
    std::string newContent;
    FTInsertionOffset newOffset;
    std::string selectedContent;
};
