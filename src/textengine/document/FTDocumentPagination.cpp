// Document: composition. The dirty paragraphs are composed into lines; in
// page view their lines are cut into page slices page by page and the pages
// around them are refilled; in the other views (FTDocumentNormalView.cpp)
// every paragraph gets one slice on one tall page.
//
// Page breaking works in points at zoom 1 below the top of the page's text
// area. Slice page numbers never decrease along the document and never skip a
// page, so page i of the list always holds the slices numbered i.

#include "textengine/document/FTDocument.h"
#include "textengine/core/FTGeometryLimits.h"

#include "platform/system/Errors.h"
#include "platform/system/WorkPulse.h"
#include "platform/text/ShapedText.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTLineKeeper.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Restores the view's zoom when composition ends, also by an error.
class ZoomScope {
public:
    ZoomScope(const FTDocument& doc, FormattedText& view) : d(doc), v(view), zoom(view.getScale())
    {
        v.setScale(1.0, false);
    }
    // A view that went in the middle (from the event loop of a long layout)
    // let go of its document first, and is not touched.
    ~ZoomScope()
    {
        if (d.getParentControl() == &v)
            v.setScale(zoom, false);
    }
    ZoomScope(const ZoomScope&) = delete;
    ZoomScope& operator=(const ZoomScope&) = delete;

private:
    const FTDocument& d;
    FormattedText& v;
    double zoom;
};

// Where pagination put one slice: page, first and last line, position.
using SlicePlace = std::tuple<int32_t, int32_t, int32_t, double>;

std::vector<SlicePlace> placesOf(const FTParagraph& paragraph)
{
    std::vector<SlicePlace> places;
    for (int32_t k = 0; k < paragraph.getProxyItemCount(); ++k) {
        const std::shared_ptr<FTParagraphProxy> slice = paragraph.getProxyItem(k);
        places.emplace_back(slice->getPage(), slice->getLineStart(), slice->getLineEnd(), slice->getComposePosition());
    }
    return places;
}

// Where the slice ends below the page's top: a slice at the top of a page
// is measured without its paragraph's space before. A whole paragraph is
// measured as it was placed: with its space before unless it starts with a
// page break.
double bottomOf(const FTParagraphProxy& slice)
{
    const double at = slice.getComposePosition();
    const std::shared_ptr<FTParagraph> paragraph = slice.getParent();
    if (paragraph && slice.getLineStart() == 0 && slice.getLineEnd() == paragraph->getLineCount() - 1)
        return at + paragraph->getHeight(!paragraph->getPageBreak());
    return at > 0 ? at + slice.getHeight(true, 1.0) : slice.getHeight(false, 1.0);
}

} // namespace

double FTDocument::getTextAreaHeight() const { return FTUtilities::getScaledLength(getMarginHeight(), 1.0, 72.0); }

std::function<void()>& FTDocument::composeStepHook()
{
    static std::function<void()> hook;
    return hook;
}

void FTDocument::compose()
{
    FormattedText* view = getParentControl();
    if (!view || isDrawing() || isHeldFromLayout())
        return;
    ++s_compositions;
    ++composingDepth;
    // The words shaped for the layout are let go once it is done.
    struct Leave {
        int32_t& depth;
        ~Leave()
        {
            if (--depth == 0)
                ShapedText::dropWordShapes();
        }
    } leave{composingDepth};
    // Lines of paragraphs out of use are let go between paragraphs below,
    // not from the event loop that the progress of a long load runs.
    FTLineKeeper::Composing composing;
    bindOwnParts();
    // A paragraph that came in without being marked has no slice yet: it is
    // composed now rather than left out of the pages. Only when one may
    // have come in or lost its slices: a walk over every paragraph would
    // cost each typed key in a long text.
    if (std::exchange(unslicedParagraphs, false)) {
        try {
            for (const auto& paragraph : paragraphs) {
                if (paragraph->getProxyItemCount() == 0)
                    setDirtyParagraph(paragraph->getAbsoluteIndex());
                // A long text's walk lets a show beside it draw its frames.
                WorkPulse::tick();
            }
        } catch (...) {
            // Stopped part way (the work cancelled from its tick): the
            // paragraphs not looked at yet are looked at next time.
            unslicedParagraphs = true;
            throw;
        }
    }
    const int32_t pagesBefore = getNumberOfPages();
    const bool pageView = view->isPageViewMode();
    {
        ZoomScope zoom(*this, *view);
        if (paragraphs.empty()) {
            // Nothing to lay out: one empty page, so that drawing has its page 0.
            dirtyParagraphs.clear();
            while (getNumberOfPages() > 1) {
                pages.back()->clear();
                pages.pop_back();
            }
            addNewPage(0, true);
        } else if (pageView) {
            composePageViewPages();
        } else {
            composeNormalViewPages();
        }
    }
    if (!pageView)
        if (const std::shared_ptr<FTPage> page = getPage(0))
            setNormalViewLength(page->computePositions() / getResolution());
    if (getNumberOfPages() != pagesBefore)
        view->invalidateBackground();

    if (insertionPoint && !paragraphs.empty()) {
        if (!insertionPoint->getCurrentParagraph())
            insertionPoint->setInsertionPoint(paragraphs.front(), 0, true, false);
        insertionPoint->findProxy();
    }
}

