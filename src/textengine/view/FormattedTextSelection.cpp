// Text view: the rectangle of the selection and the timing report.

#include "textengine/view/FormattedText.h"

#include "textengine/document/FTDocument.h"
#include "textengine/items/FTPicture.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/paragraph/FTParagraphProxy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The cast drops the fraction toward zero: 7.9 becomes 7 and -7.9 becomes -7. The value must fit
// int32_t, as converting one out of its range is undefined.
int32_t rectWhole(double v) { return static_cast<int32_t>(v); }

} // namespace

// The answer is one of three: the picture in resize mode, the box around the selected lines, or
// the view's own rectangle when neither is there. The box is gathered unscaled, then scaled, moved
// to the view's position and, for IsHiDPT, halved; each step works on the numbers of the one
// before, so their order matters.
void FormattedText::findSelectionRectangle(int32_t& x, int32_t& y, int32_t& width, int32_t& height)
{
    // The parameters hide the view's methods of the same names, so these are reached through this.
    const int32_t left = this->x();
    const int32_t top = this->y();
    const auto ownRectangle = [&] {
        x = left;
        y = top;
        width = this->width();
        height = this->height();
    };
    if (!m_doc || !m_doc->isSelected()) {
        ownRectangle();
        return;
    }
    const double s = getScale();

    if (m_doc->isInResizeMode()) {
        const std::shared_ptr<FTPicture> picture = m_doc->getResizePicture();
        int32_t drawnPage = 0;
        picture->getLastDrawnCoordinates(drawnPage, x, y);
        if (isPageViewMode()) {
            // The page of the caret's slice, which stands at the picture.
            const auto caret = m_doc->getInsertionPoint();
            const auto slice = caret ? caret->getCurrentProxyParagraph() : nullptr;
            // Without a caret or a slice the page that getLastDrawnCoordinates was given to fill
            // stands in.
            const int32_t page = slice ? slice->getAbsolutePage() : drawnPage;
            convertPageToDisplayCoordinates(page, x, y, x, y);
        }
        // Only a scale below 1 is applied to the point: at 0.5 an x of 301 becomes 150.
        if (s < 1) {
            x = rectWhole(x * s);
            y = rectWhole(y * s);
        }
        x += left;
        y += top;
        width = rectWhole(picture->getWidth(s, 0));
        height = rectWhole(picture->getHeight(s));
        // The recorded point is the picture's bottom.
        y -= height;
        x += xDisplayAlignmentOffset;
        constrainToDisplay(x, y, width, height);
        return;
    }

    bool first = true;
    // The extremes start reversed, so the first line found replaces them.
    double minX = std::numeric_limits<int32_t>::max();
    double maxX = -std::numeric_limits<int32_t>::max();
    int32_t minPage = std::numeric_limits<int32_t>::max();
    int32_t maxPage = 0;
    int32_t lineTop = 0;
    int32_t lineBottom = 0;
    for (const auto& paragraph : m_doc->getSelectedParagraphs()) {
        for (int32_t p = 0; p < paragraph->getProxyItemCount(); ++p) {
            const auto slice = paragraph->getProxyItem(p);
            // The slice's last line is included, and l counts in the paragraph's lines, not in the
            // slice's.
            for (int32_t l = slice->getLineStart(); l <= slice->getLineEnd(); ++l) {
                const auto line = paragraph->getLine(l);
                int32_t lx = 0, ly = 0, lw = 0, lh = 0;
                if (!line || !line->getSelectionDimensions(lx, ly, lw, lh))
                    continue;
                // The top is the first line's and the bottom the last one's, not a minimum and
                // maximum: y starts again on each page. From y 900 on page 0 to a line at 40, 20
                // high, on page 1, they are 900 and 60. This relies on the lines coming in
                // document order.
                if (first) {
                    lineTop = ly;
                    first = false;
                }
                lineBottom = ly + lh;
                minX = std::min<double>(minX, lx);
                // Added as doubles, so the sum cannot overflow int32_t.
                maxX = std::max<double>(maxX, double(lx) + lw);
                minPage = std::min(minPage, slice->getPage());
                maxPage = std::max(maxPage, slice->getPage());
            }
        }
    }
    // A selection none of whose lines was drawn selected (an empty paragraph)
    // has no rectangle of its own.
    if (first) {
        ownRectangle();
        return;
    }
    int32_t ignored = 0;
    int32_t topY = 0;
    int32_t bottomY = 0;
    // Each edge is converted with its own page; only then can the two be subtracted for the
    // height.
    convertPageToDisplayCoordinates(minPage, 0, lineTop, ignored, topY);
    convertPageToDisplayCoordinates(maxPage, 0, lineBottom, ignored, bottomY);
    double rx = minX;
    double ry = topY;
    double rw = maxX - minX;
    double rh = double(bottomY) - topY;
    if (isPageViewMode()) {
        const double space = m_doc->getPageSpace();
        if (s < 1) {
            // The gaps above the page keep their size while the rest shrinks. With a space of 20,
            // page 2, a y of 1040 and a scale of 0.5: (1040 - 40) * 0.5 + 40 = 540.
            const double ps = space * minPage;
            rx = rectWhole(rx * s);
            ry = rectWhole((ry - ps) * s + ps);
        }
        rx = left + rx + xDisplayPosition;
        ry = top + ry;
        if (s < 1) {
            // The height holds only the gaps between its first and last page, none on a single
            // page.
            const double ps2 = space * (maxPage - minPage);
            rw = rectWhole(rw * s);
            rh = rectWhole((rh - ps2) * s + ps2);
        }
    } else {
        if (s < 1) {
            rx = rectWhole(rx * s);
            ry = rectWhole(ry * s);
        }
        rx = left + rx;
        // yDisplayPosition is taken off after the scaling, so it counts in scaled units.
        ry = top - yDisplayPosition + ry;
        if (s < 1) {
            rw = rectWhole(rw * s);
            rh = rectWhole(rh * s);
        }
    }
    rx += xDisplayAlignmentOffset;
    // The position already contains left, so half of left is added back and only the distance
    // inside the view is halved: left 100 and rx 300 give 150 + 50 = 200.
    if (IsHiDPT) {
        rx = rectWhole(rx / 2 + left / 2.0);
        ry = rectWhole(ry / 2 + top / 2.0);
        rw = rectWhole(rw / 2);
        rh = rectWhole(rh / 2);
    }
    x = rectWhole(rx);
    y = rectWhole(ry);
    width = rectWhole(rw);
    height = rectWhole(rh);
}

