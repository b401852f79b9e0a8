#pragma once
// Undoes a picture's resize: the picture ends at startPosition; its size
// before and after, in pixels at display scale 1.

#include "textengine/undo/FTCUndoBase.h"

class FTCUndoManager;

class FTCUndoImage : public FTCUndoBase {
public:
    FTCUndoImage(FTCUndoManager& manager, const Text& name, const FTInsertionOffset& position, int32_t oldWidth,
                 int32_t oldHeight, int32_t newWidth, int32_t newHeight);
    // Gives the picture at the position the size and selects it as a
    // character; nothing at all when no picture ends there.
    void changePictureSize(int32_t width, int32_t height);
    void undo() override { changePictureSize(oldWidth, oldHeight); }
    void redo() override { changePictureSize(newWidth, newHeight); }

    int32_t oldWidth;
    int32_t oldHeight;
    int32_t newWidth;
    int32_t newHeight;
};
