#pragma once
// The undo step of the editor's Line Spacing command, which gives every
// paragraph of the script one spacing: it keeps each paragraph's spacing
// before the command and the spacing the command set. Only the spacing
// changes back and forth; text, caret and selection stay as they are.

#include "platform/text/Text.h"
#include "textengine/undo/UndoItemInterface.h"

#include <memory>
#include <vector>

class FTDocument;

class clsLineSpacingUndo : public UndoItemInterface {
public:
    // before: the spacing of each paragraph, in order, before the command.
    clsLineSpacingUndo(const std::shared_ptr<FTDocument>& document, std::vector<double> before, double after);

    void finish() override {}
    Text getUndoName() const override { return U"Line Spacing"; }
    bool isRedoable() const override { return true; }
    bool isUndoable() const override { return true; }
    void undo() override;
    void redo() override;

private:
    std::weak_ptr<FTDocument> m_document;
    std::vector<double> m_before;
    double m_after;
};
