#pragma once
// The editor window's search operations on its text view: find the next
// occurrence of a term, replace the selected occurrence, replace or colour
// every occurrence, and open the Find window. They keep no state: the term
// and the replacement come with every call.
//
// A search reads each paragraph's plain text (a picture reads as a space, a
// tab as a tab), so a match lies inside one paragraph. Positions and lengths
// count code points. Letters compare without case (SearchText).
//
// What the operations need of their window comes through Host: the text view
// (null or without a document: nothing is found), marking the script
// modified (after ReplaceAll and ColorAll changed something; Replace changes
// the text through the view, whose TextChanged tells the window), and the
// script manager handed to the Find window.

#include "platform/draw/Color.h"
#include "platform/text/Text.h"
#include "textengine/pages/FTInsertionOffset.h"

#include <cstdint>
#include <functional>
#include <memory>

class FTDocument;
class FormattedText;
class QWidget;
class clsScriptManager;

class clsScriptSearch {
public:
    struct Host {
        std::function<FormattedText*()> view;
        std::function<void()> markModified;
        std::function<clsScriptManager*()> scriptManager;
    };

    explicit clsScriptSearch(Host host);

    // --- operations called by the Find window -------------------------------------
    // Selects the first occurrence after the search start, or else the first
    // one that ends at or before it; the caret goes to its start and the view
    // scrolls there. False (and nothing changes) when there is none.
    bool FindNext(const Text& term);
    // When the selection reads as the term: the replacement takes its place
    // (an empty one deletes it) as one undoable "Paste" step; the caret
    // stands after the replacement and nothing stays selected. Otherwise
    // nothing happens.
    void Replace(const Text& term, const Text& replacement);
    bool ReplaceAndFind(const Text& term, const Text& replacement);
    // Replaces every occurrence from the beginning on; the search goes on
    // after each inserted replacement, so one that holds the term is not met
    // again. The selection goes; the caret stands after the last replacement.
    // With anything replaced one undo step "Replace All" takes every
    // replacement back (it keeps the paragraphs from the first occurrence's
    // to the last one's, before and after), the view redraws once (not after
    // every single replacement, which costs a recomposition each) and the
    // script is marked modified. Many replacements are long work: after half
    // a second the progress window shows, and its Cancel stops between two
    // replacements, keeping those made so far as that one undo step (the
    // count answered is theirs; 'found', when given, takes how many
    // occurrences there were before the replacing began). A failure part way
    // keeps what was replaced the same way (one step, the script marked
    // modified, the view laid out) before it is raised again.
    int32_t ReplaceAll(const Text& term, const Text& replacement, int32_t* found = nullptr);
    // Gives every occurrence the colour; selection and caret stay. The view
    // redraws once and the script is marked modified when any was coloured.
    int32_t ColorAll(const Text& term, Color colour);

    // --- opening the Find window ---------------------------------------------------
    // The shared Find window, given this window's script manager, shown in
    // find-only (false) or find-and-replace mode.
    void EditSearchAction(bool replace);
    // The palette buttons: nothing when the button is disabled.
    void btnFind_Action(QWidget* button);
    void btnReplace_Action(QWidget* button);

    // --- searching ------------------------------------------------------------------
    // The first occurrence that begins at or after from and ends at or before
    // to; a copy of to when there is none (the caller compares with to).
    static FTInsertionOffset Find(const std::shared_ptr<FTDocument>& document, const FTInsertionOffset& from,
                                  const FTInsertionOffset& to, const Text& term);
    // The end of the selection, or the caret without one.
    static FTInsertionOffset GetSearchStartOffset(const std::shared_ptr<FTDocument>& document);
    // (last paragraph, its length).
    static FTInsertionOffset EndOfDocument(const std::shared_ptr<FTDocument>& document);

private:
    FormattedText* view() const;
    std::shared_ptr<FTDocument> document() const;
    void markModified() const;

    Host m_host;
};
