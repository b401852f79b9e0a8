#include "editor/search/clsScriptSearch.h"

#include "app/scripts/ScriptLoad.h"
#include "editor/search/SearchText.h"
#include "editor/search/winScriptSearch.h"
#include "platform/system/WorkPulse.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FormattedText.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

int32_t searchTermLength(const Text& text) { return static_cast<int32_t>(text.size()); }

bool searchSamePlace(const FTInsertionOffset& a, const FTInsertionOffset& b) { return a.operator_compare(&b) == 0; }

} // namespace

clsScriptSearch::clsScriptSearch(Host host) : m_host(std::move(host)) {}

FormattedText* clsScriptSearch::view() const { return m_host.view ? m_host.view() : nullptr; }

std::shared_ptr<FTDocument> clsScriptSearch::document() const
{
    FormattedText* v = view();
    return v ? v->getDoc() : nullptr;
}

void clsScriptSearch::markModified() const
{
    if (m_host.markModified)
        m_host.markModified();
}

FTInsertionOffset clsScriptSearch::Find(const std::shared_ptr<FTDocument>& document, const FTInsertionOffset& from,
                                        const FTInsertionOffset& to, const Text& term)
{
    const Text folded = SearchText::Fold(term);
    std::size_t start = static_cast<std::size_t>(std::max(0, from.offset));
    for (int32_t i = std::max(0, from.paragraph); i <= to.paragraph; ++i, start = 0) {
        const std::shared_ptr<FTParagraph> paragraph = document->getParagraph(i);
        if (!paragraph)
            break;
        const Text& text = paragraph->getText(false);
        const std::size_t limit = i == to.paragraph ? static_cast<std::size_t>(std::max(0, to.offset)) : text.size();
        const std::size_t k = SearchText::FindFolded(text, folded, start, limit);
        if (k != Text::npos)
            return FTInsertionOffset(document, i, static_cast<int32_t>(k), false);
    }
    return to.clone();
}

FTInsertionOffset clsScriptSearch::GetSearchStartOffset(const std::shared_ptr<FTDocument>& document)
{
    if (document->isSelected()) {
        FTInsertionOffset start = FTInsertionOffset::unset(document);
        FTInsertionOffset end = FTInsertionOffset::unset(document);
        document->getSelectionRange(start, end);
        return end;
    }
    return document->getInsertionPoint()->getOffset();
}

FTInsertionOffset clsScriptSearch::EndOfDocument(const std::shared_ptr<FTDocument>& document)
{
    const int32_t last = std::max(0, document->getParagraphCount() - 1);
    const std::shared_ptr<FTParagraph> paragraph = document->getParagraph(last);
    return FTInsertionOffset(document, last, paragraph ? paragraph->getLength() : 0, false);
}

bool clsScriptSearch::FindNext(const Text& term)
{
    FormattedText* v = view();
    const std::shared_ptr<FTDocument> doc = document();
    if (!doc)
        return false;
    const FTInsertionOffset start = GetSearchStartOffset(doc);
    FTInsertionOffset to = EndOfDocument(doc);
    FTInsertionOffset found = Find(doc, start, to, term);
    if (searchSamePlace(found, to) && !start.isBeginning()) {
        // From the top round to the start, and on past it by what an
        // occurrence the start stands inside needs to end.
        to = start;
        if (const std::shared_ptr<FTParagraph> paragraph = doc->getParagraph(start.paragraph))
            to.offset = std::min(paragraph->getLength(), start.offset + std::max(0, searchTermLength(term) - 1));
        found = Find(doc, FTInsertionOffset(doc, 0, 0, true), to, term);
    }
    if (searchSamePlace(found, to))
        return false;
    FTInsertionOffset stop(doc, found.paragraph, found.offset + searchTermLength(term), false);
    doc->selectSegment(found, stop);
    doc->setInsertionPoint(&found, true);
    v->update(true, true);
    v->scrollToCaret();
    return true;
}

