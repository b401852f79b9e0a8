// Document: extending the selection by characters and by lines, and the conversion of a column
// on a laid-out line into a caret offset that the caret's line moves share.

#include "textengine/document/FTDocument.h"

#include "textengine/document/FTLineColumn.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include "textengine/items/FTObject.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// A place inside a character the user sees as one (a letter with its marks)
// goes to that character's side drawn nearer to column x: a line shown in
// another order than its text's is hit character by character.
int32_t betweenClusters(const FTParagraph& paragraph, FTLine& line, int32_t offset, int32_t x, double scale)
{
    if (offset <= 0 || offset >= paragraph.getLength())
        return offset;
    const int32_t start = paragraph.previousCaretOffset(offset);
    const int32_t end = paragraph.nextCaretOffset(start);
    if (end <= offset)
        return offset;
    const int32_t lineStart = line.getParagraphOffset() - 1;
    if (start < lineStart || end > lineStart + line.getLength())
        return offset;
    const double before = std::abs(line.getCaretX(start - lineStart, scale) - x);
    const double after = std::abs(line.getCaretX(end - lineStart, scale) - x);
    return after < before ? end : start;
}

} // namespace

int32_t FTDocument::findLineOffset(const std::shared_ptr<FTParagraph>& paragraph, int32_t x, int32_t line,
                                   double scale)
{
    if (line < 0)
        return 0;
    if (line >= paragraph->getLineCount())
        return paragraph->getLength() + 1;
    const std::shared_ptr<FTLine> laidOut = paragraph->getLine(line);
    if (line == paragraph->getLineCount() - 1 && static_cast<double>(x) >= laidOut->getWidth(scale))
        return paragraph->getLineLength(0, line) + 1;
    const int32_t offset = laidOut->getParagraphOffset() + paragraph->findOffsetInLine(line, x, scale) - 1;
    return betweenClusters(*paragraph, *laidOut, offset, x, scale);
}

// --- extending the selection by characters ------------------------------------

namespace {

// The caret offset under the remembered column x (from the paragraph's left
// edge, as the caret counts it) on a laid-out line: measured from the start
// of that line's text, so that a right-aligned or centred line, and a
// right-to-left paragraph's lines at the right edge, are hit where the
// caret stands on the screen.
int32_t offsetUnderColumn(FTDocument& document, const std::shared_ptr<FTParagraph>& paragraph, int32_t x,
                          int32_t line, double scale)
{
    return document.findLineOffset(paragraph, std::max(FTLineColumn::onLine(*paragraph, line, x, scale), 0), line,
                                   scale);
}

// The position n characters the user sees on (back for a negative n); the
// position itself where it cannot move.
FTInsertionOffset stepped(const FTInsertionOffset& position, int32_t n)
{
    const std::shared_ptr<FTDocument> document = position.getDoc();
    const std::optional<FTInsertionOffset> moved =
        document ? document->stepByClusters(position, n) : position.operator_add(n);
    return moved ? *moved : position;
}

bool inEmptyParagraph(const FTInsertionOffset& position)
{
    const std::shared_ptr<FTParagraph> paragraph = position.getParagraph();
    return paragraph && paragraph->getLength() == 0;
}

} // namespace

void FTDocument::addToSelection(int32_t count)
{
    if (count == 0)
        return;
    const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint();
    if (!caret)
        return;
    FTInsertionOffset start = FTInsertionOffset::unset();
    FTInsertionOffset end = FTInsertionOffset::unset();
    int32_t length = 0;
    if (isSelected()) {
        getSelectionRange(start, end);
        length = getSelectionLength();
    } else {
        start = getInsertionOffset();
        end = start.clone();
    }
    bool keep = false;
    switch (anchor) {
    case AnchorNone:
        keep = addToSelectionAnchorNone(count, length, start, end);
        break;
    case AnchorLeft:
        keep = addToSelectionAnchorLeft(count, length, start, end);
        break;
    case AnchorRight:
        keep = addToSelectionAnchorRight(count, length, start, end);
        break;
    }
    updateSelectionAndAnchor(keep, start, end);
    caret->calculateCaretOffset();
}

