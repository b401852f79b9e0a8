/*
 * Swaps the document's margins between two snapshots. Both directions go through apply, which does
 * nothing once the document is gone and otherwise sets the margins and refreshes the view if there
 * is one.
 */
#include "textengine/undo/FTCUndoMargins.h"

#include "textengine/document/FTDocument.h"
#include "textengine/view/FormattedText.h"

FTCUndoMargins::FTCUndoMargins(FormattedText* view, const std::shared_ptr<FTDocument>& document, Text name)
    : FTCUndoBase(view, document, std::move(name))
{
    // Both snapshots start equal, so a redo without saveNew gives the old margins.
    if (document)
        original = changed = document->getDisplayMargins();
}

void FTCUndoMargins::saveNew()
{
    if (const auto d = document.lock())
        changed = d->getDisplayMargins();
}

void FTCUndoMargins::undo() { apply(original); }

void FTCUndoMargins::redo() { apply(changed); }

void FTCUndoMargins::apply(const FTUtilities::DisplayMargins& margins)
{
    const auto d = document.lock();
    if (!d)
        return;
    d->setDisplayMargins(margins);
    d->markAllParagraphsDirty();
    if (view) {
        view->invalidateBackground();
        view->updateFull();
    }
}
