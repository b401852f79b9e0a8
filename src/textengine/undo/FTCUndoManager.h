#pragma once
// The text view's undo manager: the undo and redo lists of one view and its
// document. The view makes it as it opens and empties it as it closes. Each
// kind of edit has one save operation that records a step; runs of typed
// keys, backspaces and forward deletes grow one step each. While nothing is
// selected an empty typing step waits on top of the undo list; it is not
// undoable, and undo, isUndoable and getUndoName look through it.
//
// A caller that changes the document without filing a step of its own (the
// view's plain inserts, for one) must clear the history: the steps' stored
// positions and XML would no longer fit the text. While a named bulk edit
// of the document runs (FTDocument::BulkEdit) no step of the edits inside
// it is filed: the bulk edit files one for all of them when it ends.

#include "platform/text/Text.h"
#include "textengine/core/FTRecords.h"

#include <QPointer>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class FTBase;
class FTCUndoBase;
class FTDocument;
class FTInsertionOffset;
class FTInsertionPoint;
class FormattedText;
class UndoItemInterface;

class FTCUndoManager {
public:
    // Bound to the view and to the document it holds now. A limit of 0 is
    // taken as 1; -1 or less means no limit.
    FTCUndoManager(FormattedText* view, int32_t limit);
    ~FTCUndoManager();
    FTCUndoManager(const FTCUndoManager&) = delete;
    FTCUndoManager& operator=(const FTCUndoManager&) = delete;

    FormattedText* getControl() const;
    std::shared_ptr<FTDocument> getDocument() const { return document.lock(); }

    // The number of undoable steps kept (-1 for all); the undo list holds
    // one place more, for the empty typing step.
    int32_t getLimit() const { return limit; }
    void setStackLimit(int32_t n);
    // Empties both lists and starts a new typing step at (0, 0).
    void clear();
    // Empties both lists.
    void dispose();
    // Closes the running typing, backspace or forward-delete run and opens a
    // new typing step at the position (at (0, 0) without one).
    void startNewInsertion();
    void startNewInsertion(const FTInsertionOffset& position);

    // The one way a step enters the undo list: an empty typing step on top
    // goes, a step that can be undone empties the redo list, and with
    // nothing selected a new empty typing step at the caret goes on top.
    void appendItem(std::shared_ptr<UndoItemInterface> step);

    // A key about to be inserted at the position (before the insertion). It
    // joins the typing run on top only where that run left the caret and
    // while nothing waits to be redone; otherwise it opens a new run, which
    // empties the redo list. An empty key records nothing.
    void saveTyping(const Text& key, const FTInsertionOffset& position);
    // The item a backspace or forward delete removed (a copy of it, or the
    // break paragraph of a joined paragraph mark), with the document's caret
    // after the removal. A key that acts where the run on hand left the
    // caret grows that run; otherwise a new step opens.
    void saveBackspace(const std::shared_ptr<FTBase>& item, FTInsertionPoint& caret);
    void saveForwardDelete(const std::shared_ptr<FTBase>& item, FTInsertionPoint& caret);
    // The deletion of a selection, taken before it happens.
    void saveDelete(const Text& name, const std::string& content, const FTInsertionOffset& start,
                    const FTInsertionOffset& end);
    // An insertion that replaced the range start..end (start = end = the
    // caret when nothing was selected) and ended at newOffset.
    // paragraphsBefore, when given, is the XML of the whole paragraphs
    // start..end before the insertion (FTDocument::getParagraphsXML): the
    // undo puts them back exactly.
    void savePaste(const FTInsertionOffset& start, const FTInsertionOffset& end, const FTInsertionOffset& newOffset,
                   const std::string& selectedXml, const std::string& newXml,
                   const FTUtilities::ParagraphAttributes& firstPa, const std::string& paragraphsBefore = {});
    void saveCustomInsertion(const Text& name, const FTInsertionOffset& start, const FTInsertionOffset& end,
                             const FTInsertionOffset& newOffset, const std::string& selectedXml,
                             const std::string& newXml, const FTUtilities::ParagraphAttributes& firstPa,
                             const std::string& paragraphsBefore = {});
    // The same for a change over a span of paragraphs (Replace All, Color
    // All) whose undo leaves undoStart..undoEnd selected and whose redo
    // leaves redoStart..redoEnd (equal ends: the caret alone), never the
    // whole span; the caret stands on the first of each pair, and both
    // directions show it.
    void savePlacedInsertion(const Text& name, const FTInsertionOffset& start, const FTInsertionOffset& end,
                             const FTInsertionOffset& newOffset, const std::string& selectedXml,
                             const std::string& newXml, const FTUtilities::ParagraphAttributes& firstPa,
                             const FTInsertionOffset& undoStart, const FTInsertionOffset& undoEnd,
                             const FTInsertionOffset& redoStart, const FTInsertionOffset& redoEnd);
    // A page break at start, replacing start..end (end unset without a
    // selection) whose XML is content.
    // paragraphsBefore, when given, as for savePaste.
    void savePageBreak(const FTInsertionOffset& start, const FTInsertionOffset& end, const std::string& content,
                       const std::string& paragraphsBefore = {});
    // A character command over start..end: the XML of the whole paragraphs
    // holding the range, before and after it (FTDocument::getParagraphsXML).
    void saveContent(const Text& name, const FTInsertionOffset& start, const FTInsertionOffset& end,
                     const std::string& before, const std::string& after);
    // A paragraph command: saveOriginalParagraph before the change (the
    // selection's paragraphs, or the caret's), saveNewParagraph after it.
    void saveOriginalParagraph(const Text& name);
    void saveNewParagraph();
    // The margins and the page size, around their change the same way.
    void saveOriginalMargins(const Text& name);
    void saveNewMargins();
    void saveOriginalPage(const Text& name);
    void saveNewPage();

