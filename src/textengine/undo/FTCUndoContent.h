#pragma once
// Undoes a character formatting or text-changing command: the XML of the
// whole paragraphs holding the range, before and after it. Both directions
// put those paragraphs back whole and select the range.

#include "textengine/undo/FTCUndoBase.h"

class FTCUndoManager;

class FTCUndoContent : public FTCUndoBase {
public:
    FTCUndoContent(FTCUndoManager& manager, const Text& name, const FTInsertionOffset& start,
                   const FTInsertionOffset& end, std::string beforeXml, std::string afterXml);
    void undo() override { changeContent(originalContent); }
    void redo() override { changeContent(newContent); }

private:
    void changeContent(const std::string& xml);

    std::string originalContent;
    std::string newContent;
};
