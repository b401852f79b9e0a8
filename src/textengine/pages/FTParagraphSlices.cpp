// Paragraph: its page slices. Pagination cuts the composed lines into slices,
// one per page the paragraph touches (one slice with every line outside page
// view); pages list the same slice objects.

#include "textengine/paragraph/FTParagraph.h"

#include "platform/Errors.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTLineKeeper.h"
#include "textengine/paragraph/FTParagraphProxy.h"

#include <algorithm>

void FTParagraph::addFullProxy(int32_t page, double composePosition)
{
    clearProxies(-1);
    proxies.push_back(
        std::make_shared<FTParagraphProxy>(sharedAs<FTParagraph>(), page, 0, getLineCount() - 1, composePosition));
}

void FTParagraph::addPartialProxy(int32_t page, int32_t firstLine, int32_t lastLine, double composePosition)
{
    proxies.push_back(
        std::make_shared<FTParagraphProxy>(sharedAs<FTParagraph>(), page, firstLine, lastLine, composePosition));
}

void FTParagraph::clearProxies(int32_t page)
{
    // Clearing a slice takes it out of this list, so the walk runs from the end.
    for (auto i = static_cast<int32_t>(proxies.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int32_t>(proxies.size()))
            continue;
        const std::shared_ptr<FTParagraphProxy> slice = proxies[static_cast<size_t>(i)];
        if (slice->getAbsolutePage() >= page) {
            slice->clear();
            // A slice that no longer knew its paragraph leaves the list here.
            const auto at = std::find(proxies.begin(), proxies.end(), slice);
            if (at != proxies.end())
                proxies.erase(at);
        }
    }
}

void FTParagraph::removeProxy(int32_t id)
{
    const auto at = std::find_if(proxies.begin(), proxies.end(),
                                 [id](const auto& slice) { return slice->getProxyId() == id; });
    if (at != proxies.end())
        proxies.erase(at);
}

std::shared_ptr<FTParagraphProxy> FTParagraph::getProxyById(int32_t id) const
{
    for (const auto& slice : proxies)
        if (slice->getProxyId() == id)
            return slice;
    return nullptr;
}

std::shared_ptr<FTParagraphProxy> FTParagraph::getProxyItem(int32_t index) const
{
    if (index < 0 || index >= getProxyItemCount())
        throw OutOfBoundsException("no slice " + std::to_string(index) + " in the paragraph");
    return proxies[static_cast<size_t>(index)];
}

bool FTParagraph::getProxyLines(int32_t height, int32_t& firstLine, int32_t& lastLine, bool clearFirst)
{
    if (clearFirst)
        clearProxies(-1);
    firstLine = proxies.empty() ? 0 : proxies.back()->getLineEnd() + 1;
    const int32_t last = getLineCount() - 1;
    if (firstLine > last)
        return false;
    ensureLines();
    lastLine = last;
    double sum = 0;
    for (int32_t i = firstLine; i <= last; ++i) {
        sum += lines[static_cast<size_t>(i)]->getLineHeight(true, 1.0);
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
    if (proxies.empty())
        throw OutOfBoundsException("the paragraph has no slice");
    return proxies.front()->getPage();
}

int32_t FTParagraph::getLastProxyPage() const
{
    if (proxies.empty())
        throw OutOfBoundsException("the paragraph has no slice");
    return proxies.back()->getPage();
}

bool FTParagraph::hasPageProxy(int32_t page) const
{
    return std::any_of(proxies.begin(), proxies.end(), [page](const auto& slice) { return slice->getPage() == page; });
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