void FTDocument::composePageViewPages()
{
    int32_t first = 0;
    int32_t last = 0;
    bool changed = false;
    // Pages left by a composition outside page view (one tall page of
    // unplaced slices) are cut into pages anew.
    if (const std::shared_ptr<FTPage> page = getPage(0))
        if (const std::shared_ptr<FTParagraphProxy> slice = page->getParagraph(0))
            if (slice->getComposePosition() < 0)
                allPagesDirty = true;
    // A paragraph that failed to compose is placed with the lines it had;
    // the failure is passed on once the pages are whole.
    std::exception_ptr failure;
    // Each paragraph is cut into page slices as soon as it is composed, from
    // the first one composed on, while it still holds its lines: a long text
    // keeps the lines of only so many paragraphs (FTLineKeeper), and slices
    // cut after all of them were composed would make most lines again.
    PagePlace place;
    int32_t placed = -1;  // the paragraphs up to this one stand on their pages
    auto placeThrough = [&](int32_t k) {
        if (placed < 0) {
            int32_t from = k;
            place = pagePlaceBefore(from);
            placed = from - 1;
        }
        if (k > placed) {
            placePageProxies(placed + 1, k, place);
            placed = k;
        }
    };
    auto composeMarked = [&]() { failure = composeParagraphsHoldingFailure(first, last, changed, placeThrough); };
    const bool wereAllPagesDirty = allPagesDirty;
    if (allPagesDirty) {
        allPagesDirty = false;
        if (hasDirtyParagraphs())
            composeMarked();
        last = getParagraphCount() - 1;
        changed = true;
    } else {
        if (!hasDirtyParagraphs())
            return;
        composeMarked();
    }
    const int32_t lastIndex = getParagraphCount() - 1;
    // Stopped by a Cancel from its progress: the paragraphs not composed yet
    // are not composed now (a long text would take as long as the rest of
    // the layout, with no event loop); they stay marked for the next one.
    bool stopped = false;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const WorkPulse::Cancelled&) {
            stopped = true;
        } catch (...) {
        }
    }
    if (stopped && placed < 0) {
        // Nothing was composed, nothing moved: the pages stand as they were.
        allPagesDirty = allPagesDirty || wereAllPagesDirty;
        std::rethrow_exception(failure);
    }
    place.composeMissing = !stopped;
    if (placed < 0) {
        composePageProxies(first, last, changed);
    } else {
        // A paragraph that could not be composed while it was placed stays
        // marked (the composition's own marks were renewed after it).
        for (const int32_t i : place.uncomposed)
            setDirtyParagraph(i);
        // The paragraphs after the last one composed: all of them when a
        // line count or height changed, otherwise up to the last one marked.
        const int32_t through = changed ? lastIndex : std::min(last, lastIndex);
        if (through > placed)
            placePageProxies(placed + 1, through, place);
    }
    if (!changed) {
        // Lines and height alike do not mean the same place: a page break set
        // or cleared, or lines of other heights around a page boundary, end
        // the paragraph elsewhere. The paragraphs after it are placed again
        // until one stands where it stood, and the refill takes them in.
        while (last < lastIndex) {
            const FTParagraph& next = *paragraphs[static_cast<size_t>(last + 1)];
            const std::vector<SlicePlace> before = placesOf(next);
            ++last;
            composePageProxies(last, last, false);
            if (placesOf(next) == before)
                break;
        }
    }
    const int32_t startPage = std::max(paragraphs[static_cast<size_t>(first)]->getFirstProxyPage() - 2, 0);
    const int32_t endPage = paragraphs[static_cast<size_t>(last)]->getLastProxyPage() + 2;
    composePagePages(startPage, endPage, changed);
    if (failure)
        std::rethrow_exception(failure);
}

