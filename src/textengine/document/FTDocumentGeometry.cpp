// The document's page geometry, margins and lengths, and its default tab stops.

#include "platform/system/Errors.h"
#include "platform/system/WorkPulse.h"
#include "textengine/core/FTGeometryLimits.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/items/FTTabStop.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>

// The four margin lengths are scaled with a fixed 72.0, while the page lengths below use the
// document's resolution. The two kinds can be combined directly only when the resolution is 72.
double FTDocument::getTopMarginWidth() const { return FTUtilities::getScaledLength(margins.topMargin, 1.0, 72.0); }
double FTDocument::getBottomMarginWidth() const
{
    return FTUtilities::getScaledLength(margins.bottomMargin, 1.0, 72.0);
}
double FTDocument::getLeftMarginWidth() const { return FTUtilities::getScaledLength(margins.leftMargin, 1.0, 72.0); }
double FTDocument::getRightMarginWidth() const
{
    return FTUtilities::getScaledLength(margins.rightMargin, 1.0, 72.0);
}

// The order is left, right, top, bottom. The paragraphs are marked once, after all four values are
// in place.
void FTDocument::setMargins(double left, double right, double top, double bottom)
{
    setLeftMargin(left);
    setRightMargin(right);
    setTopMargin(top);
    setBottomMargin(bottom);
    markAllParagraphsDirty();
}

void FTDocument::setMargins(const FTUtilities::DisplayMargins& m)
{
    setMargins(m.leftMargin, m.rightMargin, m.topMargin, m.bottomMargin);
}

// Despite the name, this is the width left between the margins, unscaled: a page 8.5 wide with
// margins of 1 and 1 gives 6.5. Margins wider than the page give a negative result.
double FTDocument::getMarginWidth() const { return docMargins.pageWidth - margins.leftMargin - margins.rightMargin; }

double FTDocument::getMarginHeight() const
{
    return docMargins.pageHeight - margins.bottomMargin - margins.topMargin;
}

int32_t FTDocument::getDocumentWidth() const
{
    // The same width as getMarginWidth, but as an integer, so a fraction is lost.
    return FTGeometryLimits::saturatedInt(docMargins.pageWidth - margins.rightMargin - margins.leftMargin);
}

void FTDocument::setPageSize(double width, double height)
{
    docMargins.pageWidth = width;
    docMargins.pageHeight = height;
    adjustClippingPage();
}

void FTDocument::setDocumentMargins(const FTUtilities::DocumentMargins& m) { setPageSize(m.pageWidth, m.pageHeight); }

double FTDocument::getPageWidthLength() const
{
    // The view is not used in the calculation, but a document without one still throws here.
    if (!getParentControl())
        throw NilObjectException("the document has no view");
    return FTUtilities::getScaledLength(docMargins.pageWidth, 1.0, resolution);
}

int32_t FTDocument::getPageHeightLength() const
{
    FormattedText* view = &requireParentControl();
    // Outside page view mode the document's own page height plays no part.
    const double inches = view->isPageViewMode() ? docMargins.pageHeight : normalViewPageHeight;
    return FTGeometryLimits::saturatedInt(FTUtilities::getScaledLength(inches, 1.0, resolution));
}

Color FTDocument::getPageBorderColor(int32_t index) const
{
    if (index < 0 || index > 6)
        throw OutOfBoundsException("page border shade " + std::to_string(index));
    return borderColors[index];
}

// Builds seven shades from dark to light, at 0.125 to 0.875 of the base, so the base itself is
// never among them. The casts cut off fractions: a red of 255 gives 31 at index 0 and 223 at index
// 6.
void FTDocument::computeBorderColors(Color base)
{
    for (int i = 0; i < 7; ++i) {
        const double f = (i + 1) * 0.125;
        borderColors[i] = Color::fromRGB(static_cast<int>(f * base.red()), static_cast<int>(f * base.green()),
                                         static_cast<int>(f * base.blue()));
    }
}

void FTDocument::markAllParagraphsDirty()
{
    for (const auto& paragraph : paragraphs) {
        paragraph->makeDirty();
        WorkPulse::tick();  // millions of paragraphs after a big load
    }
}

void FTDocument::addDefaultTabStop(int32_t type, double position)
{
    auto stop = std::make_shared<FTTabStop>(getParentControl(), type, position, true);
    // The empty list must be handled first, since the code below reads front() and begins its
    // search at the second stop.
    if (defaultTabStops.empty()) {
        defaultTabStops.push_back(stop);
        return;
    }
    if (position < defaultTabStops.front()->getTabStop()) {
        defaultTabStops.insert(defaultTabStops.begin(), stop);
        return;
    }
    // Keeps the list in ascending order. A stop equal to a later one goes in before it, but one
    // equal to the first goes in after it, because the test above is strict.
    const auto at = std::find_if(defaultTabStops.begin() + 1, defaultTabStops.end(),
                                 [&](const auto& s) { return !(s->getTabStop() < position); });
    defaultTabStops.insert(at, stop);
}

void FTDocument::addDefaultTabStops(int32_t type, double interval)
{
    // An exact comparison works because the loop below places the first stop at 0 plus the
    // interval. When the list is kept, no paragraph is marked dirty.
    if (defaultTabStops.size() > 200 && defaultTabStops.front()->getTabStop() == interval)
        return;
    defaultTabStops.clear();
    markAllParagraphsDirty();
    // Written as a negation so that NaN is caught along with zero and negative intervals. The old
    // stops are already gone, so such a call leaves the document without default stops.
    if (!(interval > 0))
        return;
    // A page can be no wider than thousands of inches in practice; the bound
    // keeps a tiny interval from building millions of stops.
    const double wanted = std::max(200.0, docMargins.pageWidth / interval + 5);
    // Width 8.5 and interval 0.5 want 22 stops and get 200; interval 0.01 gets 855. Limiting the
    // double before the cast keeps it within the integer's range.
    const auto count = static_cast<int32_t>(std::min(wanted, 100000.0));
    double position = 0;
    defaultTabStops.reserve(static_cast<size_t>(count));
    for (int32_t k = 1; k <= count; ++k) {
        position += interval;
        defaultTabStops.push_back(std::make_shared<FTTabStop>(getParentControl(), type, position, true));
    }
}

// Breaks between paragraphs are not counted: lengths 5 and 3 give 8.
int32_t FTDocument::getLength() const
{
    int32_t total = 0;
    for (const auto& paragraph : paragraphs)
        total += paragraph->getLength();
    return total;
}

void FTDocument::setParentControl(FormattedText* control) { FTBase::setParentControl(control); }
