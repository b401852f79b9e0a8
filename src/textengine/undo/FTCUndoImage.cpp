/*
 * Switches a picture between two sizes: undo and redo run the same method and differ only in the
 * pair of sizes they pass.
 */
#include "textengine/undo/FTCUndoImage.h"

#include "textengine/document/FTDocument.h"
#include "textengine/items/FTPicture.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"

FTCUndoImage::FTCUndoImage(FTCUndoManager& manager, const Text& name, const FTInsertionOffset& position,
                           int32_t oldWidth, int32_t oldHeight, int32_t newWidth, int32_t newHeight)
    : FTCUndoBase(manager.getControl(), manager.getDocument(), name), oldWidth(oldWidth), oldHeight(oldHeight),
      newWidth(newWidth), newHeight(newHeight)
{
    startPosition = position.clone();
}

void FTCUndoImage::changePictureSize(int32_t width, int32_t height)
{
    const auto d = doc();
    if (!d)
        return;
    const auto picture = d->getPictureAtOffset(startPosition);
    if (!picture)
        return;
    picture->setPictureSize(width, height);
    if (const auto p = d->getParagraph(startPosition.paragraph))
        p->makeDirty();
    d->deselectAll();
    d->deselectResizePictures();
    // The picture counts as one character that ends at startPosition: with offset 5 the selection
    // runs from 4 to 5. If there is no place one before, nothing is selected.
    if (auto before = startPosition.operator_subtract(1)) {
        FTInsertionOffset end = startPosition.clone();
        d->selectSegment(*before, end);
    }
}
