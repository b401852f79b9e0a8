// Page slice drawing: the paragraph's background, its lines placed by the
// paragraph's alignment and first indent, and the caret with the completion
// hint when the caret stands in this slice. Coordinates are pixels of the
// target surface: points times the display scale, or the print scale.

#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/core/FTGeometryLimits.h"

#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <vector>

// Stores drawBeforeSpace first because drawLines and drawBackground both read it from the slice.
// With printing false, drawLines scales by the view's display scale and not by the 1.0 passed
// here.
int32_t FTParagraphProxy::drawNormalView(Graphics& g, bool beforeSpace, double y, FTInsertionPoint* caret)
{
    drawBeforeSpace = beforeSpace;
    return drawLines(g, y, false, 1.0, caret);
}

// Only this entry can print: with printing true the margins, indent and widths are scaled by
// printScale, otherwise by the view's display scale.
int32_t FTParagraphProxy::drawPageView(Graphics& g, bool beforeSpace, double y, FTInsertionPoint* caret, bool printing,
                                       double printScale)
{
    drawBeforeSpace = beforeSpace;
    return drawLines(g, y, printing, printScale, caret);
}

// Answers the sum of the whole-pixel heights of the lines drawn. It is 0 when the paragraph,
// document or view is gone, when the paragraph has no lines, or when its alignment lies outside
// 1..3, since then the loop does not run.
int32_t FTParagraphProxy::drawLines(Graphics& g, double y, bool printing, double printScale, FTInsertionPoint* caret)
{
    const std::shared_ptr<FTParagraph> paragraph = getParent();
    const std::shared_ptr<FTDocument> document = getDoc();
    FormattedText* view = getParentControl();
    if (!paragraph || !document || !view || paragraph->getLineCount() == 0)
        return 0;
    // Nothing may rebuild the slices while one of them draws.
    FTDocument::DrawingScope drawing(*document);

    const bool lastParagraph = paragraph->getAbsoluteIndex() == document->getParagraphCount() - 1;
    const double s = printing ? printScale : view->getDisplayScale();
    double left = (document->getLeftMarginWidth() + paragraph->getLeftMarginWidth()) * s;
    // The display position is added after scaling, so it counts in surface pixels and not in
    // points.
    if (view->isNormalViewMode() || view->isSingleViewMode())
        left += view->getXDisplayPosition();
    const double indent = paragraph->getFirstIndentWidth(s);
    const double right = s * (document->getPageWidthLength() - document->getRightMarginWidth());
    const double wrap = paragraph->getWrapWidth() * s;

    xPos = left;
    // In the other view modes yPos keeps the value it had before.
    if (view->isPageViewMode())
        yPos = y;
    // A slice whose lineStart lies past its lineEnd holds no lines and gets no background.
    if (lineStart <= lineEnd)
        drawBackground(g, FTGeometryLimits::saturatedInt(left), FTGeometryLimits::saturatedInt(y), printing, printScale);

    const std::shared_ptr<FTLine> firstLine = paragraph->getLine(lineStart);
    // Both caret values are taken before the loop, because the loop moves y past the lines while
    // the caret is measured from the top of the slice. drawInsertionPoint takes the extra 1 off
    // again.
    const double caretX = left + 1;
    const double caretBaseline = y + (firstLine ? firstLine->getAscent(s) : 0.0);

    int32_t total = 0;
    const int32_t alignment = paragraph->getShownAlignment();
    if (alignment >= 1 && alignment <= 3) {
        // The range is cut to the lines the paragraph has now, so a lineEnd beyond the last one is
        // not asked for.
        const int32_t lastLine = std::min(lineEnd, paragraph->getLineCount() - 1);
        for (int32_t i = std::max(lineStart, 0); i <= lastLine; ++i) {
            const std::shared_ptr<FTLine> line = paragraph->getLine(i);
            double x = left;
            if (alignment == 2) {
                const double width = line->getShownWidth(s);
                // Index 0 is the first line of the paragraph, not of the slice, so a slice
                // continuing on a later page has no indent. With left 100, wrap 400, indent 40 and
                // width 200 the first line starts at 100 + 40 + (360 - 200) / 2 = 220, a later one
                // at 100 + (400 - 200) / 2 = 200.
                x = i == 0 ? left + indent + ((wrap - indent) - width) / 2 : left + (wrap - width) / 2;
                // A centred line wider than its space would start left of the margin: width 500 in
                // wrap 400 gives 100 - 50 = 50, which is raised to 100.
                x = std::max(x, left);
            } else if (alignment == 3) {
                x = left + (wrap - line->getShownWidth(s));
            }
            // For a left-aligned line x is still the plain left edge, since the line's own draw
            // adds the indent to a first or only line.
            const int32_t h = line->draw(this, g, drawBeforeSpace, FTGeometryLimits::saturatedInt(indent), page, x, y,
                                         FTGeometryLimits::saturatedInt(left), FTGeometryLimits::saturatedInt(right), alignment,
                                         printing, printScale, lastParagraph, paragraph->selectPilcrow);
            y += h;
            total += h;
        }
    }
    drawInsertionPoint(g, caretX, caretBaseline, right, caret);
    return total;
}

