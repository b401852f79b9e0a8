// Document: drawing the visible pages into the view's display, and the page
// arithmetic that scrolling, hit testing and drawing share.

#include "textengine/document/FTDocument.h"

#include "platform/system/Errors.h"
#include "platform/draw/Graphics.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/pages/FTPage.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <cstdlib>

// Turns a scroll position into a range of pages and paints them one below another. In page view, a
// distance divided by the whole-number stride gives a page index, and drawing runs from the page
// at the top edge to the one at the bottom. Outside page view, page 0 stands for the whole
// document.
int32_t FTDocument::getPageStride() const
{
    const FormattedText& view = requireParentControl();
    return static_cast<int32_t>(view.getScale() * getPageHeightLength() + getPageSpace());
}

int32_t FTDocument::findVisiblePage(int32_t y) const
{
    if (!requireParentControl().isPageViewMode())
        return 0;
    const int32_t stride = getPageStride();
    return stride != 0 ? y / stride : 0;
}

// The sign of y is dropped, so a negative scroll offset works too. With a stride of 100, y = -250
// and height 300, pages 2 (250 / 100) to 5 (550 / 100) count as visible.
bool FTDocument::isPageVisible(int32_t index, int32_t y, int32_t height) const
{
    const int32_t first = findVisiblePage(std::abs(y));
    if (index < first)
        return false;
    return index <= findVisiblePage(std::abs(y) + height);
}

int32_t FTDocument::getPageTop(int32_t index, double scale) const
{
    // Truncated once, after multiplying, so lost fractions do not add up: at 100.5 per page, page
    // 4 starts at 402.
    return static_cast<int32_t>(index * (scale * getPageHeightLength() + getPageSpace()));
}

int32_t FTDocument::getStartOfPageDistance(int32_t index) const
{
    return getPageTop(index, requireParentControl().getScale());
}

double FTDocument::getTotalPageLength() const
{
    const FormattedText& view = requireParentControl();
    const double s = view.getScale();
    if (view.isPageViewMode())
        return getNumberOfPages() * (s * getPageHeightLength() + getPageSpace());
    // Zoom below 1 shrinks the page height, but zoom above 1 leaves it at full size.
    return getPageHeightLength() * std::min(s, 1.0)
           + FTUtilities::getScaledLength(getTopMargin() + getBottomMargin(), s, 72.0);
}

void FTDocument::draw(int32_t x, int32_t y, int32_t height)
{
    if (requireParentControl().isPageViewMode())
        drawPageViewMode(x, y, height);
    else
        drawNormalViewMode(x, y);
}

void FTDocument::drawNormalViewMode(int32_t x, int32_t y)
{
    FormattedText& view = requireParentControl();
    // Composition outside page view always leaves the one page.
    const std::shared_ptr<FTPage> page = getPage(0);
    if (!page)
        return;
    page->drawNormalViewMode(view.getDisplay(), *this, x, y, insertionPoint.get());
}

void FTDocument::drawPageViewMode(int32_t x, int32_t y, int32_t height)
{
    FormattedText& view = requireParentControl();
    const int32_t first = findVisiblePage(std::abs(y));
    // Without pages this is -1, and the first > last test ends the call before the list is
    // indexed.
    const int32_t last = std::min(findVisiblePage(std::abs(y) + height), getNumberOfPages() - 1);
    const int32_t stride = getPageStride();
    // The display position of the top of the first visible page: the
    // remainder keeps the sign of y, so it lies between -(stride - 1) and 0.
    if (stride != 0)
        y %= stride;
    // Set before the early return, so the view receives it even when no page is drawn.
    view.TIC_PageTop = y;
    if (first > last)
        return;
    Graphics& g = view.getDisplay();
    for (int32_t p = first; p <= last; ++p) {
        pages[static_cast<size_t>(p)]->drawPageViewMode(g, *this, x, y, insertionPoint.get(), false, 1.0);
        // With a stride of 100, y = -250 became -50, so the pages go to -50, 50, 150 and so on.
        y += stride;
    }
}