bool FTDocument::addToSelectionAnchorLeft(int32_t count, int32_t length, FTInsertionOffset& start,
                                          FTInsertionOffset& end)
{
    if (count < 0) {
        start = stepped(start, count);
        // Crossing a break leftwards takes in the previous paragraph's last
        // character with it.
        if (start.isEndOfParagraph() && !inEmptyParagraph(start))
            start = stepped(start, -1);
        // A start on a soft wrap belongs to the lower line.
        if (start.isBetweenLines())
            start.bias = true;
        return true;
    }
    // A step that takes back the whole selection (a cluster counts its
    // characters in the length, one step) leaves the caret.
    const FTInsertionOffset moved = stepped(start, count);
    if (length > 0 && (count == length || moved.operator_compare(&end) == 0)) {
        anchor = AnchorNone;
        // After a selected empty paragraph the caret lands beyond it.
        if (inEmptyParagraph(end))
            end = stepped(end, 1);
        setInsertionPoint(&end, true);
        return false;
    }
    if (moved.operator_compare(&end) > 0) {
        start = end;
        end = moved;
        anchor = AnchorRight;
    } else {
        start = moved;
    }
    return true;
}

bool FTDocument::addToSelectionAnchorRight(int32_t count, int32_t length, FTInsertionOffset& start,
                                           FTInsertionOffset& end)
{
    if (count > 0) {
        end = stepped(end, count);
        // Crossing a break rightwards takes in the next paragraph's first
        // character; an end on a soft wrap belongs to the upper line.
        if (end.isBeginningOfParagraph() && !inEmptyParagraph(end))
            end = stepped(end, 1);
        else
            end.bias = false;
        return true;
    }
    const FTInsertionOffset moved = stepped(end, count);
    if (length >= 1 && (-static_cast<int64_t>(count) == length || moved.operator_compare(&start) == 0)) {
        anchor = AnchorNone;
        setInsertionPoint(&start, true);
        return false;
    }
    if (moved.operator_compare(&start) < 0) {
        end = start;
        start = moved;
        anchor = AnchorLeft;
    } else {
        end = moved;
        if (end.isBeginningOfParagraph() && !inEmptyParagraph(end))
            end = stepped(end, -1);
    }
    return true;
}

bool FTDocument::addToSelectionAnchorNone(int32_t count, int32_t length, FTInsertionOffset& start,
                                          FTInsertionOffset& end)
{
    // A selection made otherwise than from the keyboard is applied again
    // unchanged.
    if (length != 0 || count == 0)
        return true;
    const FTInsertionOffset caret = getInsertionOffset();
    if (count < 0) {
        if (caret.isBeginning())
            return false;
        start = stepped(caret, count);
        end = caret.clone();
        // The empty paragraph the caret stood in stays out of the selection.
        if (end.offset == 0 && inEmptyParagraph(end)) {
            const int32_t previous = std::max(end.paragraph - 1, 0);
            const std::shared_ptr<FTParagraph> paragraph = getParagraph(previous);
            end = FTInsertionOffset(end.getDoc(), previous, paragraph ? paragraph->getLength() : 0, false);
        }
        anchor = AnchorLeft;
        setInsertionPoint(&start, true);
        return true;
    }
    if (caret.isEnd())
        return false;
    start = caret.clone();
    end = stepped(caret, count);
    // From the start of an empty paragraph one step selects the paragraph
    // itself.
    if (start.offset == 0 && inEmptyParagraph(start)) {
        start.bias = true;
        if (count == 1)
            end = FTInsertionOffset(start.getDoc(), start.paragraph, 0, false);
    }
    anchor = AnchorRight;
    setInsertionPoint(&end, true);
    return true;
}

// --- extending the selection by lines --------------------------------------------

namespace {

// An end that has just landed at the very start of a paragraph takes in a
// tab, picture or other single-place item standing there.
int32_t takeInLeadingItem(const FTParagraph& paragraph, int32_t offset)
{
    if (offset != 0)
        return offset;
    int32_t item = -1;
    int32_t place = -1;
    paragraph.findRunItem(1, item, place);
    const std::shared_ptr<FTObject> first = paragraph.getItem(item);
    return first && first->isMonolithic() ? 1 : offset;
}

int32_t lastLineOf(const FTParagraph& paragraph) { return std::max(paragraph.getLineCount() - 1, 0); }

} // namespace

bool FTDocument::addToSelectionByLineRangeCheck(int32_t& paragraph, int32_t& line)
{
    const std::shared_ptr<FTParagraph> p = getParagraph(paragraph);
    if (!p)
        return false;
    if (line > p->getLineCount() - 1) {
        if (paragraph < getParagraphCount() - 1) {
            ++paragraph;
            line = 0;
            return true;
        }
        line = p->getLineCount();
        return false;
    }
    if (line < 0) {
        if (paragraph >= 1) {
            --paragraph;
            line = lastLineOf(*getParagraph(paragraph));
            return true;
        }
        paragraph = 0;
        line = -1;
        return false;
    }
    return false;
}

