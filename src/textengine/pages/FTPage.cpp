// Page: its slices, their positions in blocks of 25, hit tests and the
// positions where its text begins and ends.

#include "textengine/pages/FTPage.h"
#include "textengine/core/FTGeometryLimits.h"

#include "platform/Errors.h"
#include "platform/WorkPulse.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>

namespace {
constexpr int32_t BlockSize = 25;
}

FTPage::FTPage(FormattedText* view) : FTBase(view) {}

FTPage::~FTPage() = default;

std::shared_ptr<FTDocument> FTPage::requireDocument() const
{
    std::shared_ptr<FTDocument> document = getDoc();
    if (!document)
        throw NilObjectException("the page has no document");
    return document;
}

double FTPage::displayScale() const
{
    const FormattedText* view = &requireParentControl();
    return view->getDisplayScale();
}

void FTPage::audit()
{
    for (const auto& slice : paragraphs)
        if (slice)
            slice->audit();
}

// --- slices -------------------------------------------------------------------

void FTPage::addParagraph(const std::shared_ptr<FTParagraph>& paragraph, double composePosition)
{
    if (!paragraph)
        throw NilObjectException("no paragraph for the page");
    paragraphs.push_back(std::make_shared<FTParagraphProxy>(paragraph, absolutePage, 0, paragraph->getLineCount() - 1,
                                                            composePosition));
}

void FTPage::addParagraph(const std::shared_ptr<FTParagraphProxy>& slice)
{
    if (!slice)
        throw NilObjectException("no slice for the page");
    paragraphs.push_back(slice);
    slice->setPage(*this);
}

void FTPage::clear() { paragraphs.clear(); }

void FTPage::reserveSlices(size_t count) { paragraphs.reserve(count); }

void FTPage::fitSlices()
{
    if (paragraphs.capacity() > paragraphs.size())
        paragraphs.shrink_to_fit();
}

std::shared_ptr<FTParagraphProxy> FTPage::getParagraph(int32_t index) const
{
    if (index < 0 || index > getParagraphCount() - 1)
        return nullptr;
    return paragraphs[static_cast<size_t>(index)];
}

int32_t FTPage::getPageLineCount() const
{
    int32_t count = 0;
    for (const auto& slice : paragraphs)
        count += slice->getLineCount();
    return count;
}

void FTPage::removeParagraph(int32_t index)
{
    if (index < 0 || index > getParagraphCount() - 1)
        throw OutOfBoundsException("no slice " + std::to_string(index) + " on the page");
    const std::shared_ptr<FTParagraphProxy> slice = paragraphs[static_cast<size_t>(index)];
    paragraphs.erase(paragraphs.begin() + index);
    // The slice's own clear would look for it on this page again: it is gone
    // already, so only its paragraph lets go of it.
    slice->clear();
}

void FTPage::removeProxy(int32_t id)
{
    const auto at = std::find_if(paragraphs.begin(), paragraphs.end(),
                                 [id](const auto& slice) { return slice->getProxyId() == id; });
    if (at != paragraphs.end())
        paragraphs.erase(at);
}

int32_t FTPage::getFirstLineId() const
{
    const std::shared_ptr<FTParagraphProxy> first = getParagraph(0);
    const std::shared_ptr<FTParagraph> paragraph = first ? first->getParent() : nullptr;
    const std::shared_ptr<FTLine> line = paragraph ? paragraph->getLine(first->getLineStart()) : nullptr;
    return line ? line->getId() : -1;
}

bool FTPage::containsPicture(const FTObject& picture) const
{
    return std::any_of(paragraphs.begin(), paragraphs.end(),
                       [&](const auto& slice) { return slice->containsPicture(picture); });
}

bool FTPage::findPictureCoordinates(const FTObject& picture, int32_t& x, int32_t& y) const
{
    for (const auto& slice : paragraphs)
        if (slice->containsPicture(picture))
            return slice->findPictureCoordinates(picture, x, y);
    x = 0;
    y = 0;
    return false;
}

void FTPage::markAllParagraphsDirty()
{
    for (const auto& slice : paragraphs) {
        const std::shared_ptr<FTParagraph> paragraph = slice->getParent();
        if (!paragraph)
            throw NilObjectException("a slice of the page has no paragraph");
        paragraph->makeDirty();
    }
}

bool FTPage::visibleRange(int32_t& first, int32_t& last) const
{
    // The range was stored by the last drawing; a composition since may have
    // left the page with fewer slices.
    first = std::max(startParagraphNormalMode, 0);
    last = std::min(endParagraphNormalMode, getParagraphCount() - 1);
    return first <= last;
}

void FTPage::markVisibleNormalModeParagraphsDirty()
{
    int32_t first = 0, last = -1;
    if (!visibleRange(first, last))
        return;
    for (int32_t i = first; i <= last; ++i) {
        const std::shared_ptr<FTParagraph> paragraph = paragraphs[static_cast<size_t>(i)]->getParent();
        if (!paragraph)
            throw NilObjectException("a slice of the page has no paragraph");
        paragraph->makeDirty();
    }
}

void FTPage::setInsertionPointToEnd(bool toBeginning)
{
    const FTInsertionOffset position = toBeginning ? getBeginOffset() : getEndOffset();
    requireDocument()->setInsertionPoint(&position, true);
}

// --- positions and hit tests -------------------------------------------------

