#pragma once
// Undoes a paragraph formatting command: the XML of the whole paragraphs it
// touched, before the command and (setNewContent) after it.

#include "textengine/undo/FTCUndoBase.h"

class FTCUndoManager;

class FTCUndoParagraph : public FTCUndoBase {
public:
    // The range is widened to whole paragraphs; its XML is taken now.
    FTCUndoParagraph(FTCUndoManager& manager, const Text& name, const FTInsertionOffset& start,
                     const FTInsertionOffset& end);
    // Takes the range's XML as it is now as the state after the command.
    void setNewContent();
    void undo() override { changeContent(originalContent); }
    void redo() override { changeContent(newContent); }

private:
    void changeContent(const std::string& xml);

    std::string originalContent;
    std::string newContent;
};