bool FTDocument::addToSelectionCheck(int32_t startParagraph, int32_t startOffset, int32_t endParagraph,
                                     int32_t endOffset, double caretColumn)
{
    if (startParagraph != endParagraph || startOffset != endOffset)
        return true;
    deselectAll();
    setInsertionPoint(startParagraph, startOffset, false);
    if (const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint())
        caret->setBias(caretColumn == 0);
    anchor = AnchorNone;
    return false;
}

void FTDocument::findSelectionLines(int32_t& startParagraph, int32_t& startLine, int32_t& endParagraph,
                                    int32_t& endLine)
{
    if (!isSelected()) {
        const FTInsertionOffset caret = getInsertionOffset();
        startParagraph = endParagraph = caret.paragraph;
        int32_t line = 0;
        int32_t offsetInLine = 0;
        if (const std::shared_ptr<FTParagraph> p = getParagraph(caret.paragraph))
            p->findLine(0, caret.offset, caret.bias, line, offsetInLine);
        startLine = endLine = line;
        return;
    }
    FTInsertionOffset start = FTInsertionOffset::unset();
    FTInsertionOffset end = FTInsertionOffset::unset();
    getSelectionRange(start, end);
    startParagraph = start.paragraph;
    const std::shared_ptr<FTParagraph> first = getParagraph(startParagraph);
    startLine = lastLineOf(*first);
    // A paragraph's last line also counts as selected when only its
    // paragraph mark is.
    const bool firstMarkSelected = end.paragraph > startParagraph || end.offset > first->getLength();
    for (int32_t i = 0; i < first->getLineCount(); ++i)
        if (first->getLine(i)->isLineSelected() || (firstMarkSelected && i == first->getLineCount() - 1)) {
            startLine = i;
            break;
        }
    endParagraph = end.paragraph;
    if (end.isBeginningOfParagraph()) {
        if (endParagraph == 0) {
            endLine = 0;
        } else {
            --endParagraph;
            endLine = lastLineOf(*getParagraph(endParagraph));
        }
        return;
    }
    const std::shared_ptr<FTParagraph> last = getParagraph(endParagraph);
    endLine = 0;
    const bool lastMarkSelected = end.offset > last->getLength();
    for (int32_t i = last->getLineCount() - 1; i >= 0; --i)
        if (last->getLine(i)->isLineSelected() || (lastMarkSelected && i == last->getLineCount() - 1)) {
            endLine = i;
            break;
        }
}

namespace {

// Whether a paragraph's lines stand where a column counted from the
// paragraph's left edge meets their start: it reads left to right and its
// lines are neither centred nor right-aligned.
bool linesStartAtTheLeft(const FTParagraph& paragraph)
{
    const int32_t alignment = paragraph.getShownAlignment();
    return !paragraph.isRightToLeft() && alignment != 2 && alignment != 3;
}

bool samePlace(const FTInsertionOffset& a, const FTInsertionOffset& b)
{
    return a.paragraph == b.paragraph && a.offset == b.offset;
}

} // namespace

bool FTDocument::addToSelectionByLineAsCaret(int32_t count)
{
    const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint();
    const FTInsertionOffset at = getInsertionOffset();
    FTInsertionOffset moving = at;
    FTInsertionOffset fixed = at;
    if (isSelected()) {
        if (anchor == AnchorNone)
            return false;
        FTInsertionOffset start = FTInsertionOffset::unset();
        FTInsertionOffset end = FTInsertionOffset::unset();
        getSelectionRange(start, end);
        moving = anchor == AnchorLeft ? start : end;
        fixed = anchor == AnchorLeft ? end : start;
        // The caret stands on the moving end, its bias telling the line
        // there at a soft wrap.
        if (samePlace(moving, at))
            moving.bias = at.bias;
    }
    // An end after a paragraph's mark stands where the next paragraph
    // begins (after the last one's: at its end).
    const std::shared_ptr<FTParagraph> own = getParagraph(moving.paragraph);
    if (!own)
        return false;
    if (moving.offset > own->getLength()) {
        if (moving.paragraph + 1 < getParagraphCount())
            moving = FTInsertionOffset(moving.getDoc(), moving.paragraph + 1, 0, true);
        else
            moving.offset = own->getLength();
    }
    const int32_t x = static_cast<int32_t>(caret->getCaretOffset(false));
    const double scale = requireParentControl().getDisplayScale();
    const std::optional<FTInsertionOffset> to = lineMoveTarget(moving, count, x, scale);
    // Between paragraphs whose lines start at the left the moves of the
    // left-to-right text hold, with their ends beyond the first and last
    // lines and after a paragraph's mark.
    const std::shared_ptr<FTParagraph> reached = to ? getParagraph(to->paragraph) : own;
    if (linesStartAtTheLeft(*getParagraph(moving.paragraph)) && reached && linesStartAtTheLeft(*reached))
        return false;
    if (!to || (samePlace(*to, moving) && to->bias == moving.bias))
        return true;
    if (samePlace(*to, fixed)) {
        deselectAll();
        caret->setInsertionPoint(to->paragraph, to->offset, false, false);
        caret->setBias(to->bias);
        anchor = AnchorNone;
        return true;
    }
    FTInsertionOffset start = fixed;
    FTInsertionOffset end = *to;
    anchor = AnchorRight;
    if (end.operator_compare(&start) < 0) {
        std::swap(start, end);
        anchor = AnchorLeft;
    }
    updateSelectionAndAnchor(true, start, end);
    // The caret shows on the line the move reached.
    caret->setBias(to->bias);
    return true;
}

