#pragma once
// An undo step that changed the document's four margins.

#include "textengine/core/FTRecords.h"
#include "textengine/undo/FTCUndoBase.h"

class FTCUndoMargins : public FTCUndoBase {
public:
    // Records the document's margins as they are now as the old state.
    FTCUndoMargins(FormattedText* view, const std::shared_ptr<FTDocument>& document, Text name);
    // Records the document's margins as they are now as the new state.
    void saveNew();
    void undo() override;
    void redo() override;
    const FTUtilities::DisplayMargins& getOriginal() const { return original; }
    const FTUtilities::DisplayMargins& getNew() const { return changed; }

private:
    void apply(const FTUtilities::DisplayMargins& margins);

    FTUtilities::DisplayMargins original;
    FTUtilities::DisplayMargins changed;
};
