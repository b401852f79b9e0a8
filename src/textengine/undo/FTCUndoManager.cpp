/*
 * Keeps the history as two lists with the newest step at the back. A save method that files an
 * edit builds a step and passes it to appendItem, which hands it to push; undo moves the back step
 * to redoStack and redo moves it back. An empty typing step may or may not lie on top, so code
 * that looks for the latest real step checks the two topmost places. Typed keys and single
 * deletions can grow a step already filed. The methods that save a new state must follow their
 * counterparts for the original before other steps cover the one they complete.
 */
#include "textengine/undo/FTCUndoManager.h"

#include "textengine/core/FTBase.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoContent.h"
#include "textengine/undo/FTCUndoDelete.h"
#include "textengine/undo/FTCUndoDeletion.h"
#include "textengine/undo/FTCUndoDrop.h"
#include "textengine/undo/FTCUndoImage.h"
#include "textengine/undo/FTCUndoMargins.h"
#include "textengine/undo/FTCUndoMove.h"
#include "textengine/undo/FTCUndoPageBreak.h"
#include "textengine/undo/FTCUndoPageSize.h"
#include "textengine/undo/FTCUndoParagraph.h"
#include "textengine/undo/FTCUndoPaste.h"
#include "textengine/undo/FTCUndoPlacedPaste.h"
#include "textengine/undo/FTCUndoTyping.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>

namespace {

// Unset offsets match nothing, not even each other, so a run without a known caret is not
// continued.
bool samePlace(const FTInsertionOffset& a, const FTInsertionOffset& b)
{
    return a.isSet() && b.isSet() && a.paragraph == b.paragraph && a.offset == b.offset;
}

} // namespace

// The document is taken from the view once, here, and held weakly, so the methods lock it and must
// cope with its being gone.
FTCUndoManager::FTCUndoManager(FormattedText* view, int32_t limit)
    : view(view), document(view ? view->getDoc() : nullptr), limit(-1)
{
    setStackLimit(limit == 0 ? 1 : limit);
}

FTCUndoManager::~FTCUndoManager() = default;

FormattedText* FTCUndoManager::getControl() const { return view.data(); }

// Also trims the undo list from its oldest end: a limit of 3 keeps at most 4 entries. Values below
// -1 become -1, which switches trimming off. A 0 passed here stays 0, unlike in the constructor.
void FTCUndoManager::setStackLimit(int32_t n)
{
    limit = n < -1 ? -1 : n;
    if (limit >= 0)
        while (static_cast<int32_t>(undoStack.size()) > limit + 1)
            undoStack.pop_front();
}

// Counts from the newest step: with 4 entries, n = 1 gives index 2. An n out of range gives null,
// and a dynamic_cast of null is null again, so callers can cast the result without checking it
// first.
UndoItemInterface* FTCUndoManager::peek(int32_t n) const
{
    if (n < 0 || static_cast<int32_t>(undoStack.size()) <= n)
        return nullptr;
    return undoStack[undoStack.size() - 1 - static_cast<size_t>(n)].get();
}

void FTCUndoManager::pop()
{
    if (!undoStack.empty())
        undoStack.pop_back();
}

// Closes the step on top before covering it, and drops it if it is not undoable even then, so that
// a push does not bury an empty typing step.
void FTCUndoManager::push(std::shared_ptr<UndoItemInterface> step)
{
    if (!step)
        return;
    if (UndoItemInterface* newest = peek(0)) {
        newest->finish();
        if (!newest->isUndoable())
            pop();
    }
    // Room is made before the new step goes in. With limit 1 and [A, empty], pushing B first drops
    // the empty step and gives [A, B]; the typing step pushed next drops A and leaves [B, empty].
    if (limit >= 0)
        while (!undoStack.empty() && static_cast<int32_t>(undoStack.size()) >= limit + 1)
            undoStack.pop_front();
    undoStack.push_back(std::move(step));
}