void FTDocument::composeParagraphs(int32_t& first, int32_t& last, bool& changed,
                                   const std::function<void(int32_t)>& composed)
{
    changed = false;
    checkFirstParagraph();
    const int32_t lastIndex = getParagraphCount() - 1;
    first = INT32_MAX;
    last = -1;
    // A paragraph whose composition fails keeps its previous lines and stays
    // marked; the others are composed all the same, and the first failure is
    // raised once the results are set, for the caller to place the
    // paragraphs before it passes the failure on.
    std::vector<int32_t> indexes;
    indexes.reserve(dirtyParagraphs.size());
    for (const int32_t k : dirtyParagraphs) {
        indexes.push_back(k);
        WorkPulse::tick();
    }
    // Composing a paragraph drops its place on the one page outside page
    // view; for many paragraphs the page drops them all in one pass first.
    if (indexes.size() > 64)
        if (const std::shared_ptr<FTPage> page = getPage(0); page && page->holdsNormalView())
            page->dropNormalPlaces(
                [this](const FTParagraph& paragraph) { return dirtyParagraphs.contains(paragraph.getAbsoluteIndex()); });
    std::vector<int32_t> failed;
    std::exception_ptr failure;
    const std::function<void()>& step = composeStepHook();
    for (int32_t k : indexes) {
        if (k > lastIndex)
            continue;
        if (step)
            step();
        const std::shared_ptr<FTParagraph>& paragraph = paragraphs[static_cast<size_t>(k)];
        const int32_t lineCount = paragraph->getLineCount();
        const double height = paragraph->getHeight(true);
        try {
            paragraph->composeLines();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
            failed.push_back(k);
        }
        if (paragraph->getLineCount() != lineCount || paragraph->getHeight(true) != height)
            changed = true;
        first = std::min(first, paragraph->getAbsoluteIndex());
        last = std::max(last, paragraph->getAbsoluteIndex());
        if (composed)
            composed(k);
        FTLineKeeper::sweepIfDue();
        WorkPulse::tick();
    }
    dirtyParagraphs.clear();
    dirtyParagraphs.insert(failed.begin(), failed.end());
    settleComposedRange(first, last);
    if (failure)
        std::rethrow_exception(failure);
}

void FTDocument::settleComposedRange(int32_t& first, int32_t& last) const
{
    const int32_t lastIndex = std::max(getParagraphCount() - 1, 0);
    if (first == INT32_MAX)
        first = 0;
    if (last == -1)
        last = first;
    first = std::clamp(first, 0, lastIndex);
    last = std::clamp(last, first, lastIndex);
}

std::exception_ptr FTDocument::composeParagraphsHoldingFailure(int32_t& first, int32_t& last, bool& changed,
                                                               const std::function<void(int32_t)>& composed)
{
    try {
        composeParagraphs(first, last, changed, composed);
    } catch (...) {
        // The view went from the event loop of a long layout, and its
        // document let go of its parts: there is nothing left to place.
        if (!getParentControl())
            throw;
        // Stopped in the middle (before any paragraph was composed, even):
        // the range is that of the ones composed so far, and the others
        // stay marked for the next composition.
        settleComposedRange(first, last);
        return std::current_exception();
    }
    return nullptr;
}

void FTDocument::checkFirstParagraph()
{
    if (paragraphs.empty() || !paragraphs.front()->getPageBreak())
        return;
    FormattedText* view = &requireParentControl();
    // The page break stays on the old first paragraph, which starts page 1.
    paragraphs.insert(paragraphs.begin(), FTParagraph::create(view, 0, defaultParagraphStyle->getId()));
    unslicedParagraphs = true;
    for (size_t i = 0; i < paragraphs.size(); ++i)
        paragraphs[i]->setAbsoluteIndex(static_cast<int32_t>(i));
    // Positions name paragraphs by index: the caret and the selection stay
    // with the text they stood in.
    for (FTInsertionOffset* anchor : {&selectStart, &selectEnd})
        if (anchor->isSet())
            anchor->paragraph += 1;
    if (insertionPoint && insertionPoint->getOffset().isSet()) {
        const FTInsertionOffset at = insertionPoint->getOffset();
        insertionPoint->setInsertionPoint(at.paragraph + 1, at.offset, false, at.bias);
    }
    markAllParagraphsDirty();
}

