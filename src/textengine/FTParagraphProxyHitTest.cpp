// Page slice: points against the slice, its lines and its pictures. Points
// are in pixels of the surface the slice was last drawn on.

#include "textengine/FTParagraphProxy.h"

#include "textengine/FTDocument.h"
#include "textengine/FTLine.h"
#include "textengine/FTParagraph.h"
#include "textengine/FTPicture.h"
#include "textengine/FormattedText.h"

#include <algorithm>
#include <cmath>

namespace {

// The width every line but the first wraps at, points at scale 1.
double wrapWidth(const FTParagraph& paragraph)
{
    const std::shared_ptr<FTDocument> document = paragraph.getDoc();
    const double margin = document ? document->getMarginWidth() : 0.0;
    // The factor turns inches into points: a margin width of 6.5 with indents of 0.5 and 0 gives 6
    // * 72 = 432. Without a document the margin width counts as 0.
    return (margin - paragraph.getLeftMargin() - paragraph.getRightMargin()) * 72.0;
}

} // namespace

bool FTParagraphProxy::isPointInParagraph(bool includeBeforeSpace, int32_t x, int32_t y, bool yOnly,
                                          double scale) const
{
    const std::shared_ptr<FTParagraph> paragraph = getParent();
    if (!paragraph)
        return false;
    const double h = std::round(paragraph->getHeight(includeBeforeSpace, lineStart, lineEnd, scale));
    // Both edges count as hits: a slice at 100 with height 20 takes y from 100 to 120.
    if (y < yPos || y > yPos + h)
        return false;
    if (yOnly)
        return true;
    return xPos <= x && x <= xPos + scale * wrapWidth(*paragraph);
}

std::shared_ptr<FTPicture> FTParagraphProxy::isPointInPicture(int32_t x, int32_t y, double scale) const
{
    const std::shared_ptr<FTParagraph> paragraph = getParent();
    if (!paragraph)
        return nullptr;
    const FormattedText* view = getParentControl();
    const bool pageView = view && view->isPageViewMode();
    // Outside page view the surface may be scrolled sideways, so the scroll distance is added to x
    // before comparing it with the drawn position.
    const int32_t scrolled = view && !pageView ? view->getXDisplayPosition() : 0;
    // The slice's range is clamped to the lines that exist; a paragraph without lines gives -1 and
    // the loop does not run.
    const int32_t lastLine = std::min(lineEnd, paragraph->getLineCount() - 1);
    for (int32_t i = std::max(lineStart, 0); i <= lastLine; ++i) {
        const std::shared_ptr<FTLine> line = paragraph->getLine(i);
        for (int32_t k = 0; k < line->getItemCount(); ++k) {
            auto picture = std::dynamic_pointer_cast<FTPicture>(line->getItem(k));
            if (!picture)
                continue;
            int32_t drawnPage = 0, left = 0, baseline = 0;
            picture->getLastDrawnCoordinates(drawnPage, left, baseline);
            const double px = x + scrolled - left;
            // The picture stands on the baseline, so its top is the baseline less its scaled
            // height. With baseline 200, height 50 and y 170, py is 20; at scale 2 the picture is
            // asked about 10.
            const double py = y - (baseline - picture->getHeight(scale));
            if (picture->isPointWithin(static_cast<int32_t>(px / scale), static_cast<int32_t>(py / scale)))
                return picture;
        }
    }
    return nullptr;
}
