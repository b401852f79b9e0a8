// Document: moving the caret by characters, by lines, inside its line and to
// the document's ends. Vertical moves aim at the caret's remembered
// horizontal position and never recompute it, so a run of Up and Down keeps
// its column over shorter lines.

#include "textengine/document/FTDocument.h"

#include "textengine/document/FTLineColumn.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <limits>

#include <cmath>

namespace {

// Whether a place inside its paragraph starts a laid-out line other than the
// first: a soft wrap. The paragraph's end is not one.
bool isAtSoftWrap(const FTInsertionOffset& position)
{
    const std::shared_ptr<FTParagraph> paragraph = position.getParagraph();
    if (!paragraph || position.offset <= 0 || position.offset >= paragraph->getLength())
        return false;
    FTInsertionOffset probe = position.clone();
    probe.bias = true;
    bool atLineStart = false;
    return probe.isBetweenLines(atLineStart) && atLineStart;
}

} // namespace

std::optional<FTInsertionOffset> FTDocument::stepByClusters(const FTInsertionOffset& position, int32_t count) const
{
    std::optional<FTInsertionOffset> at = position;
    const int32_t d = count < 0 ? -1 : 1;
    for (int32_t i = 0; i != count; i += d) {
        const std::shared_ptr<FTParagraph> paragraph = getParagraph(at->paragraph);
        const int32_t offset = at->offset;
        // Inside a paragraph by clusters; across its mark by one place.
        if (paragraph && d > 0 && offset >= 0 && offset < paragraph->getLength()) {
            at->offset = paragraph->nextCaretOffset(offset);
            at->bias = at->offset == 0;
            continue;
        }
        if (paragraph && d < 0 && offset > 0 && offset <= paragraph->getLength()) {
            at->offset = paragraph->previousCaretOffset(offset);
            at->bias = at->offset == 0;
            continue;
        }
        std::optional<FTInsertionOffset> next = at->operator_add(d);
        if (!next)
            return i == 0 ? std::nullopt : at;
        at = next;
    }
    return at;
}

void FTDocument::moveInsertionPoint(int32_t count, bool recalc)
{
    const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint();
    if (count == 0 || !caret)
        return;
    const std::optional<FTInsertionOffset> moved = stepByClusters(caret->getOffset(), count);
    if (!moved)
        return;
    const bool bias = moved->offset == 0 || isAtSoftWrap(*moved);
    caret->setInsertionPoint(moved->paragraph, moved->offset, recalc, bias);
}

std::optional<FTInsertionOffset> FTDocument::lineMoveTarget(const FTInsertionOffset& from, int32_t count, int32_t x,
                                                        double scale)
{
    const std::shared_ptr<FTParagraph> paragraph = getParagraph(from.paragraph);
    if (count == 0 || !paragraph)
        return std::nullopt;
    if (count < 0 && from.isBeginning())
        return std::nullopt;
    if (count > 0 && from.paragraph == getParagraphCount() - 1 && from.offset >= paragraph->getLength())
        return std::nullopt;
    int32_t offsetInLine = 0;
    const int32_t target = paragraph->getInsertionLine(from.offset, from.bias, offsetInLine) + count;
    if (target < 0) {
        if (const std::shared_ptr<FTParagraph> previous = getParagraph(from.paragraph - 1))
            return placeOnLine(previous, previous->getLineCount() - 1, x, scale);
        FTInsertionOffset start = newInsertionOffset(0, 0);
        start.bias = true;
        return start;
    }
    if (target >= paragraph->getLineCount()) {
        if (const std::shared_ptr<FTParagraph> next = getParagraph(from.paragraph + 1))
            return placeOnLine(next, 0, x, scale);
        const int32_t last = getParagraphCount() - 1;
        return newInsertionOffset(last, getParagraph(last)->getLength());
    }
    return placeOnLine(paragraph, target, x, scale);
}

void FTDocument::moveInsertionPointByLine(int32_t count, int32_t x, double scale)
{
    const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint();
    if (!caret || !caret->getCurrentParagraph())
        return;
    const std::optional<FTInsertionOffset> to = lineMoveTarget(caret->getOffset(), count, x, scale);
    if (!to)
        return;
    caret->setInsertionPoint(to->paragraph, to->offset, false, false);
    caret->setBias(to->bias);
}

void FTDocument::moveInsertionPointInCurrentLine(int32_t x, double scale)
{
    const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint();
    const std::shared_ptr<FTParagraph> paragraph = caret ? caret->getCurrentParagraph() : nullptr;
    if (!paragraph)
        return;
    const FTInsertionOffset position = caret->getOffset();
    int32_t offsetInLine = 0;
    moveToLine(paragraph, paragraph->getInsertionLine(position.offset, position.bias, offsetInLine), x, scale);
}