void FTDocument::addToSelectionByLine(int32_t count)
{
    if (count == 0 || !getInsertionPoint())
        return;
    if (addToSelectionByLineAsCaret(count))
        return;
    FTInsertionOffset start = FTInsertionOffset::unset();
    FTInsertionOffset end = FTInsertionOffset::unset();
    bool keep = false;
    if (isSelected()) {
        getSelectionRange(start, end);
        if (anchor == AnchorLeft)
            keep = addToSelectionByLineAnchorLeft(count, start, end);
        else if (anchor == AnchorRight)
            keep = addToSelectionByLineAnchorRight(count, start, end);
    } else {
        start = getInsertionOffset();
        end = start.clone();
        keep = addToSelectionByLineAnchorNone(count, start, end);
    }
    updateSelectionAndAnchor(keep, start, end);
}

bool FTDocument::addToSelectionByLineAnchorLeft(int32_t count, FTInsertionOffset& start, FTInsertionOffset& end)
{
    anchor = AnchorLeft;
    const double column = getInsertionPoint()->getCaretOffset(false);
    int32_t x = static_cast<int32_t>(column);
    const double scale = requireParentControl().getDisplayScale();
    int32_t sOff = start.offset;
    int32_t eOff = end.offset;
    int32_t startPara = 0, startLine = 0, endPara = 0, endLine = 0;
    findSelectionLines(startPara, startLine, endPara, endLine);
    const bool firstSelected = getParagraph(startPara)->getLine(startLine)->isFirstPositionSelected();
    // An end at a paragraph's beginning is held as the place after the
    // previous paragraph's mark.
    if (endPara < end.paragraph)
        eOff = getParagraph(endPara)->getLength() + 1;
    startLine += count;
    const bool crossed = addToSelectionByLineRangeCheck(startPara, startLine);
    if (count < 0) {
        if (firstSelected)
            x = 0;
        if (startLine == -1) {
            sOff = 0;
        } else {
            const std::shared_ptr<FTParagraph> p = getParagraph(startPara);
            if (p->getLength() <= start.offset && x >= p->getLine(startLine)->getWidth(scale) && p->getLineCount() >= 2) {
                --startLine;
                addToSelectionByLineRangeCheck(startPara, startLine);
            }
            sOff = offsetUnderColumn(*this, getParagraph(startPara), x, startLine, scale);
        }
    } else {
        if (start.isBeginning() && x > 0) {
            // Parked above the first line: back to the column on it.
            startPara = 0;
            startLine = 0;
            sOff = offsetUnderColumn(*this, getParagraph(0), x, 0, scale);
        } else {
            if (firstSelected)
                x = 0;
            sOff = offsetUnderColumn(*this, getParagraph(startPara), x, startLine, scale);
        }
        if (crossed && endPara < startPara) {
            endPara = startPara;
            eOff = sOff;
        }
        if (startPara == endPara) {
            if (sOff >= getParagraph(startPara)->getLength()) {
                eOff = sOff;
            } else if (endLine < startLine || (endLine == startLine && eOff < sOff)) {
                std::swap(sOff, eOff);
                anchor = AnchorRight;
            }
        }
    }
    start.set(startPara, sOff);
    end.set(endPara, eOff);
    return addToSelectionCheck(startPara, sOff, endPara, eOff, column);
}