bool FTCUndoManager::grouping() const
{
    const auto d = document.lock();
    return d && d->isGroupingUndo();
}

// A typing step counts as empty as long as it is not undoable. Other kinds of step do not match,
// undoable or not.
bool FTCUndoManager::topIsEmptyTyping() const
{
    UndoItemInterface* newest = peek(0);
    return newest && dynamic_cast<FTCUndoTyping*>(newest) && !newest->isUndoable();
}

void FTCUndoManager::appendItem(std::shared_ptr<UndoItemInterface> step)
{
    // A named bulk edit files one step for every edit made inside it.
    if (grouping())
        return;
    if (!step)
        return;
    if (UndoItemInterface* newest = peek(0); newest && !newest->isUndoable())
        pop();
    // Both facts are read now because the move into push leaves step null.
    const bool undoable = step->isUndoable();
    const bool typing = dynamic_cast<FTCUndoTyping*>(step.get()) != nullptr;
    push(std::move(step));
    // A step that is not undoable, such as a fresh typing step, leaves the redo list alone, so
    // opening one does not lose what can be redone.
    if (undoable)
        redoStack.clear();
    // With a selection no typing step follows, and the new step itself stays on top. A typing step
    // gets none either, or its own run would be covered at once.
    const auto d = document.lock();
    if (d && !d->isSelected() && !typing)
        push(std::make_shared<FTCUndoTyping>(*this, d->getInsertionOffset()));
    // From here on the next deletion may join this step. startNewInsertion sets the flag again
    // after its own call.
    newInsertionFlag = false;
}

void FTCUndoManager::clear()
{
    // Inside a named bulk edit the history fits the text again once the
    // edit's one step is filed: an edit inside it that would clear the
    // history (a plain insert of the view's) leaves it.
    if (grouping())
        return;
    undoStack.clear();
    redoStack.clear();
    startNewInsertion();
}

// Unlike clear(), this also works during a bulk edit and leaves no typing step behind.
void FTCUndoManager::dispose()
{
    undoStack.clear();
    redoStack.clear();
}

void FTCUndoManager::startNewInsertion()
{
    const auto d = document.lock();
    if (!d)
        return;
    startNewInsertion(d->newInsertionOffset(0, 0));
}

// An undoable step on top is only closed and stays in the history; one that is not undoable is
// replaced.
void FTCUndoManager::startNewInsertion(const FTInsertionOffset& position)
{
    if (UndoItemInterface* newest = peek(0)) {
        if (newest->isUndoable())
            newest->finish();
        else
            pop();
    }
    appendItem(std::make_shared<FTCUndoTyping>(*this, position));
    // Must come after appendItem, which clears the flag. Until another step is filed, saveDeletion
    // then refuses to join an older run, even one right below the typing step.
    newInsertionFlag = true;
}

void FTCUndoManager::saveTyping(const Text& key, const FTInsertionOffset& position)
{
    if (grouping())
        return;
    if (key.empty())
        return;
    // The document puts a key given a place behind a paragraph's mark at
    // that paragraph's end: the run records where the key went.
    FTInsertionOffset at = position.clone();
    // In a paragraph of length 5, an offset of 6 is recorded as 5.
    if (const auto d = document.lock())
        if (const auto paragraph = d->getParagraph(at.paragraph))
            at.offset = std::min(at.offset, paragraph->getLength());
    // The waiting empty typing step is found here too, but as it is not undoable it is replaced by
    // a new run at the key's place, not filled.
    auto* run = dynamic_cast<FTCUndoTyping*>(peek(0));
    // A key continues the run on top only right where its latest key left
    // the caret, and only while nothing waits to be redone (the run is then
    // the newest edit, not one that an undo uncovered).
    const bool joins = run && run->isUndoable() && redoStack.empty() && samePlace(run->getRunEnd(), at);
    if (!joins) {
        startNewInsertion(at);
        // A new run is a new edit: what was undone can no longer be redone.
        redoStack.clear();
        // startNewInsertion may have removed the step that run pointed to, so the new one has to
        // be fetched.
        run = dynamic_cast<FTCUndoTyping*>(peek(0));
        if (!run)
            return;
    }
    run->addKey(at, key);
}