std::optional<FTInsertionOffset> FTDocument::placeOnLine(const std::shared_ptr<FTParagraph>& paragraph,
                                                         int32_t line, int32_t x, double scale)
{
    if (!paragraph || !paragraph->getLine(line))
        return std::nullopt;
    // The column from the start of the line's text, its fraction dropped.
    const int32_t column = FTLineColumn::onLine(*paragraph, line, x, scale);
    const int32_t start = line == 0 ? 0 : paragraph->getLineLength(0, line - 1);
    const int32_t end = paragraph->getLineLength(0, line);
    // Beyond the line's left or right edge the caret goes to the line's end
    // on that side: its start in the text on the side where the paragraph's
    // reading begins (the right in a right-to-left paragraph), else its end.
    const bool rightToLeft = paragraph->isRightToLeft();
    int32_t offset = 0;
    if (column >= paragraph->getLine(line)->getWidth(scale))
        offset = rightToLeft ? start : end;
    else if (column <= 0 && rightToLeft)
        offset = end;
    else
        offset = findLineOffset(paragraph, std::max(column, 0), line, scale);
    // The caret stands on the target line: at its start also where that
    // start is a soft wrap (the end of the line before it), and at its end
    // where that end is one (also the first line's end, which a caret aimed
    // left of a right-to-left line reaches). On a paragraph's first line,
    // which starts no wrap, the bias tells a caret aimed at the left edge.
    const bool bias = offset == start && (line > 0 || column <= 0);
    FTInsertionOffset to = newInsertionOffset(paragraph->getAbsoluteIndex(), offset);
    to.bias = bias;
    return to;
}

void FTDocument::moveToLine(const std::shared_ptr<FTParagraph>& paragraph, int32_t line, int32_t x, double scale)
{
    const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint();
    const std::optional<FTInsertionOffset> to = caret ? placeOnLine(paragraph, line, x, scale) : std::nullopt;
    if (!to)
        return;
    caret->setInsertionPoint(to->paragraph, to->offset, false, false);
    caret->setBias(to->bias);
}

void FTDocument::moveInsertionPointToBeginning(bool recalc)
{
    if (const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint())
        caret->setInsertionPoint(0, 0, recalc, true);
}

void FTDocument::moveInsertionPointToEnd(bool recalc)
{
    const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint();
    const std::shared_ptr<FTParagraph> last = getParagraph(getParagraphCount() - 1);
    if (caret && last)
        caret->setInsertionPoint(getParagraphCount() - 1, last->getLength(), recalc, false);
}

void FTDocument::moveInsertionPointToLineStart(bool recalc)
{
    const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint();
    const std::shared_ptr<FTParagraph> paragraph = caret ? caret->getCurrentParagraph() : nullptr;
    if (!paragraph)
        return;
    // The line the caret is shown on (with its bias, a caret at a soft wrap
    // on the later line) and that line's start, also where the caret stood
    // with its bias set inside a line.
    const FTInsertionOffset position = caret->getOffset();
    int32_t line = 0;
    int32_t offsetInLine = 0;
    paragraph->findLine(0, position.offset, position.bias, line, offsetInLine);
    const int32_t start = line == 0 ? 0 : paragraph->getLineLength(0, line - 1);
    caret->setInsertionPoint(position.paragraph, start, false, false);
    caret->setBias(true);
    // The remembered position is taken where the caret now shows: at the
    // start of its own line, not at the end of the line before.
    if (recalc)
        caret->calculateCaretOffset();
}

void FTDocument::moveInsertionPointToLineEnd(bool recalc)
{
    const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint();
    const std::shared_ptr<FTParagraph> paragraph = caret ? caret->getCurrentParagraph() : nullptr;
    if (!paragraph)
        return;
    const FTInsertionOffset position = caret->getOffset();
    int32_t line = 0;
    int32_t offsetInLine = 0;
    paragraph->findLine(0, position.offset, position.bias, line, offsetInLine);
    const int32_t end =
        line >= paragraph->getLineCount() - 1 ? paragraph->getLength() : paragraph->getLineLength(0, line);
    caret->setInsertionPoint(position.paragraph, end, recalc, false);
}

void FTDocument::moveToPage(int32_t page)
{
    FormattedText& view = requireParentControl();
    // The top of the page at the view's zoom, as getPageTop gives it; taken
    // in reals so that a page far beyond the end cannot overflow. The view
    // lowers it to its vertical bar's maximum (and moves nothing without a
    // bar).
    const double top = static_cast<double>(page) * (view.getScale() * getPageHeightLength() + getPageSpace());
    const double bounded = std::clamp(top, 0.0, static_cast<double>(std::numeric_limits<int32_t>::max()));
    view.vScrollTo(static_cast<int32_t>(bounded));
}