void clsScriptSearch::Replace(const Text& term, const Text& replacement)
{
    FormattedText* v = view();
    const std::shared_ptr<FTDocument> doc = document();
    if (!doc || !doc->isSelected())
        return;
    FTInsertionOffset start = FTInsertionOffset::unset(doc);
    FTInsertionOffset end = FTInsertionOffset::unset(doc);
    doc->getSelectionRange(start, end);
    if (!SearchText::EqualsWithoutCase(doc->getText(start, end), term))
        return;

    // One "Paste" step, as the view files for its own insertions: an edit
    // left out of the history would make a later undo of an earlier step
    // work on shifted offsets.
    const std::string before = doc->getSelectedXML(start, end);
    FTUtilities::ParagraphAttributes attributes;
    if (const auto paragraph = doc->getParagraph(start.paragraph))
        attributes = paragraph->getParagraphAttributes();
    if (!replacement.empty())
        v->insertText(replacement);
    // An empty replacement, or one of nothing but characters the document
    // refuses, leaves the selection: it is deleted.
    if (doc->isSelected())
        v->deleteSelected();

    // The caret as the insertion left it: a replacement that starts a new
    // paragraph or lost characters does not end at start + its length.
    FTInsertionOffset caret = doc->getInsertionOffset();
    if (const auto paragraph = doc->getParagraph(caret.paragraph))
        caret.offset = std::min(caret.offset, paragraph->getLength());
    if (FTCUndoManager* undo = v->getUndoManager())
        undo->savePaste(start, end, caret, before, doc->getXML(start, caret), attributes);
    doc->setInsertionPoint(&caret, true);
}

bool clsScriptSearch::ReplaceAndFind(const Text& term, const Text& replacement)
{
    Replace(term, replacement);
    return FindNext(term);
}

int32_t clsScriptSearch::ReplaceAll(const Text& term, const Text& replacement, int32_t* found)
{
    if (found)
        *found = 0;
    const QPointer<FormattedText> v = view();
    const std::shared_ptr<FTDocument> doc = document();
    if (!doc || !v)
        return 0;
    try {
        doc->deselectAll();
    } catch (...) {
        // Clearing the selection is a courtesy: the replacements go on.
    }
    // Many occurrences in a long script take a while: the work runs as long
    // work does, showing the progress window after half a second. Its Cancel
    // stops the replacing between two replacements: those made so far stay
    // and are one "Replace All" step, which Undo takes back whole (undoing
    // them at once would take about as long again). A Cancel before the
    // first replacement changes nothing. The undo step, the layout and the
    // drawing that follow are not cancelled: the text has changed.
    ScriptLoad progress{QString()};
    progress.setTitle(QStringLiteral("Replace All"));
    progress.stillWanted = [v] { return !v.isNull(); };
    std::exception_ptr failure;
    const auto holding = [&failure](std::function<void()> work) {
        return ScriptLoad::keepingFailure(std::move(work), failure);
    };

    // The paragraphs that hold an occurrence, first to last: the one undo
    // step keeps them as they were and as they become.
    const FTInsertionOffset begin(doc, 0, 0, true);
    FTInsertionOffset from = begin;
    int32_t count = 0;
    int32_t total = 0;

    progress.run(holding([&] {
                     const FTInsertionOffset first = Find(doc, begin, EndOfDocument(doc), term);
                     if (searchSamePlace(first, EndOfDocument(doc)))
                         return;
                     int32_t lastParagraph = first.paragraph;
                     total = 1;
                     for (FTInsertionOffset at = first;;) {
                         WorkPulse::tick();
                         const FTInsertionOffset to = EndOfDocument(doc);
                         at = Find(doc, FTInsertionOffset(doc, at.paragraph, at.offset + searchTermLength(term), false),
                                   to, term);
                         if (searchSamePlace(at, to))
                             break;
                         lastParagraph = at.paragraph;
                         ++total;
                     }

                     // One "Replace All" step, however the replacing ends
                     // (finished, a Cancel, a failure part way): undo selects
                     // the first occurrence again, redo puts the caret back
                     // after the last replacement. The marks that tell
                     // composition and the spelling check which paragraphs
                     // changed are set once, at the end: a walk of the whole
                     // text per replacement made a long script's Replace All
                     // cost hits x paragraphs.
                     FTDocument::BulkEdit bulk(*doc, U"Replace All", first.paragraph, lastParagraph);
                     bulk.setUndoSelection(first, FTInsertionOffset(doc, first.paragraph,
                                                                    first.offset + searchTermLength(term), false));
                     for (;;) {
                         // A Cancel stops here, with every replacement whole.
                         try {
                             WorkPulse::tick();
                         } catch (const WorkPulse::Cancelled&) {
                             if (count > 0)
                                 return;
                             throw;
                         }
                         const FTInsertionOffset to = EndOfDocument(doc);
                         FTInsertionOffset found = Find(doc, from, to, term);
                         if (searchSamePlace(found, to))
                             break;
                         ++count;
                         doc->deleteSegment(found, FTInsertionOffset(doc, found.paragraph,
                                                                     found.offset + searchTermLength(term), false));
                         bulk.touched(found.paragraph);
                         doc->setInsertionPoint(&found, true);
                         doc->insertString(replacement, nullptr);
                         // Go on from where the insertion left the caret:
                         // after the inserted text, wherever a carriage
                         // return or a dropped character put it.
                         from = doc->getInsertionOffset();
                         bulk.touched(from.paragraph);
                         bulk.setRedoSelection(from, from);
                     }
                 }),
                 true, QStringLiteral("Replacing…"));
    // What was replaced is the script's change, whatever ended the replacing.
    if (count > 0 && !v.isNull()) {
        markModified();
        // Laid out here, under this progress window, however many
        // paragraphs changed; a failure of the replacing comes first.
        std::exception_ptr layoutFailure;
        progress.run(ScriptLoad::keepingFailure([&] { v->update(true, true); }, layoutFailure), false,
                     QStringLiteral("Laying out…"));
        if (!failure)
            failure = layoutFailure;
    }
    progress.finish();
    if (found)
        *found = std::max(total, count);
    if (failure)
        std::rethrow_exception(failure);
    return count;
}