// Shared by both delete keys. Run is the step class, and the casts look for just that class, so a
// Backspace does not grow a forward-delete run or the other way round.
template <class Run>
void FTCUndoManager::saveDeletion(const std::shared_ptr<FTBase>& item, FTInsertionPoint& caret, bool backward)
{
    if (grouping())
        return;
    const FTInsertionOffset now = caret.getOffset();
    // The run lies second when an empty typing step covers it, and on top when none was added
    // because of a selection.
    auto* run = dynamic_cast<Run*>(peek(1));
    if (!run)
        run = dynamic_cast<Run*>(peek(0));
    // The flag bars a run that lies under newer typing. A redo list with entries means that an
    // undo may have uncovered the run, so it is no longer the newest edit.
    bool joins = run && !newInsertionFlag && redoStack.empty();
    if (joins) {
        // The key must have acted where the run's latest key left the caret.
        const FTInsertionOffset& last = run->paragraphPosition;
        // A forward delete leaves the caret in place, but a Backspace moves it. As (paragraph,
        // offset), the key after (2, 5) must end at (2, 4), and the key after (2, 0), which joins
        // two paragraphs, may end anywhere in paragraph 1.
        if (!backward)
            joins = samePlace(last, now);
        else if (last.offset > 0)
            joins = now.paragraph == last.paragraph && now.offset == last.offset - 1;
        else
            joins = now.paragraph == last.paragraph - 1;
    }
    if (joins) {
        // Undo and redo both start from the caret after the latest key, so it moves along as the
        // run grows.
        run->paragraphPosition = now.clone();
    } else {
        // The raw pointer is taken before appendItem receives ownership. During a bulk edit
        // appendItem would destroy the step and leave run dangling, so the grouping() check at the
        // top has to come first.
        auto fresh = std::make_shared<Run>(*this, now);
        run = fresh.get();
        appendItem(std::move(fresh));
    }
    // Without an item the step is still filed or its caret moved, but undo has nothing to put back
    // for that key.
    if (item)
        run->obj.push_back(item);
}

void FTCUndoManager::saveBackspace(const std::shared_ptr<FTBase>& item, FTInsertionPoint& caret)
{
    saveDeletion<FTCUndoBackspace>(item, caret, true);
}

void FTCUndoManager::saveForwardDelete(const std::shared_ptr<FTBase>& item, FTInsertionPoint& caret)
{
    saveDeletion<FTCUndoForwardDelete>(item, caret, false);
}

void FTCUndoManager::saveDelete(const Text& name, const std::string& content, const FTInsertionOffset& start,
                                const FTInsertionOffset& end)
{
    appendItem(std::make_shared<FTCUndoDelete>(*this, name, start, end, content));
}

void FTCUndoManager::savePaste(const FTInsertionOffset& start, const FTInsertionOffset& end,
                               const FTInsertionOffset& newOffset, const std::string& selectedXml,
                               const std::string& newXml, const FTUtilities::ParagraphAttributes& firstPa,
                               const std::string& paragraphsBefore)
{
    saveCustomInsertion(U"Paste", start, end, newOffset, selectedXml, newXml, firstPa, paragraphsBefore);
}

void FTCUndoManager::saveCustomInsertion(const Text& name, const FTInsertionOffset& start,
                                         const FTInsertionOffset& end, const FTInsertionOffset& newOffset,
                                         const std::string& selectedXml, const std::string& newXml,
                                         const FTUtilities::ParagraphAttributes& firstPa,
                                         const std::string& paragraphsBefore)
{
    auto step = std::make_shared<FTCUndoPaste>(name, *this, start, end, newOffset, selectedXml, newXml, firstPa);
    // Has to happen before the step is moved into appendItem.
    step->keepParagraphsBefore(paragraphsBefore);
    appendItem(std::move(step));
}