void FTDocument::composePageProxies(int32_t first, int32_t last, bool changed)
{
    const int32_t lastIndex = getParagraphCount() - 1;
    if (lastIndex < 0)
        return;
    if (changed)
        last = lastIndex;
    first = std::clamp(first, 0, lastIndex);
    last = std::clamp(last, first, lastIndex);
    PagePlace place = pagePlaceBefore(first);
    placePageProxies(first, last, place);
}

FTDocument::PagePlace FTDocument::pagePlaceBefore(int32_t& first) const
{
    PagePlace place;
    if (first > 0) {
        const std::shared_ptr<FTParagraph>& before = paragraphs[static_cast<size_t>(first - 1)];
        if (before->getProxyItemCount() > 0) {
            const std::shared_ptr<FTParagraphProxy> slice = before->getProxyItem(before->getProxyItemCount() - 1);
            place.page = slice->getPage();
            place.y = bottomOf(*slice);
        } else {
            // Without a slice to start from, the whole document is paginated.
            first = 0;
        }
    }
    return place;
}

void FTDocument::placePageProxies(int32_t first, int32_t last, PagePlace& place)
{
    const double H = getTextAreaHeight();
    const auto fullPage = FTGeometryLimits::saturatedInt(H);
    int32_t& page = place.page;
    double& y = place.y;
    for (int32_t i = first; i <= last; ++i) {
        FTLineKeeper::sweepIfDue();
        const std::shared_ptr<FTParagraph>& paragraph = paragraphs[static_cast<size_t>(i)];
        paragraph->clearProxies(-1);
        // A paragraph never composed has no line to place. One that fails to
        // compose (the composition of the marked paragraphs reports it) stays
        // marked and holds an empty slice, and the paragraphs after it are
        // placed all the same.
        if (paragraph->getLineCount() == 0 && !place.composeMissing) {
            setDirtyParagraph(i);
        } else if (paragraph->getLineCount() == 0) {
            try {
                paragraph->composeLines();
            } catch (...) {
                setDirtyParagraph(i);
                place.uncomposed.push_back(i);
            }
        }
        // A page break starts a new page (the first page needs none) and is
        // measured there without its space before.
        const bool withBefore = !paragraph->getPageBreak();
        if (!withBefore && (page > 0 || y > 0)) {
            ++page;
            y = 0;
        }
        const double h = paragraph->getHeight(withBefore);
        if (y + h <= H) {
            paragraph->addFullProxy(page, y);
            y += h;
            continue;
        }

        // Split: the first run below y, then one run per page.
        int32_t s = 0;
        int32_t e = 0;
        if (!paragraph->getProxyLines(FTGeometryLimits::saturatedInt(H - y), s, e, true)) {
            if (y > 0) {
                // Not even the first line fits below y: the paragraph starts
                // again at the top of the next page.
                ++page;
                y = 0;
                --i;
                continue;
            }
            // At the top of a page the first line alone is taller than the
            // page's text: it stands alone on this page.
            e = s;
        }
        paragraph->addPartialProxy(page, s, e, y);
        for (;;) {
            if (paragraph->getProxyLines(fullPage, s, e, false)) {
                paragraph->addPartialProxy(++page, s, e, 0);
                continue;
            }
            if (s > paragraph->getLineCount() - 1)
                break;
            // A line taller than the page's text gets a page of its own.
            paragraph->addPartialProxy(++page, s, s, 0);
        }
        y = bottomOf(*paragraph->getProxyItem(paragraph->getProxyItemCount() - 1));
    }
}