int32_t clsScriptSearch::ColorAll(const Text& term, Color colour)
{
    FormattedText* v = view();
    const std::shared_ptr<FTDocument> doc = document();
    if (!doc)
        return 0;
    const FTInsertionOffset to = EndOfDocument(doc);
    const FTInsertionOffset first = Find(doc, FTInsertionOffset(doc, 0, 0, true), to, term);
    if (searchSamePlace(first, to))
        return 0;
    // The selection (the caret at the end it stands on) or the caret as they
    // are: the step gives them back.
    FTInsertionOffset caret = doc->getInsertionOffset();
    FTInsertionOffset other = caret;
    if (doc->isSelected()) {
        FTInsertionOffset start = FTInsertionOffset::unset(doc);
        FTInsertionOffset end = FTInsertionOffset::unset(doc);
        doc->getSelectionRange(start, end);
        const bool atEnd = searchSamePlace(caret, end);
        caret = atEnd ? end : start;
        other = atEnd ? start : end;
    }

    FTInsertionOffset from = first;
    int32_t count = 0;
    int32_t lastParagraph = first.paragraph;
    std::vector<std::pair<FTInsertionOffset, FTInsertionOffset>> places;
    for (;;) {
        const FTInsertionOffset found = Find(doc, from, to, term);
        if (searchSamePlace(found, to))
            break;
        const FTInsertionOffset stop(doc, found.paragraph, found.offset + searchTermLength(term), false);
        places.emplace_back(found, stop);
        lastParagraph = found.paragraph;
        from = stop;
    }
    // One undo step over the paragraphs from the first occurrence's to the
    // last one's, as they were and as they become.
    const FTInsertionOffset spanStart(doc, first.paragraph, 0, true);
    const std::shared_ptr<FTParagraph> last = doc->getParagraph(lastParagraph);
    const FTInsertionOffset spanEnd(doc, lastParagraph, last ? last->getLength() : 0, false);
    const std::string before = doc->getXML(spanStart, spanEnd);
    FTUtilities::ParagraphAttributes attributes;
    if (const auto paragraph = doc->getParagraph(first.paragraph))
        attributes = paragraph->getParagraphAttributes();
    for (const auto& [found, stop] : places) {
        doc->changeTextColor(found, stop, colour);
        ++count;
    }
    if (FTCUndoManager* undo = v->getUndoManager())
        undo->savePlacedInsertion(U"Color All", spanStart, spanEnd, spanEnd, before, doc->getXML(spanStart, spanEnd),
                                  attributes, caret, other, caret, other);
    v->update(true, true);
    markModified();
    return count;
}

void clsScriptSearch::EditSearchAction(bool replace)
{
    winScriptSearch* window = winScriptSearch::Instance();
    window->setScriptManager(m_host.scriptManager ? m_host.scriptManager() : nullptr);
    window->Load(replace);
}

void clsScriptSearch::btnFind_Action(QWidget* button)
{
    if (button && button->isEnabled())
        EditSearchAction(false);
}

void clsScriptSearch::btnReplace_Action(QWidget* button)
{
    if (button && button->isEnabled())
        EditSearchAction(true);
}