double FTPage::computePositions()
{
    const int32_t n = getParagraphCount();
    positions.resize(static_cast<size_t>((n - 1) / BlockSize + 1));
    const double s = displayScale();
    const double top = FTUtilities::getScaledLength(requireDocument()->getTopMargin(), s, 72.0);
    double sum = 0;
    double blockSum = 0;
    size_t k = 0;
    for (int32_t j = 0; j < n; ++j) {
        if (j % BlockSize == 0) {
            // A long load lets the windows paint now and then.
            WorkPulse::tick();
            positions[k] = FTGeometryLimits::saturatedInt(blockSum);
            blockSum = 0;
            ++k;
        }
        const std::shared_ptr<FTParagraphProxy>& slice = paragraphs[static_cast<size_t>(j)];
        slice->setYPosition(top + sum);
        const double h = slice->getHeight(j != 0, s);
        sum += h;
        blockSum += h;
    }
    return sum;
}

int32_t FTPage::findPositionSlot(int32_t y, double& blockTop) const
{
    blockTop = 0;
    const auto count = static_cast<int32_t>(positions.size());
    for (int32_t i = 1; i < count; ++i) {
        blockTop += positions[static_cast<size_t>(i)];
        if (y < blockTop) {
            blockTop -= positions[static_cast<size_t>(i)];
            return i - 1;
        }
    }
    return std::max(count - 1, 0);
}

int32_t FTPage::findParagraphIndex(int32_t y) const
{
    double top = 0;
    const int32_t block = findPositionSlot(y, top);
    const double s = displayScale();
    const int32_t last = getParagraphCount() - 1;
    int32_t i = BlockSize * block;
    for (;;) {
        if (i > last)
            return std::max(last, 0);
        if (top >= y)
            return std::max(i - 1, 0);
        top += paragraphs[static_cast<size_t>(i)]->getHeight(i != 0, s);
        ++i;
    }
}

int32_t FTPage::findParagraphPosition(int32_t index) const
{
    if (index < 0 || (index > getParagraphCount() - 1 && !(index == 0 && paragraphs.empty())))
        throw OutOfBoundsException("no slice " + std::to_string(index) + " on the page");
    const double s = displayScale();
    // The block table may be older than the slices; use the blocks it has.
    const int32_t block = std::min(index / BlockSize, std::max(static_cast<int32_t>(positions.size()) - 1, 0));
    double sum = 0;
    for (int32_t k = 1; k <= block; ++k)
        sum += positions[static_cast<size_t>(k)];
    for (int32_t j = BlockSize * block; j < index; ++j)
        sum += paragraphs[static_cast<size_t>(j)]->getHeight(j != 0, s);
    return FTGeometryLimits::saturatedInt(sum);
}

std::shared_ptr<FTParagraphProxy> FTPage::findParagraph(int32_t x, int32_t y, double scale, bool verticalOnly) const
{
    const int32_t count = getParagraphCount();
    if (count == 0)
        return nullptr;
    const FormattedText* view = getParentControl();
    int32_t first = 0;
    int32_t last = count - 1;
    if (!(view && view->isPageViewMode()) && !visibleRange(first, last)) {
        first = 0;
        last = count - 1;
    }
    auto hit = [&](int32_t j) {
        return paragraphs[static_cast<size_t>(j)]->isPointInParagraph(j != 0, x, y, verticalOnly, scale);
    };
    for (int32_t j = first; j <= last; ++j)
        if (hit(j))
            return paragraphs[static_cast<size_t>(j)];
    if (paragraphs[static_cast<size_t>(first)]->isPointBeforeParagraph(y)) {
        for (int32_t j = first - 1; j >= 0; --j)
            if (hit(j))
                return paragraphs[static_cast<size_t>(j)];
    } else if (paragraphs[static_cast<size_t>(last)]->isPointAfterParagraph(true, y)) {
        for (int32_t j = last + 1; j < count; ++j)
            if (hit(j))
                return paragraphs[static_cast<size_t>(j)];
    }
    return nullptr;
}

bool FTPage::isPointBeforeParagraphs(int32_t y) const
{
    return !paragraphs.empty() && paragraphs.front()->isPointBeforeParagraph(y);
}

bool FTPage::isPointAfterParagraphs(int32_t y) const
{
    if (paragraphs.empty())
        return false;
    const int32_t last = getParagraphCount() - 1;
    return paragraphs.back()->isPointAfterParagraph(last != 0, y);
}

FTInsertionOffset FTPage::getBeginOffset() const
{
    if (paragraphs.empty())
        throw OutOfBoundsException("the page has no slice");
    const std::shared_ptr<FTParagraphProxy>& slice = paragraphs.front();
    const std::shared_ptr<FTParagraph> paragraph = slice->getParent();
    if (!paragraph)
        throw NilObjectException("the page's first slice has no paragraph");
    return FTInsertionOffset(getDoc(), paragraph->getAbsoluteIndex(),
                             paragraph->getLineLength(0, slice->getLineStart() - 1), false);
}

FTInsertionOffset FTPage::getEndOffset() const
{
    if (paragraphs.empty())
        throw OutOfBoundsException("the page has no slice");
    const std::shared_ptr<FTParagraphProxy>& slice = paragraphs.back();
    const std::shared_ptr<FTParagraph> paragraph = slice->getParent();
    if (!paragraph)
        throw NilObjectException("the page's last slice has no paragraph");
    const int32_t lastLine = slice->getLineEnd();
    int32_t offset = paragraph->getLineLength(0, lastLine);
    if (lastLine < paragraph->getLineCount() - 1)
        offset -= 1;
    return FTInsertionOffset(getDoc(), paragraph->getAbsoluteIndex(), offset, false);
}
