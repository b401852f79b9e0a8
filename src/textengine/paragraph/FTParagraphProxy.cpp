// Page slice: construction, line measures, place and pictures.

#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/core/FTGeometryLimits.h"

#include "platform/system/Errors.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/items/FTObject.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <cmath>

// Every laid-out paragraph holds at least one slice: a field added or moved
// that costs a word fails here (64-bit builds).
static_assert(sizeof(void*) != 8 || sizeof(FTParagraphProxy) <= 64, "a paragraph's slice grew: every paragraph pays for it");

FTParagraphProxy::FTParagraphProxy(const std::shared_ptr<FTParagraph>& paragraph, int32_t onPage, int32_t firstLine,
                                   int32_t lastLine, double position)
    : composePosition(position), parent(paragraph), id(FTUtilities::getNewID()), lineEnd(lastLine),
      lineStart(firstLine), page(onPage >= 0 ? onPage : 0)
{
}

FTParagraphProxy::FTParagraphProxy(std::weak_ptr<FTParagraph> paragraph, int32_t lastLine, int32_t sliceId, double x,
                                   double y, bool beforeSpace)
    : composePosition(-1.0), parent(std::move(paragraph)), xPos(x), yPos(y), id(sliceId), lineEnd(lastLine),
      lineStart(0), page(0), drawBeforeSpace(beforeSpace)
{
}

FTParagraphProxy::~FTParagraphProxy() = default;

namespace {

// Made once and never let go: paragraphs may still hold one at exit.
const std::shared_ptr<FTParagraphProxy>& standIn(bool placed)
{
    // Both objects are built from equal values, so only their addresses tell fresh from placed;
    // sharing one object would lose that difference. Their lines run from 0 to -1, a line count of
    // 0.
    static const auto* fresh =
        new std::shared_ptr<FTParagraphProxy>(std::make_shared<FTParagraphProxy>(std::weak_ptr<FTParagraph>(), -1, -1, 0, 0, false));
    static const auto* onPage =
        new std::shared_ptr<FTParagraphProxy>(std::make_shared<FTParagraphProxy>(std::weak_ptr<FTParagraph>(), -1, -1, 0, 0, false));
    return placed ? *onPage : *fresh;
}

} // namespace

const std::shared_ptr<FTParagraphProxy>& FTParagraphProxy::freshStandIn() { return standIn(false); }

const std::shared_ptr<FTParagraphProxy>& FTParagraphProxy::placedStandIn() { return standIn(true); }

bool FTParagraphProxy::isStandIn() const { return this == standIn(false).get() || this == standIn(true).get(); }

std::shared_ptr<FTDocument> FTParagraphProxy::getDoc() const
{
    const std::shared_ptr<FTParagraph> paragraph = getParent();
    return paragraph ? paragraph->getDoc() : nullptr;
}

FormattedText* FTParagraphProxy::getParentControl() const
{
    const std::shared_ptr<FTParagraph> paragraph = getParent();
    return paragraph ? paragraph->getParentControl() : nullptr;
}

std::vector<std::string> FTParagraphProxy::auditFailures() const
{
    std::vector<std::string> failures;
    const std::shared_ptr<FTParagraph> paragraph = getParent();
    if (!paragraph)
        failures.push_back("the slice has no paragraph");
    if (lineStart > lineEnd)
        failures.push_back("the slice's first line " + std::to_string(lineStart) + " is after its last line "
                           + std::to_string(lineEnd));
    const std::shared_ptr<FTDocument> document = getDoc();
    // Without a document the last page is -1, so the page check below fails for any page. A slice
    // whose paragraph is gone therefore yields at least two descriptions: the missing paragraph
    // and the page.
    const int32_t lastPage = document ? document->getNumberOfPages() - 1 : -1;
    if (page < 0 || page > lastPage)
        failures.push_back("the slice's page " + std::to_string(page) + " is not a page of the document");
    if (paragraph && lineEnd > paragraph->getLineCount() - 1)
        failures.push_back("the slice's last line " + std::to_string(lineEnd) + " is past the paragraph's lines");
    return failures;
}

void FTParagraphProxy::audit() { (void)auditFailures(); }

double FTParagraphProxy::displayScale() const
{
    const FormattedText* view = getParentControl();
    return view ? view->getDisplayScale() : 1.0;
}