void FTCUndoManager::savePlacedInsertion(const Text& name, const FTInsertionOffset& start,
                                         const FTInsertionOffset& end, const FTInsertionOffset& newOffset,
                                         const std::string& selectedXml, const std::string& newXml,
                                         const FTUtilities::ParagraphAttributes& firstPa,
                                         const FTInsertionOffset& undoStart, const FTInsertionOffset& undoEnd,
                                         const FTInsertionOffset& redoStart, const FTInsertionOffset& redoEnd)
{
    appendItem(std::make_shared<FTCUndoPlacedPaste>(name, *this, start, end, newOffset, selectedXml, newXml, firstPa,
                                                    FTCUndoPlacedPaste::Place{undoStart, undoEnd},
                                                    FTCUndoPlacedPaste::Place{redoStart, redoEnd}));
}

void FTCUndoManager::savePageBreak(const FTInsertionOffset& start, const FTInsertionOffset& end,
                                   const std::string& content, const std::string& paragraphsBefore)
{
    const auto step = std::make_shared<FTCUndoPageBreak>(*this, start, end, content);
    step->keepParagraphsBefore(paragraphsBefore);
    appendItem(step);
}

void FTCUndoManager::saveContent(const Text& name, const FTInsertionOffset& start, const FTInsertionOffset& end,
                                 const std::string& before, const std::string& after)
{
    appendItem(std::make_shared<FTCUndoContent>(*this, name, start, end, before, after));
}

void FTCUndoManager::saveOriginalParagraph(const Text& name)
{
    const auto d = document.lock();
    if (!d)
        return;
    if (d->isSelected()) {
        FTInsertionOffset start = FTInsertionOffset::unset(d);
        FTInsertionOffset end = FTInsertionOffset::unset(d);
        d->getSelectionRange(start, end);
        appendItem(std::make_shared<FTCUndoParagraph>(*this, name, start, end));
    } else {
        // A caret alone is passed as an empty range, with the same offset for both ends.
        const FTInsertionOffset caret = d->getInsertionOffset();
        appendItem(std::make_shared<FTCUndoParagraph>(*this, name, caret, caret));
    }
}

void FTCUndoManager::saveNewParagraph()
{
    // During a bulk edit saveOriginalParagraph filed nothing, so the search below could find an
    // older paragraph step and give it content that is not its own.
    if (grouping())
        return;
    // The step lies on top if something is selected, otherwise below the empty typing step. The
    // newer match wins, and without a match nothing happens.
    for (int32_t n = 0; n < 2; ++n)
        if (auto* step = dynamic_cast<FTCUndoParagraph*>(peek(n))) {
            step->setNewContent();
            return;
        }
}

void FTCUndoManager::saveOriginalMargins(const Text& name)
{
    appendItem(std::make_shared<FTCUndoMargins>(view.data(), document.lock(), name));
}

void FTCUndoManager::saveNewMargins()
{
    // As in saveNewParagraph, an older margins step must not take the values of a bulk edit.
    if (grouping())
        return;
    for (int32_t n = 0; n < 2; ++n)
        if (auto* step = dynamic_cast<FTCUndoMargins*>(peek(n))) {
            step->saveNew();
            return;
        }
}

void FTCUndoManager::saveOriginalPage(const Text& name)
{
    appendItem(std::make_shared<FTCUndoPageSize>(view.data(), document.lock(), name));
}

void FTCUndoManager::saveNewPage()
{
    // An older page step is kept from taking a bulk edit's values in the same way.
    if (grouping())
        return;
    for (int32_t n = 0; n < 2; ++n)
        if (auto* step = dynamic_cast<FTCUndoPageSize*>(peek(n))) {
            step->saveNew();
            return;
        }
}