std::string FormattedText::getOptimizationData() const
{
    // Times are kept in microseconds and told in seconds; an average over no
    // measurement is 0.
    const auto line = [](const char* what, int32_t count, double total) {
        char buffer[160];
        // The test keeps a count of 0 from dividing. 2000000 over 4 measurements gives 0.5
        // seconds.
        const double average = count != 0 ? total / count / 1e6 : 0.0;
        std::snprintf(buffer, sizeof buffer, "%s = %d Total time = %.9f Average Time = %.9f\n", what, count,
                      total / 1e6, average);
        return std::string(buffer);
    };
    return line("Key strokes", keyStrokesTotal, keyTimeTotal) + line("Updates", updateCallsTotal, updateTimeTotal);
}

// Only the selection changes, not the text, so no raiseTextChanged here.
void FormattedText::selectAll()
{
    if (!m_doc)
        return;
    m_doc->selectAll();
    update(true, true);
}

// With nothing selected it returns before the update, which saves a needless redraw.
void FormattedText::deselectAll()
{
    if (!m_doc || !m_doc->isSelected())
        return;
    m_doc->deselectAll();
    update(true, true);
}

void FormattedText::selectSegment(const FTInsertionOffset& start, const FTInsertionOffset& end)
{
    if (!m_doc)
        return;
    // The document puts the ends in order and fixes their biases on copies:
    // the caller's positions stay as they were.
    FTInsertionOffset first = start;
    FTInsertionOffset last = end;
    m_doc->selectSegment(first, last);
    update(true, true);
}

void FormattedText::selectSegment(int32_t startParagraph, int32_t startOffset, int32_t endParagraph,
                                  int32_t endOffset)
{
    if (!m_doc)
        return;
    m_doc->selectSegment(startParagraph, startOffset, endParagraph, endOffset);
    update(true, true);
}
