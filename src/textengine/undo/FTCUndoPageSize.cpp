/*
 * Swaps the document's page size between two saved pairs of width and height. Both directions go
 * through apply, which does nothing once the document is gone.
 */
#include "textengine/undo/FTCUndoPageSize.h"

#include "textengine/document/FTDocument.h"
#include "textengine/view/FormattedText.h"

FTCUndoPageSize::FTCUndoPageSize(FormattedText* view, const std::shared_ptr<FTDocument>& document, Text name)
    : FTCUndoBase(view, document, std::move(name))
{
    if (document) {
        // Both pairs start equal, so a redo without saveNew gives the old size.
        originalWidth = newWidth = document->getPageWidth();
        originalHeight = newHeight = document->getPageHeight();
    }
}

void FTCUndoPageSize::saveNew()
{
    if (const auto d = document.lock()) {
        newWidth = d->getPageWidth();
        newHeight = d->getPageHeight();
    }
}

void FTCUndoPageSize::undo() { apply(originalWidth, originalHeight); }

void FTCUndoPageSize::redo() { apply(newWidth, newHeight); }

void FTCUndoPageSize::apply(double width, double height)
{
    const auto d = document.lock();
    if (!d)
        return;
    d->setPageSize(width, height);
    // Marked before the view is told to update, so that updateFull finds the paragraphs dirty.
    d->markAllParagraphsDirty();
    if (view) {
        view->invalidateBackground();
        view->updateFull();
    }
}
