#pragma once
// The text view's undo manager: the undo and redo lists of one view and its
// document. The view makes it once, as it opens. The steps that exist so far
// are the page geometry's ("Margins", "Page Size"); the editing steps join
// them with the editing commands.

#include "platform/Text.h"

#include <QPointer>
#include <cstdint>
#include <deque>
#include <memory>

class FTCUndoBase;
class FTDocument;
class FormattedText;

class FTCUndoManager {
public:
    // Bound to the view and to the document it holds now. A limit of 0 is
    // taken as 1; -1 or less means no limit.
    FTCUndoManager(FormattedText* view, int32_t limit);
    ~FTCUndoManager();
    FTCUndoManager(const FTCUndoManager&) = delete;
    FTCUndoManager& operator=(const FTCUndoManager&) = delete;

    int32_t getLimit() const { return limit; }
    // Empties both lists and starts a new typing record at (0, 0).
    void clear();
    // Starts a new typing record at (0, 0).
    void startNewInsertion();
    // Empties both lists.
    void dispose();

    // Opens a margins step under the name, holding the margins as they are
    // now, and adds it to the undo list (the redo list empties).
    void saveOriginalMargins(const Text& name);
    // The margins as they are now become the new state of the latest step,
    // when that is a margins step.
    void saveNewMargins();
    void saveOriginalPage(const Text& name);
    void saveNewPage();

    // Adds a step to the undo list; the oldest step goes beyond the limit.
    void add(std::shared_ptr<FTCUndoBase> step);
    bool canUndo() const { return !undoList.empty(); }
    bool canRedo() const { return !redoList.empty(); }
    // The name of the step an undo or redo would take back; empty for none.
    Text getUndoName() const;
    Text getRedoName() const;
    int32_t getUndoCount() const { return static_cast<int32_t>(undoList.size()); }
    void undo();
    void redo();
    // Where the current typing record starts (paragraph, offset).
    int32_t getTypingParagraph() const { return typingParagraph; }
    int32_t getTypingOffset() const { return typingOffset; }

private:
    QPointer<FormattedText> view;
    std::weak_ptr<FTDocument> document;
    int32_t limit;
    std::deque<std::shared_ptr<FTCUndoBase>> undoList;
    std::deque<std::shared_ptr<FTCUndoBase>> redoList;
    int32_t typingParagraph = 0;
    int32_t typingOffset = 0;
};
