// Document: printing a range of pages onto a print job.

#include "textengine/document/FTDocument.h"

#include "platform/system/ErrorReport.h"
#include "platform/system/Errors.h"
#include "platform/draw/Printer.h"
#include "textengine/pages/FTPage.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Puts the geometry, the zoom and the view's update state back when printing
// ends, however it ends.
class PrintRestore {
public:
    // Building the guard also switches view updates off: setInhibitUpdates(true) hands back the
    // former state, which is kept for the destructor.
    PrintRestore(FTDocument& document, FormattedText& view, Printer*& field)
        : d(document), v(view), printer(field), width(document.getPageWidth()), height(document.getPageHeight()),
          left(document.getLeftMargin()), right(document.getRightMargin()), top(document.getTopMargin()),
          bottom(document.getBottomMargin()), zoom(view.getScale()), mode(view.Mode),
          inhibited(view.setInhibitUpdates(true))
    {
    }
    ~PrintRestore()
    {
        // A destructor is noexcept by default, so an exception leaving it would end the program.
        // Updates stay inhibited until mode, page size and margins are back.
        try {
            v.Mode = mode;
            d.setPageSize(width, height);
            d.setMargins(left, right, top, bottom);
            v.setInhibitUpdates(inhibited);
            v.setScale(zoom, true);
        } catch (...) {
            // The first failure is the one the caller hears of; this one is
            // reported, as the print itself may have succeeded.
            reportFailure(std::current_exception(), "restoring the view after printing");
        }
        // Outside the try, so the document drops its pointer to the caller's job even when
        // restoring failed.
        printer = nullptr;
    }
    PrintRestore(const PrintRestore&) = delete;
    PrintRestore& operator=(const PrintRestore&) = delete;

private:
    FTDocument& d;
    FormattedText& v;
    // A reference to the document's own pointer, so that the destructor can clear it.
    Printer*& printer;
    double width, height, left, right, top, bottom, zoom;
    int mode;
    bool inhibited;
};

} // namespace

// Page numbers count from 0 and both ends are included.
void FTDocument::print(Printer& job, int32_t first, int32_t last)
{
    FormattedText* view = &requireParentControl();
    printer = &job;
    PrintRestore restore(*this, *view, printer);

    const double hres = job.horizontalResolution();
    const double vres = job.verticalResolution();
    // Both values are divisors below. The guard already stands, so this throw restores the view
    // too.
    if (hres <= 0 || vres <= 0)
        throw OutOfBoundsException("the printer reports no resolution");
    const int printableWidth = job.printableWidth();
    const int printableHeight = job.printableHeight();
    const int leftStrip = std::abs(job.paperLeft());
    const int topStrip = std::abs(job.paperTop());
    const FTUtilities::PrintMarginOffset offset = getPrintMarginOffset();

    view->setScale(1.0, false);
    // Pagination needs real pages.
    view->Mode = 0;
    setPageSize(printableWidth / hres, printableHeight / vres);
    // Margins count from the paper's edge but the page is now only the printable area, so each
    // loses its unprintable strip. With 5100 dots of paper, 4800 printable, paperLeft -150 and 600
    // dpi, both side strips are 150 dots, and a margin of 1.0 becomes 0.75 before the offset.
    setMargins(getLeftMargin() - leftStrip / hres + offset.leftOffset,
               getRightMargin() - ((job.paperWidth() - printableWidth) - leftStrip) / hres + offset.rightOffset,
               getTopMargin() - topStrip / vres + offset.topOffset,
               getBottomMargin() - ((job.paperHeight() - printableHeight) - topStrip) / vres + offset.bottomOffset);
    // Device dots per point: 600 dpi gives 600 / 72, about 8.33.
    const double printScale = hres / 72.0;

    markAllParagraphsDirty();
    markAllPagesDirty();
    compose();

    // Clamped only after compose(), since the new geometry can change the page count. Asking for 0
    // to 99 of 3 pages prints 0 to 2.
    first = std::max(first, 0);
    last = std::min(last, getNumberOfPages() - 1);
    for (int32_t p = first; p <= last; ++p) {
        if (p != first)
            job.newPage();
        pages[static_cast<size_t>(p)]->drawPageViewMode(job.graphics(), *this, job.paperLeft(), job.paperTop(), nullptr,
                                                       true, printScale);
    }
    job.finish();
}