    // A picture's resize (the picture ends at the position); nothing when a
    // size is below 1 or the size did not change.
    void saveImageChange(const FTInsertionOffset& position, int32_t oldWidth, int32_t oldHeight, int32_t newWidth,
                         int32_t newHeight);
    // Content a drop inserted at start..end, and the selection before it.
    void saveDrop(const FTInsertionOffset& start, const FTInsertionOffset& end, const std::string& content,
                  const FTInsertionOffset& selectionStart, const FTInsertionOffset& selectionEnd);
    // A move inside the view, made right after it: the old start, the new
    // range, the content's XML and the attributes of the paragraphs at the
    // old range's ends before the move.
    void saveMove(const FTInsertionOffset& oldStart, const FTInsertionOffset& newStart,
                  const FTInsertionOffset& newEnd, const std::string& content,
                  const FTUtilities::ParagraphAttributes& firstPa, const FTUtilities::ParagraphAttributes& lastPa);

    bool isUndoable() const;
    bool isRedoable() const { return !redoStack.empty(); }
    bool canUndo() const { return isUndoable(); }
    bool canRedo() const { return isRedoable(); }
    // The name of the step an undo or redo would take back; empty for none.
    Text getUndoName() const;
    Text getRedoName() const;
    // How many steps can be undone now.
    int32_t getUndoCount() const;
    int32_t getRedoCount() const { return static_cast<int32_t>(redoStack.size()); }
    // The step on top of the undo list, an empty typing step included.
    UndoItemInterface* top() const { return peek(0); }
    // Takes back or reapplies one step with the view's updates held back,
    // then marks the changed paragraphs for spell checking and refreshes
    // the view once.
    void undo();
    void redo();

private:
    UndoItemInterface* peek(int32_t n) const;
    void pop();
    void push(std::shared_ptr<UndoItemInterface> step);
    bool topIsEmptyTyping() const;
    // A named bulk edit of the document groups its edits into one step.
    bool grouping() const;
    void refresh(bool inhibited);
    template <class Run>
    void saveDeletion(const std::shared_ptr<FTBase>& item, FTInsertionPoint& caret, bool backward);

    QPointer<FormattedText> view;
    std::weak_ptr<FTDocument> document;
    int32_t limit;
    bool newInsertionFlag = false;
    std::deque<std::shared_ptr<UndoItemInterface>> undoStack;
    std::deque<std::shared_ptr<UndoItemInterface>> redoStack;
};
