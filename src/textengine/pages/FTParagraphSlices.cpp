// Paragraph: its page slices. Pagination cuts the composed lines into slices,
// one per page the paragraph touches (one slice with every line outside page
// view, made only when it is asked for); pages list the same slice objects.

#include "textengine/paragraph/FTParagraph.h"

#include "platform/system/Errors.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTLineKeeper.h"
#include "textengine/paragraph/FTParagraphProxy.h"

#include <algorithm>

void FTParagraph::addFullProxy(int32_t page, double composePosition)
{
    clearProxies(-1);
    if (page == 0 && composePosition < 0) {
        // Outside page view: the page makes the slice when it is asked for.
        extras.appendSlice(FTParagraphProxy::freshStandIn());
        return;
    }
    extras.appendSlice(
        std::make_shared<FTParagraphProxy>(sharedAs<FTParagraph>(), page, 0, getLineCount() - 1, composePosition));
}

void FTParagraph::addPartialProxy(int32_t page, int32_t firstLine, int32_t lastLine, double composePosition)
{
    extras.appendSlice(
        std::make_shared<FTParagraphProxy>(sharedAs<FTParagraph>(), page, firstLine, lastLine, composePosition));
}

namespace {

// The document's page 0 when it is the one page outside page view.
std::shared_ptr<FTPage> normalViewPage(const FTParagraph& paragraph)
{
    const std::shared_ptr<FTDocument> document = paragraph.getDoc();
    std::shared_ptr<FTPage> page = document ? document->getPage(0) : nullptr;
    return page && page->holdsNormalView() ? page : nullptr;
}

} // namespace

void FTParagraph::clearProxies(int32_t page)
{
    // Clearing a slice takes it out of this list, so the walk runs from the end.
    for (auto i = static_cast<int32_t>(proxies().size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int32_t>(proxies().size()))
            continue;
        const std::shared_ptr<FTParagraphProxy> slice = proxies()[static_cast<size_t>(i)];
        if (slice->isStandIn()) {
            // A slice not made: the page lets go of its place.
            if (slice->getAbsolutePage() >= page) {
                if (slice == FTParagraphProxy::placedStandIn())
                    if (const std::shared_ptr<FTPage> onPage = normalViewPage(*this))
                        onPage->dropNormalPlace(*this);
                extras.eraseSlice(static_cast<size_t>(i));
            }
            continue;
        }
        if (slice->getAbsolutePage() >= page) {
            slice->clear();
            // A slice that no longer knew its paragraph leaves the list here.
            const auto at = std::find(proxies().begin(), proxies().end(), slice);
            if (at != proxies().end())
                extras.eraseSlice(static_cast<size_t>(at - proxies().begin()));
        }
    }
    noteIfUnsliced();
}

void FTParagraph::noteIfUnsliced() const
{
    // Within a composition the paragraph gets its slices again before it ends.
    if (proxies().empty())
        if (const std::shared_ptr<FTDocument> document = getDoc(); document && !document->isComposing())
            document->noteParagraphsUnsliced();
}

void FTParagraph::removeProxy(int32_t id)
{
    const auto at = std::find_if(proxies().begin(), proxies().end(), [id](const auto& slice) {
        return !slice->isStandIn() && slice->getProxyId() == id;
    });
    if (at != proxies().end())
        extras.eraseSlice(static_cast<size_t>(at - proxies().begin()));
    noteIfUnsliced();
}

std::shared_ptr<FTParagraphProxy> FTParagraph::getProxyById(int32_t id) const
{
    for (size_t i = 0; i < proxies().size(); ++i) {
        const std::shared_ptr<FTParagraphProxy> slice = proxies()[i];
        if (!slice->isStandIn()) {
            if (slice->getProxyId() == id)
                return slice;
        } else if (slice == FTParagraphProxy::placedStandIn()) {
            const std::shared_ptr<FTPage> page = normalViewPage(*this);
            if (page && page->normalSliceId(*this) == id)
                return getProxyItem(static_cast<int32_t>(i));
        }
    }
    return nullptr;
}

