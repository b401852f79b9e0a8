// Document: drawing the visible pages into the view's display, and the page
// arithmetic that scrolling, hit testing and drawing share.

#include "textengine/FTDocument.h"

#include "platform/Errors.h"
#include "platform/Graphics.h"
#include "textengine/FTInsertionPoint.h"
#include "textengine/FTPage.h"
#include "textengine/FTUtilities.h"
#include "textengine/FormattedText.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Throws rather than return null, so callers use the view unchecked.
FormattedText& viewOf(const FTDocument& document)
{
    FormattedText* view = document.getParentControl();
    if (!view)
        throw NilObjectException("the document has no text view");
    return *view;
}

} // namespace

int32_t FTDocument::getPageStride() const
{
    const FormattedText& view = viewOf(*this);
    // The fraction is cut after adding: scale 1.5, height 101 and space 10 give 161.5, so 161.
    return static_cast<int32_t>(view.getScale() * getPageHeightLength() + getPageSpace());
}

int32_t FTDocument::findVisiblePage(int32_t y) const
{
    if (!viewOf(*this).isPageViewMode())
        return 0;
    const int32_t stride = getPageStride();
    // Guards the division. With a stride of 100, y 99 is on page 0 and y 100 on page 1.
    return stride != 0 ? y / stride : 0;
}

bool FTDocument::isPageVisible(int32_t index, int32_t y, int32_t height) const
{
    // The sign of y is ignored. With a stride of 100, y -150 and height 100 show pages 1 to 2;
    // outside page view only index 0 is visible.
    const int32_t first = findVisiblePage(std::abs(y));
    if (index < first)
        return false;
    return index <= findVisiblePage(std::abs(y) + height);
}

int32_t FTDocument::getPageTop(int32_t index, double scale) const
{
    // Cut once, after multiplying, so fractions do not add up: at 161.5 a page, page 2 starts at
    // 323, not 322.
    return static_cast<int32_t>(index * (scale * getPageHeightLength() + getPageSpace()));
}

int32_t FTDocument::getStartOfPageDistance(int32_t index) const
{
    return getPageTop(index, viewOf(*this).getScale());
}

double FTDocument::getTotalPageLength() const
{
    const FormattedText& view = viewOf(*this);
    const double s = view.getScale();
    if (view.isPageViewMode())
        return getNumberOfPages() * (s * getPageHeightLength() + getPageSpace());
    // Outside page view, a scale above 1 no longer enlarges the page height; below 1 it shrinks
    // it.
    return getPageHeightLength() * std::min(s, 1.0)
           + FTUtilities::getScaledLength(getTopMargin() + getBottomMargin(), s, 72.0);
}
