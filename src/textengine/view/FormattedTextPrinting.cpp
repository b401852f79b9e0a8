// Text view: printing the document in page view on a print job.

#include "textengine/view/FormattedText.h"

#include "platform/system/ErrorReport.h"
#include "platform/draw/Printer.h"
#include "textengine/document/FTDocument.h"

#include <QPrinter>
#include <functional>
#include <limits>
#include <utility>

void FormattedText::print(Printer* job, int32_t first, int32_t last)
{
    if (!job || !m_doc)
        return;
    // Printing lays the text out for the printer's pages and back, which
    // changes nothing of the text: the owner hears of no change meanwhile.
    struct QuietText {
        std::function<void()>& slot;
        std::function<void()> saved;
        explicit QuietText(std::function<void()>& s) : slot(s), saved(std::exchange(s, nullptr)) {}
        ~QuietText() { slot = std::move(saved); }
        QuietText(const QuietText&) = delete;
        QuietText& operator=(const QuietText&) = delete;
    } quiet(TextChanged);
    const int mode = Mode;
    const bool continuous = isEditViewMode() || isSingleViewMode();
    const FTUtilities::DisplayMargins margins = m_doc->getDisplayMargins();
    if (continuous)
        m_doc->setMargins(EditViewPrintMargin, EditViewPrintMargin, EditViewPrintMargin, EditViewPrintMargin);
    const bool inhibited = setInhibitUpdates(true);
    const double pageWidth = m_doc->getPageWidth();
    const double pageHeight = m_doc->getPageHeight();

    // Mode, margins, page size and the update state come back however
    // printing ends.
    const auto restore = [&] {
        m_doc->setPageSize(pageWidth, pageHeight);
        switch (mode) {
        case 0:
            setPageViewMode();
            break;
        case 1:
            setNormalViewMode();
            break;
        case 2:
            setEditViewMode(margins.leftMargin, margins.rightMargin, margins.topMargin, margins.bottomMargin);
            break;
        default:
            setSingleViewMode(margins.leftMargin, margins.rightMargin, margins.topMargin, margins.bottomMargin);
            break;
        }
        setInhibitUpdates(inhibited);
        updateFull();
    };

    try {
        setPageViewMode();
        m_doc->markAllParagraphsDirty();
        m_doc->compose();
        const double hres = job->horizontalResolution();
        const double vres = job->verticalResolution();
        if (hres > 0 && vres > 0)
            m_doc->setPageSize(job->printableWidth() / hres, job->printableHeight() / vres);

        // The job's own range when the caller gives none (Qt's 0 = all pages).
        if (first < 0) {
            const QPrinter* printer = job->qprinter();
            first = printer && printer->fromPage() > 0 ? printer->fromPage() : 1;
            last = printer && printer->toPage() > 0 ? printer->toPage() : -1;
        }
        // To page indexes; an open end runs to the last page. The document
        // clips the range against its pages as laid out for the printer.
        first = std::max(first - 1, 0);
        last = last - 1 < 0 ? std::numeric_limits<int32_t>::max() : last - 1;
        m_doc->print(*job, first, last);
    } catch (...) {
        try {
            restore();
        } catch (...) {
            reportFailure(std::current_exception(), "restoring the text view after a failed print");
        }
        throw;
    }
    restore();
}
