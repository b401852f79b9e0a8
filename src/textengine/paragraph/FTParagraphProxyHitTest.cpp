// Page slice: points against the slice, its lines and its pictures. Points
// are in pixels of the surface the slice was last drawn on.

#include "textengine/paragraph/FTParagraphProxy.h"

#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/items/FTPicture.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <cmath>


// Tests points against the slice's box, finds the picture under a point and turns a point into a
// caret offset. All three need the place left by the last drawing, so they hold only for the
// surface and scroll position it was made for. The box and picture tests take their scale from the
// caller, while findOffset reads it from the view. Outside page view the horizontal scroll is
// added to x before it is compared with pictures or lines.
bool FTParagraphProxy::isPointInParagraph(bool includeBeforeSpace, int32_t x, int32_t y, bool yOnly,
                                          double scale) const
{
    const std::shared_ptr<FTParagraph> paragraph = getParent();
    if (!paragraph)
        return false;
    // Rounds where getHeight floors: with the top at 100 and a height of 40.6, y 141 is still
    // inside.
    const double h = std::round(paragraph->getHeight(includeBeforeSpace, lineStart, lineEnd, scale));
    if (y < yPos || y > yPos + h)
        return false;
    if (yOnly)
        return true;
    // The width is the paragraph's wrap width, so a point to the right of a short line's text
    // still counts.
    return xPos <= x && x <= xPos + scale * paragraph->getWrapWidth();
}

std::shared_ptr<FTPicture> FTParagraphProxy::isPointInPicture(int32_t x, int32_t y, double scale) const
{
    const std::shared_ptr<FTParagraph> paragraph = getParent();
    if (!paragraph)
        return nullptr;
    const FormattedText* view = getParentControl();
    const bool pageView = view && view->isPageViewMode();
    const int32_t scrolled = view && !pageView ? view->getXDisplayPosition() : 0;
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
            // The drawn y is the baseline, so the scaled height is taken off to reach the top.
            // With y 130, baseline 150 and a height of 40 at scale 2, the top is 110 and py is 20,
            // which the division below turns into 10 in the picture's own units.
            const double py = y - (baseline - picture->getHeight(scale));
            if (picture->isPointWithin(static_cast<int32_t>(px / scale), static_cast<int32_t>(py / scale)))
                return picture;
        }
    }
    return nullptr;
}

int32_t FTParagraphProxy::findOffset(int32_t x, int32_t y, int32_t startLine, int32_t endLine, bool& bias) const
{
    bias = false;
    const std::shared_ptr<FTParagraph> paragraph = getParent();
    if (!paragraph)
        return 0;
    // Counts the space before as the last drawing did, so the bottom tested is the one drawn.
    if (isPointAfterParagraph(drawBeforeSpace, y)) {
        // Below the slice: after the paragraph's end, whatever slice this is.
        const std::shared_ptr<FTLine> last = paragraph->getLine(paragraph->getLineCount() - 1);
        // For a last line with paragraph offset 21 and length 10 this gives 31, one past the end
        // offset 30.
        return last ? last->getParagraphOffset() - 1 + last->getLength() + 1 : paragraph->getLength() + 1;
    }

    const double s = displayScale();
    const FormattedText* view = getParentControl();
    // No view counts as page view, which also keeps the scroll lookup below from using a null
    // view.
    const bool pageView = !view || view->isPageViewMode();
    const auto relativeX = static_cast<int32_t>(pageView ? x - xPos : x + view->getXDisplayPosition() - xPos);
    const auto relativeY = static_cast<int32_t>(y - yPos);
    if (startLine == 0 && relativeY < 0) {
        bias = true;
        return 0;
    }
    if (endLine == -1)
        endLine = paragraph->getLineCount() - 1;
    endLine = std::min(endLine, paragraph->getLineCount() - 1);

    const int32_t alignment = paragraph->getShownAlignment();
    const double indent = paragraph->getFirstIndentWidth(s);
    const double wrap = paragraph->getWrapWidth();
    for (int32_t i = std::max(startLine, 0); i <= endLine; ++i) {
        const std::shared_ptr<FTLine> line = paragraph->getLine(i);
        double inLine = relativeX;
        if (alignment == 2) {
            if (i == 0)
                inLine = relativeX
                         - (std::round((paragraph->getFirstLineWidth(s) - line->getShownWidth(s)) / 2) + indent);
            else
                inLine = relativeX - s * std::round((wrap - line->getShownWidth(1.0)) / 2);
        } else if (alignment == 3) {
            inLine = relativeX - s * (wrap - line->getShownWidth(1.0));
        } else if (i == 0) {
            inLine = relativeX - indent;
        }
        const auto xInLine = static_cast<int32_t>(inLine);
        // Takes the surface's y, not relativeY.
        if (!line->isPointInLine(xInLine, y, true))
            continue;
        const int32_t start = line->getParagraphOffset() - 1;
        if (xInLine < 0 && !paragraph->isRightToLeft()) {
            // Left of a wrapped line's text: the start of that line, not the
            // end of the line before.
            bias = true;
            return std::max(start, 0);
        }
        // The line answers an offset within itself, so its start is added: paragraph offset 21 and
        // 4 in the line give 24. Right-to-left paragraphs come here with a negative x too.
        return std::max(start + line->findOffset(xInLine, s), 0);
    }
    // No line in the range took the point: offset 0 with bias false, unlike the point above the
    // slice.
    return 0;
}