double FTParagraphProxy::getHeight(bool includeBeforeSpace, double scale) const
{
    const std::shared_ptr<FTParagraph> paragraph = getParent();
    if (!paragraph)
        return 0;
    if (scale == 1.0) {
        int32_t& cache = heightCache[includeBeforeSpace ? 1 : 0];
        // A filled entry is answered without asking the paragraph again, so a later change in its
        // line heights does not show here.
        if (cache != NoHeight)
            return cache;
        const double h = std::floor(paragraph->getHeight(includeBeforeSpace, lineStart, lineEnd, 1.0));
        // The lower bound is strict because INT32_MIN itself marks an empty entry. A height
        // outside the range, or not a number, fails the test and is returned uncached, which also
        // keeps the cast defined.
        if (h > NoHeight && h <= INT32_MAX)
            cache = static_cast<int32_t>(h);
        return h;
    }
    // Floors after scaling, so the cached value cannot be used: 10.6 at scale 1 is cached as 10,
    // but if it grows to 21.2 at scale 2 the answer is 21, not 20.
    return std::floor(paragraph->getHeight(includeBeforeSpace, lineStart, lineEnd, scale));
}

double FTParagraphProxy::findLineHeightToOffset(int32_t offset, bool toTop, double scale) const
{
    const std::shared_ptr<FTParagraph> paragraph = getParent();
    if (!paragraph)
        return 0;
    double above = 0;
    double through = 0;
    // With no lines at all this is -1: the loop does not run and the answer is 0.
    const int32_t lastLine = std::min(lineEnd, paragraph->getLineCount() - 1);
    for (int32_t i = std::max(lineStart, 0); i <= lastLine; ++i) {
        const std::shared_ptr<FTLine> line = paragraph->getLine(i);
        const int32_t start = line->getParagraphOffset() - 1;
        above = through;
        through = above + scale * line->getHeight(1.0);
        // The end is exclusive, so an offset at a line's end counts for the next line. With
        // heights 12 and 15 at scale 2, an offset in the second line leaves above at 24 and
        // through at 54. An offset that no line holds runs the loop out and gets the last line's
        // values.
        if (start <= offset && offset < start + line->getLength())
            break;
    }
    return toTop ? above : through;
}

int32_t FTParagraphProxy::getParentId() const
{
    const std::shared_ptr<FTParagraph> paragraph = getParent();
    if (!paragraph)
        throw NilObjectException("the slice has no paragraph");
    return paragraph->getId();
}

bool FTParagraphProxy::isPointAfterParagraph(bool includeBeforeSpace, int32_t y) const
{
    const std::shared_ptr<FTParagraph> paragraph = getParent();
    if (!paragraph)
        return false;
    // Uses the view's scale and the paragraph's own height, not the floored one from getHeight.
    const auto h =
        FTGeometryLimits::saturatedInt(paragraph->getHeight(includeBeforeSpace, lineStart, lineEnd, displayScale()));
    // With the top at 100 and a height of 40, y 140 is still on the slice and 141 is after it.
    return yPos + h < y;
}

bool FTParagraphProxy::containsPicture(const FTObject& picture) const
{
    const std::shared_ptr<FTParagraph> paragraph = getParent();
    if (!paragraph)
        return false;
    const int32_t lastLine = std::min(lineEnd, paragraph->getLineCount() - 1);
    for (int32_t i = std::max(lineStart, 0); i <= lastLine; ++i)
        if (paragraph->getLine(i)->containsPicture(picture))
            return true;
    return false;
}

bool FTParagraphProxy::findPictureCoordinates(const FTObject& picture, int32_t& x, int32_t& y) const
{
    // Set before any way out, so a false answer for a missing paragraph or picture leaves 0, 0.
    x = 0;
    y = 0;
    const std::shared_ptr<FTParagraph> paragraph = getParent();
    if (!paragraph)
        return false;
    const int32_t lastLine = std::min(lineEnd, paragraph->getLineCount() - 1);
    for (int32_t i = std::max(lineStart, 0); i <= lastLine; ++i) {
        const std::shared_ptr<FTLine> line = paragraph->getLine(i);
        // The first line that holds the picture decides: its answer is returned even when false,
        // and later lines are not asked.
        if (line->containsPicture(picture))
            return line->findPictureCoordinates(picture, x, y);
    }
    return false;
}
