/*
 * Puts removed items back one by one at the caret, and deletes them again on redo. undo() sets the
 * caret to paragraphPosition and gives each kept item to restore(), which inserts a copy, so the
 * next one lands behind it. The items must therefore go back from the leftmost to the rightmost.
 */
#include "textengine/undo/FTCUndoDeletion.h"

#include "textengine/document/FTDocument.h"
#include "textengine/items/FTObject.h"
#include "textengine/items/FTPicture.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"

FTCUndoDeletion::FTCUndoDeletion(FTCUndoManager& manager, const Text& name, const FTInsertionOffset& caret,
                                 bool backward)
    : FTCUndoBase(manager.getControl(), manager.getDocument(), name), paragraphPosition(caret.clone()),
      backward(backward)
{
}

void FTCUndoDeletion::restore(const std::shared_ptr<FTBase>& item)
{
    const auto d = doc();
    if (auto paragraph = std::dynamic_pointer_cast<FTParagraph>(item)) {
        const FTInsertionOffset at = d->getInsertionOffset();
        if (const auto added = d->insertNewParagraph(at)) {
            added->copyParagraphStyle(*paragraph, false);
            // The paragraph comes back with the items it kept: the split
            // gives its text, not the empty runs the join dropped (an empty
            // paragraph's own, the one behind a last tab).
            if (added->getLength() == paragraph->getLength()
                && added->getText(false) == paragraph->getText(false)) {
                // Copies go into the document and the step keeps its own items, so a later undo
                // can use them again.
                std::vector<std::shared_ptr<FTObject>> items;
                for (int32_t i = 0; i < paragraph->getItemCount(); ++i)
                    if (auto copy = paragraph->getItem(i)->cloneItem())
                        items.push_back(std::move(copy));
                if (!items.empty()) {
                    added->clearItems(-1);
                    for (const auto& copy : items)
                        added->addObjectFast(copy);
                    added->updatePositions(true);
                    added->makeDirty();
                }
            }
            // What is restored next stood right of this break, so the caret moves to the start of
            // the new paragraph.
            d->setInsertionPoint(added, 0, false);
        }
        return;
    }
    const auto object = std::dynamic_pointer_cast<FTObject>(item);
    if (!object)
        return;
    const auto copy = object->cloneItem();
    if (!copy)
        return;
    if (auto picture = std::dynamic_pointer_cast<FTPicture>(copy))
        picture->setResizeMode(false);
    d->insertObject(copy);
}

void FTCUndoDeletion::undo()
{
    const auto d = doc();
    if (!d)
        return;
    d->deselectAll();
    d->setInsertionPoint(&paragraphPosition, false);
    // Backspacing c and then b out of "abc" keeps [c, b] with the caret at 1, so the reverse walk
    // inserts b, then c.
    if (backward) {
        for (auto it = obj.rbegin(); it != obj.rend(); ++it)
            restore(*it);
    } else {
        // Forward deletes of a and b keep [a, b], already in text order. The inserts carry the
        // caret along, so it is set back afterwards.
        for (const auto& item : obj)
            restore(item);
        d->setInsertionPoint(&paragraphPosition, false);
    }
}

void FTCUndoDeletion::redo()
{
    const auto d = doc();
    if (!d)
        return;
    d->deselectAll();
    d->setInsertionPoint(&paragraphPosition, false);
    if (backward)
        d->setResizePicture();
    // One forward delete for each kept item. obj already holds what goes, so removed is not used.
    for (size_t i = 0; i < obj.size(); ++i) {
        std::shared_ptr<FTParagraph> removed;
        d->deleteCharacter(true, removed);
        d->markDirtyParagraphsForSpellCheck();
        d->compose();
    }
}
