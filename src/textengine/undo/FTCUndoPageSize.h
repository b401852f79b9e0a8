#pragma once
// An undo step that changed the document's page width and height.

#include "textengine/undo/FTCUndoBase.h"

class FTCUndoPageSize : public FTCUndoBase {
public:
    // Records the document's page size as it is now as the old state.
    FTCUndoPageSize(FormattedText* view, const std::shared_ptr<FTDocument>& document, Text name);
    // Records the page size as it is now as the new state.
    void saveNew();
    void undo() override;
    void redo() override;
    double getOriginalWidth() const { return originalWidth; }
    double getOriginalHeight() const { return originalHeight; }
    double getNewWidth() const { return newWidth; }
    double getNewHeight() const { return newHeight; }

private:
    void apply(double width, double height);

    double originalWidth = 0;
    double originalHeight = 0;
    double newWidth = 0;
    double newHeight = 0;
};