void FTParagraphProxy::drawBackground(Graphics& g, int32_t x, int32_t y, bool printing, double printScale)
{
    const std::shared_ptr<FTParagraph> paragraph = getParent();
    const std::shared_ptr<FTDocument> document = getDoc();
    FormattedText* view = getParentControl();
    if (!paragraph || !document || !view)
        return;
    const Color background = paragraph->getBackgroundColor();
    // White paints nothing, so what the surface already holds stays visible.
    if (background.rgb == 0xFFFFFF)
        return;
    const double s = printing ? printScale : view->getDisplayScale();
    double left = x;
    double width = 0;
    if (view->isSingleViewMode()) {
        left = document->getLeftMarginWidth();
        width = view->getDisplayWidth();
    } else {
        width = FTGeometryLimits::saturatedInt(paragraph->getWrapWidth());
    }
    g.setForeColor(background);
    // The height depends on drawBeforeSpace, so the entry method must have stored it before this
    // runs.
    g.fillRect(left, y, FTGeometryLimits::saturatedInt(width * s), FTGeometryLimits::saturatedInt(getHeight(drawBeforeSpace, s)));
}

void FTParagraphProxy::drawInsertionPoint(Graphics& g, double x, double baseline, double right, FTInsertionPoint* caret)
{
    const std::shared_ptr<FTParagraph> paragraph = getParent();
    const std::shared_ptr<FTDocument> document = getDoc();
    FormattedText* view = getParentControl();
    if (!paragraph || !document || !view)
        return;
    if (view->ReadOnly || !caret || document->isInResizeMode() || !view->getFocusState())
        return;
    // Slices are matched by id, so only the one holding the caret goes on to place it.
    const std::shared_ptr<FTParagraphProxy> holder = caret->getCurrentProxyParagraph();
    if (!holder || holder->getProxyId() != id)
        return;
    if (document->isSelected())
        return;

    double dx = 0, dy = 0, ascent = 0, descent = 0;
    paragraph->getInsertionPoint(lineStart, *caret, dx, dy, ascent, descent);
    // Takes off the 1 that drawLines added, which leaves the caret dx pixels from the slice's left
    // edge.
    x = x + dx - 1;
    baseline += dy;
    if (x > right - 1)
        x = right - 1;
    // Stored before the caret state is looked at, so the view knows the place even while the caret
    // is not shown.
    view->TIC_xCaret = static_cast<int32_t>(x);
    view->TIC_yCaret = static_cast<int32_t>(baseline - ascent);

    const int pen = view->IsHiDPT ? 2 : 1;
    if (document->isClippingPage(g)) {
        // On the view's page surface the caret is only placed: the view draws
        // it over its picture, so that a blink touches nothing else.
        view->placeCaret({x, baseline - ascent, static_cast<double>(pen), ascent + descent + pen});
    } else if (caret->getCaretState()) {
        g.setForeColor(view->CaretColor);
        g.setPenWidth(pen);
        g.setPenHeight(pen);
        g.drawLine(x, baseline + descent, x, baseline - ascent);
        // Later drawing on the same surface would otherwise keep the thicker pen.
        g.setPenWidth(1);
        g.setPenHeight(1);
    }

    const FTInsertionOffset at = caret->getOffset();
    int32_t lineIndex = 0, position = 0;
    paragraph->findLine(lineStart, at.offset, at.bias, lineIndex, position);
    const std::shared_ptr<FTLine> line = paragraph->getLine(lineIndex);
    if (!line)
        return;
    // Paragraph positions count from 1, so the offset is made relative to the line first. For a
    // line at position 11 with length 5, offset 15 gives 15 - 10 = 5, which is the line's end.
    const bool atLineEnd = at.offset - (line->getParagraphOffset() - 1) >= line->getLength();

    if (view->AutoComplete && atLineEnd) {
        Text prefix;
        std::vector<Text> options;
        view->getAutoCompleteOptions(prefix, options);
        if (!options.empty()) {
            g.setForeColor(Color::fromRGB(102, 102, 102));
            g.drawString(U"...", x, baseline);
        }
    }
    // The window position is given in halved pixels here: a caret at x 300 puts it at 150.
    if (view->IsHiDPT)
        view->PositionAutoCompleteWindow(static_cast<int32_t>(x / 2), static_cast<int32_t>((baseline - ascent) / 2));
    else
        view->PositionAutoCompleteWindow(static_cast<int32_t>(x), static_cast<int32_t>(baseline - ascent));
}