void FTCUndoManager::saveImageChange(const FTInsertionOffset& position, int32_t oldWidth, int32_t oldHeight,
                                     int32_t newWidth, int32_t newHeight)
{
    if (oldWidth < 1 || oldHeight < 1 || newWidth < 1 || newHeight < 1)
        return;
    // An unchanged size stays out of the history, since filing an undoable step would empty the
    // redo list for nothing.
    if (oldWidth == newWidth && oldHeight == newHeight)
        return;
    appendItem(std::make_shared<FTCUndoImage>(*this, U"Image Resize", position, oldWidth, oldHeight, newWidth,
                                              newHeight));
}

void FTCUndoManager::saveDrop(const FTInsertionOffset& start, const FTInsertionOffset& end, const std::string& content,
                              const FTInsertionOffset& selectionStart, const FTInsertionOffset& selectionEnd)
{
    appendItem(std::make_shared<FTCUndoDrop>(*this, start, end, content, selectionStart, selectionEnd));
}

void FTCUndoManager::saveMove(const FTInsertionOffset& oldStart, const FTInsertionOffset& newStart,
                              const FTInsertionOffset& newEnd, const std::string& content,
                              const FTUtilities::ParagraphAttributes& firstPa,
                              const FTUtilities::ParagraphAttributes& lastPa)
{
    appendItem(std::make_shared<FTCUndoMove>(*this, oldStart, newStart, newEnd, content, firstPa, lastPa));
}

bool FTCUndoManager::isUndoable() const
{
    if (topIsEmptyTyping()) {
        const UndoItemInterface* below = peek(1);
        // A list that holds just the empty typing step gives false.
        return below && below->isUndoable();
    }
    const UndoItemInterface* newest = peek(0);
    return newest && newest->isUndoable();
}

Text FTCUndoManager::getUndoName() const
{
    // If the empty typing step is the only one, peek(1) is null and the name is empty.
    const UndoItemInterface* step = topIsEmptyTyping() ? peek(1) : peek(0);
    return step ? step->getUndoName() : Text();
}

Text FTCUndoManager::getRedoName() const { return redoStack.empty() ? Text() : redoStack.back()->getUndoName(); }

int32_t FTCUndoManager::getUndoCount() const
{
    // Each step is asked, because the size of the list would include the empty typing step.
    int32_t count = 0;
    for (const auto& step : undoStack)
        if (step->isUndoable())
            ++count;
    return count;
}

// The argument is what setInhibitUpdates returned when undo or redo began. It is handed back
// before update(), so that the refresh is not held back by the hold set for the step.
void FTCUndoManager::refresh(bool inhibited)
{
    if (view)
        view->setInhibitUpdates(inhibited);
    if (const auto d = document.lock())
        d->markDirtyParagraphsForSpellCheck();
    if (view)
        view->update(true, true);
}

void FTCUndoManager::undo()
{
    if (undoStack.empty())
        return;
    // The empty step is dropped for good and undo adds no new one, so a real step may lie on top
    // afterwards.
    if (topIsEmptyTyping()) {
        pop();
        if (undoStack.empty())
            return;
    }
    const bool inhibited = view ? view->setInhibitUpdates(true) : false;
    // The step leaves the list before it runs, and the local pointer keeps it alive even if the
    // lists change meanwhile.
    auto step = undoStack.back();
    undoStack.pop_back();
    step->finish();
    step->undo();
    // A step that cannot be redone is let go here; the entries already in the redo list stay.
    if (step->isRedoable())
        redoStack.push_back(std::move(step));
    refresh(inhibited);
}

void FTCUndoManager::redo()
{
    if (redoStack.empty())
        return;
    const bool inhibited = view ? view->setInhibitUpdates(true) : false;
    auto step = redoStack.back();
    redoStack.pop_back();
    step->redo();
    // Goes in directly and not through appendItem, which empties the redo list for an undoable
    // step: after three undos, one redo must leave the other two.
    undoStack.push_back(std::move(step));
    refresh(inhibited);
}