std::shared_ptr<FTParagraphProxy> FTParagraph::getProxyItem(int32_t index) const
{
    if (index < 0 || index >= getProxyItemCount())
        throw OutOfBoundsException("no slice " + std::to_string(index) + " in the paragraph");
    const std::shared_ptr<FTParagraphProxy> slice = proxies()[static_cast<size_t>(index)];
    if (!slice->isStandIn())
        return slice;
    // The slice is made now: by the page, with the id and places it keeps,
    // or (a fresh stand-in, or no page keeps it) anew.
    if (slice == FTParagraphProxy::placedStandIn())
        if (const std::shared_ptr<FTPage> page = normalViewPage(*this))
            if (std::shared_ptr<FTParagraphProxy> made = page->makeNormalSlice(*this))
                return made;
    auto self = std::const_pointer_cast<FTParagraph>(sharedAs<FTParagraph>());
    auto made = std::make_shared<FTParagraphProxy>(self, 0, 0, getLineCount() - 1, -1.0);
    extras.setSlice(static_cast<size_t>(index), made);
    return made;
}

bool FTParagraph::hasOneFullProxy() const
{
    if (proxies().size() != 1)
        return false;
    const FTParagraphProxy& slice = *proxies().front();
    return slice.isStandIn() || (slice.getLineStart() == 0 && slice.getLineEnd() == getLineCount() - 1);
}

FTParagraphProxy* FTParagraph::madeFullProxy() const
{
    if (proxies().size() != 1 || proxies().front()->isStandIn())
        return nullptr;
    return proxies().front().get();
}

const FTParagraphProxy* FTParagraph::proxyStandIn() const
{
    return proxies().size() == 1 && proxies().front()->isStandIn() ? proxies().front().get() : nullptr;
}

void FTParagraph::unplaceProxyStandIn() const
{
    if (proxies().size() == 1 && proxies().front() == FTParagraphProxy::placedStandIn())
        extras.setSlice(0, FTParagraphProxy::freshStandIn());
}

void FTParagraph::placeMadeProxy(const std::shared_ptr<FTParagraphProxy>& slice) const
{
    if (proxies().size() == 1 && slice)
        extras.setSlice(0, slice);
}

void FTParagraph::returnMadeProxy(const FTParagraphProxy& slice) const
{
    if (proxies().size() == 1 && proxies().front().get() == &slice)
        extras.setSlice(0, FTParagraphProxy::placedStandIn());
}

bool FTParagraph::getProxyLines(int32_t height, int32_t& firstLine, int32_t& lastLine, bool clearFirst)
{
    if (clearFirst)
        clearProxies(-1);
    firstLine = proxies().empty() ? 0
                : proxies().back()->isStandIn() ? getLineCount()
                                              : proxies().back()->getLineEnd() + 1;
    const int32_t last = getLineCount() - 1;
    if (firstLine > last)
        return false;
    ensureLines();
    lastLine = last;
    double sum = 0;
    for (int32_t i = firstLine; i <= last; ++i) {
        sum += lines()[static_cast<size_t>(i)]->getLineHeight(true, 1.0);
        if (sum >= height) {
            if (i == firstLine)
                return false;
            lastLine = i - 1;
            return true;
        }
    }
    return true;
}

int32_t FTParagraph::getFirstProxyPage() const
{
    if (proxies().empty())
        throw OutOfBoundsException("the paragraph has no slice");
    return proxies().front()->getPage();
}

int32_t FTParagraph::getLastProxyPage() const
{
    if (proxies().empty())
        throw OutOfBoundsException("the paragraph has no slice");
    return proxies().back()->getPage();
}

bool FTParagraph::hasPageProxy(int32_t page) const
{
    return std::any_of(proxies().begin(), proxies().end(), [page](const auto& slice) { return slice->getPage() == page; });
}

void FTParagraph::clear()
{
    clearItems(-1);
    clearProxies(-1);
    clearLines(-1);
    if (linesLetGo()) {
        // Lines let go are gone for good.
        FTLineKeeper::forget(*this);
        composedItemCount = -1;
    }
    // Measures taken from the items that are gone.
    length = -1;
    wordCountCache = -1;
}