bool FTDocument::addToSelectionByLineAnchorRight(int32_t count, FTInsertionOffset& start, FTInsertionOffset& end)
{
    anchor = AnchorRight;
    const double column = getInsertionPoint()->getCaretOffset(false);
    int32_t x = static_cast<int32_t>(column);
    const double scale = requireParentControl().getDisplayScale();
    int32_t sOff = start.offset;
    int32_t eOff = end.offset;
    int32_t startPara = 0, startLine = 0, endPara = 0, endLine = 0;
    findSelectionLines(startPara, startLine, endPara, endLine);
    const bool lastSelected = getParagraph(endPara)->getLine(endLine)->isLastPositionSelected();
    endLine += count;
    addToSelectionByLineRangeCheck(endPara, endLine);
    std::shared_ptr<FTParagraph> p = getParagraph(endPara);
    if (count > 0) {
        bool afterMark = false;
        if (x == 0) {
            // At column 0 the end stands at the start of the line below the
            // one found for it.
            if (endLine >= p->getLineCount() - 1) {
                afterMark = true;
            } else {
                ++endLine;
                addToSelectionByLineRangeCheck(endPara, endLine);
                p = getParagraph(endPara);
            }
        }
        if (endLine > p->getLineCount() - 1) {
            eOff = p->getLength();
        } else {
            eOff = afterMark ? p->getLength() + 1 : offsetUnderColumn(*this, p, x, endLine, scale);
            eOff = takeInLeadingItem(*p, eOff);
            if (sOff == getParagraph(startPara)->getLength() && startPara + 1 < getParagraphCount()) {
                ++startPara;
                sOff = 0;
            }
        }
    } else {
        const int32_t last = getParagraphCount() - 1;
        const std::shared_ptr<FTParagraph> lastParagraph = getParagraph(last);
        if (x > 0 && end.isEnd()
            && x < lastParagraph->getLine(lastLineOf(*lastParagraph))->getWidth(scale)) {
            // Parked below the last line: back to the column on it.
            endPara = last;
            endLine = lastLineOf(*lastParagraph);
        } else if (x == 0 && lastSelected) {
            x = std::numeric_limits<int32_t>::max();
        }
        eOff = offsetUnderColumn(*this, getParagraph(endPara), x, endLine, scale);
        if (endPara < startPara) {
            if (getParagraph(endPara)->getLength() <= eOff && sOff == 0) {
                startPara = endPara;
                sOff = eOff;
            } else {
                eOff = takeInLeadingItem(*getParagraph(endPara), eOff);
                std::swap(startPara, endPara);
                std::swap(sOff, eOff);
                anchor = AnchorLeft;
            }
        } else if (endPara == startPara && (endLine < startLine || (endLine == startLine && eOff < sOff))) {
            std::swap(sOff, eOff);
            anchor = AnchorLeft;
        }
    }
    start.set(startPara, std::max(sOff, 0));
    end.set(endPara, eOff);
    return addToSelectionCheck(startPara, sOff, endPara, eOff, column);
}

bool FTDocument::addToSelectionByLineAnchorNone(int32_t count, FTInsertionOffset& start, FTInsertionOffset& end)
{
    const FTInsertionOffset caret = getInsertionOffset();
    int32_t x = static_cast<int32_t>(getInsertionPoint()->getCaretOffset(false));
    const double scale = requireParentControl().getDisplayScale();
    int32_t sOff = caret.offset;
    int32_t eOff = caret.offset;
    int32_t startPara = 0, startLine = 0, endPara = 0, endLine = 0;
    findSelectionLines(startPara, startLine, endPara, endLine);
    if (count > 0) {
        endLine += count;
        addToSelectionByLineRangeCheck(endPara, endLine);
        const std::shared_ptr<FTParagraph> p = getParagraph(endPara);
        eOff = offsetUnderColumn(*this, p, x, endLine, scale);
        if (endLine != p->getLineCount())
            eOff = takeInLeadingItem(*p, eOff);
        anchor = AnchorRight;
    } else {
        bool atLineStart = false;
        if (startLine == 0 && caret.isBetweenLines(atLineStart) && !atLineStart) {
            // From the end of a paragraph's first line the start goes to the
            // paragraph's beginning, not into the one above, also where the
            // caret stands past a space hanging over the line's edge.
            sOff = 0;
        } else {
            const int32_t own = offsetUnderColumn(*this, getParagraph(startPara), x, startLine, scale);
            if (own >= caret.offset) {
                startLine += count;
                addToSelectionByLineRangeCheck(startPara, startLine);
            }
            sOff = offsetUnderColumn(*this, getParagraph(startPara), x, startLine, scale);
        }
        anchor = AnchorLeft;
    }
    if (startPara == endPara && sOff == eOff) {
        anchor = AnchorNone;
        return false;
    }
    start.set(startPara, std::max(sOff, 0));
    end.set(endPara, eOff);
    return true;
}
