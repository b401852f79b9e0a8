// Document: composition outside page view (one tall page, one slice per
// paragraph), the full re-pagination after composing the marked paragraphs,
// and the marks that tell composition which paragraphs to compose again.

#include "textengine/document/FTDocument.h"

#include "platform/system/Errors.h"
#include "platform/system/WorkPulse.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTLineKeeper.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <utility>
#include <vector>

void FTDocument::composeNormalViewPages()
{
    if (!hasDirtyParagraphs()) {
        // A page that lost a slice (a paragraph's slices rebuilt behind its
        // back) is filled again; otherwise nothing changed.
        const std::shared_ptr<FTPage> page = getPage(0);
        if (getNumberOfPages() != 1 || page->getParagraphCount() != getParagraphCount())
            composeNormalPages();
        return;
    }
    if (composeNormalInPlace())
        return;
    int32_t first = 0;
    int32_t last = 0;
    bool changed = false;
    // A paragraph that failed to compose keeps its lines and gets its slice;
    // the failure is passed on once the page is whole.
    const std::exception_ptr failure = composeParagraphsHoldingFailure(first, last, changed);
    composeNormalProxies(first, last);
    composeNormalPages();
    if (failure)
        std::rethrow_exception(failure);
}

bool FTDocument::composeNormalInPlace()
{
    // Some paragraphs changed (a few typed keys, the marks a spelling pass
    // found since it last redrew) in a text whose page holds a place for
    // each in order (nothing added, removed or moved since it was filled):
    // they are composed and keep their places, so the cost follows them and
    // not the length of the text. Most of the text marked fills the page
    // anew, which then costs little more than composing it.
    constexpr size_t MostInPlace = 64;
    const size_t most = std::max(MostInPlace, paragraphs.size() / 4);
    const std::shared_ptr<FTPage> page = getPage(0);
    if (getNumberOfPages() != 1 || !page || !page->holdsNormalView() || page->getParagraphCount() != getParagraphCount()
        || dirtyParagraphs.size() > most || paragraphs.empty() || paragraphs.front()->getPageBreak())
        return false;
    for (const int32_t i : dirtyParagraphs) {
        if (i >= getParagraphCount())
            return false;
        const FTParagraph& paragraph = *paragraphs[static_cast<size_t>(i)];
        if (!page->holdsNormalPlaceAt(i, paragraph) || paragraph.getProxyItemCount() == 0)
            return false;
    }
    std::exception_ptr failure;
    {
        const FTPage::KeptPlaces kept(*page);
        int32_t first = 0;
        int32_t last = 0;
        bool changed = false;
        // Only the paragraphs composed get their places renewed: a stop in
        // the middle (a Cancel) leaves the others with the slices and places
        // they had, marked for the next composition.
        std::vector<int32_t> composed;
        composed.reserve(dirtyParagraphs.size());
        failure = composeParagraphsHoldingFailure(first, last, changed, [&](int32_t i) { composed.push_back(i); });
        for (const int32_t i : composed) {
            const std::shared_ptr<FTParagraph>& paragraph = paragraphs[static_cast<size_t>(i)];
            paragraph->addFullProxy(0, -1.0);
            page->renewNormalPlace(i, paragraph);
            ++s_placedParagraphs;
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

void FTDocument::composeNormalProxies(int32_t first, int32_t last)
{
    const int32_t lastIndex = getParagraphCount() - 1;
    for (int32_t i = std::max(first, 0); i <= std::min(last, lastIndex); ++i) {
        WorkPulse::tick();  // a long load lets the windows paint now and then
        FTLineKeeper::sweepIfDue();
        // A paragraph between the composed ones that was not composed keeps
        // its slice and its place: making it a new one would move every
        // place after it, for each such paragraph.
        FTParagraph& paragraph = *paragraphs[static_cast<size_t>(i)];
        if (!paragraph.hasOneFullProxy())
            paragraph.addFullProxy(0, -1.0);
    }
}

void FTDocument::composeNormalPages()
{
    FormattedText* view = &requireParentControl();
    // The page keeps a place per paragraph and makes the slices asked for;
    // the places of the page it replaces carry over.
    const std::shared_ptr<FTPage> replaced = pages.size() == 1 ? pages.front() : nullptr;
    pages.clear();
    auto page = std::make_shared<FTPage>(view);
    page->setDoc(std::static_pointer_cast<FTDocument>(weak_from_this().lock()));
    pages.push_back(page);
    page->setAbsolutePage(0);
    page->beginNormalView(paragraphs.size(), replaced);
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        WorkPulse::tick();
        FTLineKeeper::sweepIfDue();
        const std::shared_ptr<FTParagraph>& paragraph = paragraphs[i];
        // A paragraph that was never composed (it came in without being
        // marked) is composed now rather than left without a slice; one
        // still cut into page-view slices gets its one slice over all lines.
        if (paragraph->getProxyItemCount() == 0)
            paragraph->composeLines();
        if (!paragraph->hasOneFullProxy())
            paragraph->addFullProxy(0, -1.0);
        page->addNormalParagraph(paragraph);
        ++s_placedParagraphs;
    }
    page->endNormalView();
}

void FTDocument::composePartial()
{
    if (paragraphs.empty())
        return;
    FTLineKeeper::Composing composing;
    int32_t first = 0;
    int32_t last = 0;
    bool changed = false;
    const std::exception_ptr failure = composeParagraphsHoldingFailure(first, last, changed);
    const int32_t lastIndex = getParagraphCount() - 1;
    composePageProxies(0, lastIndex, changed);
    composePagePages(0, paragraphs.back()->getLastProxyPage(), changed);
    if (failure)
        std::rethrow_exception(failure);
}

void FTDocument::scanForDirtyParagraphs()
{
    // Within a bulk edit once, at its end: a walk of the whole text per
    // edit made a Replace All cost hits x paragraphs.
    if (bulkEditDepth > 0) {
        dirtyScanDue = true;
        return;
    }
    dirtyScanDue = false;
    dirtyParagraphs.clear();
    s_dirtyScanVisits += paragraphs.size();
    for (const auto& paragraph : paragraphs)
        if (paragraph->isDirty())
            setDirtyParagraph(paragraph->getAbsoluteIndex());
}

// What a named bulk edit keeps for its undo step: the span as it was.
struct FTDocument::BulkEdit::UndoGroup {
    Text name;
    FTInsertionOffset spanStart = FTInsertionOffset::unset();
    FTInsertionOffset spanEnd = FTInsertionOffset::unset();
    int32_t lastBefore = 0;
    int32_t paragraphsBefore = 0;
    std::string before;
    FTUtilities::ParagraphAttributes attributes;
    FTInsertionOffset undoStart = FTInsertionOffset::unset();
    FTInsertionOffset undoEnd = FTInsertionOffset::unset();
    FTInsertionOffset redoStart = FTInsertionOffset::unset();
    FTInsertionOffset redoEnd = FTInsertionOffset::unset();
    int32_t lastTouched = -1;
};

FTDocument::BulkEdit::BulkEdit(FTDocument& document) : doc(document) { ++doc.bulkEditDepth; }

FTDocument::BulkEdit::BulkEdit(FTDocument& document, const Text& undoName, int32_t first, int32_t last)
    : BulkEdit(document)
{
    // Only the outermost named one files a step; a text without paragraphs
    // has nothing to keep.
    const int32_t count = doc.getParagraphCount();
    if (doc.undoGroupDepth > 0 || count == 0)
        return;
    if (last < 0 || last >= count)
        last = count - 1;
    first = std::clamp(first, 0, last);
    const auto shared = std::static_pointer_cast<FTDocument>(doc.shared_from_this());
    auto kept = std::make_unique<UndoGroup>();
    kept->name = undoName;
    kept->spanStart = FTInsertionOffset(shared, first, 0, true);
    const std::shared_ptr<FTParagraph> lastParagraph = doc.getParagraph(last);
    kept->spanEnd = FTInsertionOffset(shared, last, lastParagraph ? lastParagraph->getLength() : 0, false);
    kept->lastBefore = last;
    kept->paragraphsBefore = count;
    kept->before = doc.getXML(kept->spanStart, kept->spanEnd);
    if (const std::shared_ptr<FTParagraph> firstParagraph = doc.getParagraph(first))
        kept->attributes = firstParagraph->getParagraphAttributes();
    kept->undoStart = kept->spanStart;
    kept->undoEnd = kept->spanStart;
    kept->redoStart = kept->spanStart;
    kept->redoEnd = kept->spanStart;
    group = std::move(kept);
    ++doc.undoGroupDepth;
}

void FTDocument::BulkEdit::setUndoSelection(const FTInsertionOffset& start, const FTInsertionOffset& end)
{
    if (group) {
        group->undoStart = start;
        group->undoEnd = end;
    }
}

void FTDocument::BulkEdit::setRedoSelection(const FTInsertionOffset& start, const FTInsertionOffset& end)
{
    if (group) {
        group->redoStart = start;
        group->redoEnd = end;
    }
}

void FTDocument::BulkEdit::touched(int32_t paragraph)
{
    if (group)
        group->lastTouched = std::max(group->lastTouched, paragraph);
}

void FTDocument::BulkEdit::fileUndoStep() noexcept
{
    FormattedText* view = doc.getParentControl();
    if (view == nullptr)
        return;
    try {
        // The span as it is now: its last paragraph moved by the paragraphs
        // the edits added or took away.
        const int32_t lastAfter = group->lastBefore + doc.getParagraphCount() - group->paragraphsBefore;
        if (lastAfter < group->spanStart.paragraph || group->lastTouched > lastAfter
            || lastAfter >= doc.getParagraphCount()) {
            // Changes beyond the span the step keeps: the history's offsets
            // no longer fit the text.
            view->forgetUndoHistory();
            return;
        }
        const std::shared_ptr<FTParagraph> last = doc.getParagraph(lastAfter);
        const auto shared = std::static_pointer_cast<FTDocument>(doc.shared_from_this());
        const FTInsertionOffset newEnd(shared, lastAfter, last ? last->getLength() : 0, false);
        std::string after = doc.getXML(group->spanStart, newEnd);
        if (group->lastTouched < 0 && after == group->before)
            return;
        view->saveBulkEditStep(group->name, group->spanStart, group->spanEnd, newEnd, group->before, after,
                               group->attributes, group->undoStart, group->undoEnd, group->redoStart,
                               group->redoEnd);
    } catch (...) {
        // A step that cannot be made (no memory for the text after): the
        // history would not fit the text, so it goes.
        try {
            view->forgetUndoHistory();
        } catch (...) {
        }
    }
}

FTDocument::BulkEdit::~BulkEdit()
{
    if (group) {
        --doc.undoGroupDepth;
        fileUndoStep();
    }
    if (--doc.bulkEditDepth > 0)
        return;
    if (doc.dirtyScanDue)
        doc.scanForDirtyParagraphs();
    try {
        if (std::exchange(doc.spellingMarksDue, false))
            doc.markDirtyParagraphsForSpellCheck();
    } catch (...) {
        // Only a view gone meanwhile fails here, and its checks with it.
    }
}

void FTDocument::markAllVisibleParagraphsDirty(int32_t pagesBefore, int32_t pagesAfter)
{
    FormattedText* view = &requireParentControl();
    const int32_t y = std::abs(view->getYDisplayPosition());
    if (view->isPageViewMode()) {
        const int32_t first = std::max(findVisiblePage(y) - pagesBefore, 0);
        const int32_t last = std::min(findVisiblePage(y + view->getDisplayHeight()) + pagesAfter,
                                      getNumberOfPages() - 1);
        for (int32_t p = first; p <= last; ++p)
            pages[static_cast<size_t>(p)]->markAllParagraphsDirty();
    } else if (const std::shared_ptr<FTPage> page = getPage(0)) {
        page->markVisibleNormalModeParagraphsDirty();
    }
}

void FTDocument::markDirtySelectedParagraphs()
{
    int32_t first = 0;
    int32_t last = 0;
    FTInsertionOffset start = FTInsertionOffset::unset();
    FTInsertionOffset end = FTInsertionOffset::unset();
    getSelectionRange(start, end);
    if (isSelected() && start.paragraph >= 0 && end.paragraph >= 0) {
        first = std::min(start.paragraph, end.paragraph);
        last = std::max(start.paragraph, end.paragraph);
    } else if (insertionPoint) {
        first = last = insertionPoint->getOffset().paragraph;
    }
    for (int32_t i = std::max(first, 0); i <= std::min(last, getParagraphCount() - 1); ++i)
        paragraphs[static_cast<size_t>(i)]->makeDirty();
}

void FTDocument::notifyChangeScale()
{
    for (const auto& paragraph : paragraphs)
        paragraph->notifyChangeScale();
}

void FTDocument::scale()
{
    markAllParagraphsDirty();
    notifyChangeScale();
}

void FTDocument::optimizeAllParagraphs()
{
    for (const auto& paragraph : paragraphs)
        paragraph->optimizeParagraph();
}