void FTDocument::composePagePages(int32_t startPage, int32_t endPage, bool changed)
{
    if (paragraphs.empty())
        return;
    FormattedText* view = &requireParentControl();
    startPage = std::max(startPage, 0);
    auto appendPage = [&]() {
        auto page = std::make_shared<FTPage>(view);
        page->setDoc(std::static_pointer_cast<FTDocument>(weak_from_this().lock()));
        pages.push_back(page);
        page->setAbsolutePage(getNumberOfPages() - 1);
    };
    // Makes the page exist and empties it for refilling.
    auto openPage = [&](int32_t index) {
        while (index > getNumberOfPages() - 1)
            appendPage();
        pages[static_cast<size_t>(index)]->clear();
        pages[static_cast<size_t>(index)]->setAbsolutePage(index);
    };

    startPage = std::min(startPage, getNumberOfPages());
    const int32_t t0 = startPage < getNumberOfPages() ? findStartParagraph(startPage) : 0;
    openPage(startPage);
    int32_t current = startPage;
    bool done = false;
    for (size_t i = static_cast<size_t>(t0); i < paragraphs.size() && !done; ++i) {
        const std::shared_ptr<FTParagraph>& paragraph = paragraphs[i];
        for (int32_t k = 0; k < paragraph->getProxyItemCount(); ++k) {
            const std::shared_ptr<FTParagraphProxy> slice = paragraph->getProxyItem(k);
            const int32_t E = slice->getAbsolutePage();
            if (E < current)
                continue;
            if (E > current) {
                if (E > endPage && !changed && E <= getNumberOfPages() - 1) {
                    // Every later slice lies on page E or after, which keeps
                    // what it holds.
                    done = true;
                    break;
                }
                openPage(E);
                current = E;
            }
            pages[static_cast<size_t>(current)]->addParagraph(slice);
        }
    }
    // The pages filled keep no room beyond their slices.
    for (int32_t p = startPage; p <= current && p < getNumberOfPages(); ++p)
        pages[static_cast<size_t>(p)]->fitSlices();

    // No page after the one that holds the last slice.
    const std::shared_ptr<FTParagraph>& lastParagraph = paragraphs.back();
    if (lastParagraph->getProxyItemCount() > 0) {
        const int32_t lastPage = lastParagraph->getLastProxyPage();
        while (getNumberOfPages() - 1 > lastPage) {
            pages.back()->clear();
            pages.pop_back();
        }
    }
}

int32_t FTDocument::findStartParagraph(int32_t page) const
{
    const int32_t lastIndex = getParagraphCount() - 1;
    if (lastIndex < 0)
        return 0;
    int32_t low = 0;
    int32_t high = lastIndex;
    int32_t mid = high / 2;
    while (low <= high) {
        const std::shared_ptr<FTParagraph>& paragraph = paragraphs[static_cast<size_t>(mid)];
        if (paragraph->getProxyItemCount() == 0 || paragraph->hasPageProxy(page))
            break;
        if (page < paragraph->getFirstProxyPage())
            high = mid - 1;
        else
            low = mid + 1;
        mid = (high - low) / 2 + low;
    }
    mid = std::clamp(mid, 0, lastIndex);
    while (mid >= 0 && paragraphs[static_cast<size_t>(mid)]->hasPageProxy(page))
        --mid;
    return std::max(mid, 0);
}

void FTDocument::clearParagraphProxies()
{
    for (const auto& paragraph : paragraphs)
        paragraph->clearProxies(-1);
}

int32_t FTDocument::findParagraphPage(const std::shared_ptr<FTParagraph>& paragraph, int32_t offset, bool bias,
                                      int32_t hintPage) const
{
    if (!paragraph || pages.empty())
        return 0;
    int32_t line = 0;
    int32_t offsetInLine = 0;
    paragraph->findLine(0, offset, bias, line, offsetInLine);
    const int32_t lastPage = getNumberOfPages() - 1;
    auto search = [&](int32_t from, int32_t to) {
        for (int32_t p = from; p <= to; ++p) {
            const std::shared_ptr<FTPage>& page = pages[static_cast<size_t>(p)];
            for (int32_t k = 0; k < page->getParagraphCount(); ++k) {
                const std::shared_ptr<FTParagraphProxy> slice = page->getParagraph(k);
                const std::shared_ptr<FTParagraph> parent = slice->getParent();
                int32_t s = 0;
                int32_t e = 0;
                slice->getStartAndEndLines(s, e);
                if (parent && parent->getId() == paragraph->getId() && s <= line && line <= e)
                    return p;
            }
        }
        return -1;
    };
    int32_t found = -1;
    if (hintPage == -1)
        found = search(0, lastPage);
    else
        found = search(std::max(hintPage - 1, 0), std::min(hintPage + 1, lastPage));
    if (found < 0)
        found = search(0, lastPage);
    return std::max(found, 0);
}

int32_t FTDocument::findParagraphHeightOffset(int32_t paragraphId) const
{
    if (paragraphs.empty())
        return -1;
    if (paragraphs.front()->getId() == paragraphId)
        return 0;
    auto sum = FTGeometryLimits::saturatedInt(paragraphs.front()->getHeight(false));
    for (size_t i = 1; i < paragraphs.size(); ++i) {
        if (paragraphs[i]->getId() == paragraphId)
            return sum;
        sum = FTGeometryLimits::saturatedInt(sum + paragraphs[i]->getHeight(true));
    }
    return -1;
}
