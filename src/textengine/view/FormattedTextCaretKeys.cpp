// Text view: the caret and selection keys (arrows alone and with Shift and
// Option, Home, End, the page keys) and the view's caret placement.

#include "textengine/view/FormattedText.h"

#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FTScrollbar.h"
#include "textengine/view/FTWordStops.h"

#include <QKeyEvent>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

int32_t rememberedColumn(FTDocument& doc)
{
    const auto caret = doc.getInsertionPoint();
    return caret ? static_cast<int32_t>(std::floor(caret->getCaretOffset(false))) : 0;
}

bool atSamePlace(const FTInsertionOffset& a, const FTInsertionOffset& b)
{
    return a.paragraph == b.paragraph && a.offset == b.offset;
}

// The selection's start and end, first to last.
std::pair<FTInsertionOffset, FTInsertionOffset> selectionEnds(FTDocument& doc)
{
    FTInsertionOffset start = FTInsertionOffset::unset(doc.getInsertionOffset().getDoc());
    FTInsertionOffset end = start;
    doc.getSelectionRange(start, end);
    return {start, end};
}

// The end of the selection that Shift moves (the caret's end): the start with
// the anchor on the left, the end with it on the right; a selection made
// otherwise (the mouse, Select All) moves the end the caret stands on, else
// its end. Without a selection, the caret.
FTInsertionOffset movingEnd(FTDocument& doc)
{
    const FTInsertionOffset caret = doc.getInsertionOffset();
    if (!doc.isSelected())
        return caret;
    const auto [start, end] = selectionEnds(doc);
    switch (doc.getAnchor()) {
    case FTDocument::AnchorLeft:
        return start;
    case FTDocument::AnchorRight:
        return end;
    default:
        return atSamePlace(caret, start) ? start : end;
    }
}

// The end of the selection that stays when Ctrl+Shift+Home (towards the
// text's start) or Ctrl+Shift+End (towards its end) grows it: the end away
// from where it grows, whichever end the caret stands on, so that no part of
// the selection is given up. Without a selection, the caret.
FTInsertionOffset farEnd(FTDocument& doc, bool towardsEnd)
{
    if (!doc.isSelected())
        return doc.getInsertionOffset();
    const auto [start, end] = selectionEnds(doc);
    return towardsEnd ? start : end;
}

// Where a word key takes the caret: the boundary the document's divider scan
// answers, or, where the word it crossed holds several of Unicode's words
// (Chinese, Japanese, Thai), the next of those; on a cluster boundary.
FTInsertionOffset wordKeyTarget(FTDocument& doc, bool forward, bool skipTrailing)
{
    const FTInsertionOffset caret = doc.getInsertionOffset();
    FTInsertionOffset w = doc.findWordBoundaryAtInsertion(forward, false);
    const std::shared_ptr<FTParagraph> paragraph = doc.getParagraph(w.paragraph);
    if (!paragraph)
        return skipTrailing ? doc.findWordBoundaryAtInsertion(forward, true) : w;
    const Text text = paragraph->getText(true);
    if (static_cast<int32_t>(text.size()) != paragraph->getLength())
        return skipTrailing ? doc.findWordBoundaryAtInsertion(forward, true) : w;
    int32_t from = caret.offset;
    if (caret.paragraph != w.paragraph)
        from = caret.paragraph < w.paragraph ? -1 : paragraph->getLength() + 1;
    const int32_t stop = FTWordStops::stop(text, from, w.offset, forward);
    if (stop != w.offset) {
        w.offset = stop;
        w.bias = stop == 0;
        return w;
    }
    if (!skipTrailing)
        return w;
    w = doc.findWordBoundaryAtInsertion(forward, true);
    if (const std::shared_ptr<FTParagraph> landed = doc.getParagraph(w.paragraph)) {
        const Text there = landed->getText(true);
        if (static_cast<int32_t>(there.size()) == landed->getLength())
            w.offset = FTWordStops::onCluster(there, w.offset, forward);
    }
    return w;
}

// The caret's place after Left (moveRight false) or Right moved it on the
// screen, where its line is shown in another order than its text's (a
// paragraph that reads right to left, or right-to-left text in a line): the
// next of the line's caret places, from left to right as they are drawn, in
// the arrow's direction; past the line's edge, the next line's start in the
// paragraph's reading order (Right in a right-to-left paragraph goes back
// in the text), or the neighbouring paragraph's near end. Nothing for a
// line shown in its text's order: there the caret steps through the text.
std::optional<FTInsertionOffset> shownStep(FTDocument& doc, const FTInsertionOffset& from, bool moveRight,
                                           double scale)
{
    const std::shared_ptr<FTParagraph> paragraph = doc.getParagraph(from.paragraph);
    if (!paragraph || paragraph->getLineCount() <= 0)
        return std::nullopt;
    int32_t offsetInLine = 0;
    const int32_t index = paragraph->getInsertionLine(from.offset, from.bias, offsetInLine);
    const std::shared_ptr<FTLine> line = paragraph->getLine(index);
    if (!line || !line->isReordered())
        return std::nullopt;
    const bool rightToLeft = paragraph->isRightToLeft();
    const bool lastLine = index == paragraph->getLineCount() - 1;
    const int32_t start = index == 0 ? 0 : paragraph->getLineLength(0, index - 1);
    const int32_t end = lastLine ? paragraph->getLength() : paragraph->getLineLength(0, index);

    // The line's places: its cluster boundaries (its end only on the last
    // line; elsewhere the end starts the next line) and the caret's own.
    struct Place {
        int32_t offset;
        int64_t x;
    };
    std::vector<Place> places;
    bool caretSeen = false;
    for (int32_t o = start; o < end || (o == end && lastLine);) {
        caretSeen = caretSeen || o == from.offset;
        places.push_back({o, 0});
        const int32_t next = paragraph->nextCaretOffset(o);
        if (next <= o)
            break;
        o = next;
    }
    if (!caretSeen)
        places.push_back({from.offset, 0});
    // Where each is drawn, in 1/64 pixels; places drawn at one x stand in
    // the paragraph's reading order, so that Right comes to the first of
    // them and Left to the last.
    for (Place& place : places)
        place.x = std::llround(line->getCaretX(place.offset - start, scale) * 64.0);
    std::sort(places.begin(), places.end(), [rightToLeft](const Place& a, const Place& b) {
        if (a.x != b.x)
            return a.x < b.x;
        return rightToLeft ? a.offset > b.offset : a.offset < b.offset;
    });
    // The next place drawn elsewhere: places drawn where the caret is are
    // passed over, so that every key moves it.
    const auto at = std::find_if(places.begin(), places.end(), [&](const Place& p) { return p.offset == from.offset; });
    const auto i = at - places.begin();
    const auto n = static_cast<std::ptrdiff_t>(places.size());
    auto j = moveRight ? i + 1 : i - 1;
    while (j >= 0 && j < n && places[static_cast<size_t>(j)].x == at->x)
        j += moveRight ? 1 : -1;
    FTInsertionOffset to = from;
    if (j >= 0 && j < n) {
        to.offset = places[static_cast<size_t>(j)].offset;
        to.bias = to.offset == 0 || (to.offset == start && index > 0);
        return to;
    }
    // Past the line's edge.
    if (moveRight != rightToLeft) {
        if (!lastLine) {
            to.offset = end;
            to.bias = true;
        } else if (from.paragraph + 1 < doc.getParagraphCount()) {
            to = FTInsertionOffset(from.getDoc(), from.paragraph + 1, 0, true);
        }
        return to;
    }
    if (index > 0) {
        to.offset = paragraph->previousCaretOffset(start);
        to.bias = to.offset == 0;
    } else if (from.paragraph > 0) {
        const std::shared_ptr<FTParagraph> previous = doc.getParagraph(from.paragraph - 1);
        const int32_t length = previous ? previous->getLength() : 0;
        to = FTInsertionOffset(from.getDoc(), from.paragraph - 1, length, length == 0);
    }
    return to;
}

// Whether the paragraph of a place reads right to left.
bool readsRightToLeft(FTDocument& doc, const FTInsertionOffset& place)
{
    const std::shared_ptr<FTParagraph> paragraph = doc.getParagraph(place.paragraph);
    return paragraph && paragraph->isRightToLeft();
}

// The end of the selection (start, end) that Left (toRight false) or Right
// collapses it to: the one drawn further left (right) on the screen where
// both stand on one line shown in another order than its text's (with
// letters inside the Hebrew of "Read שלום עולם here." selected, Left goes
// to their end in the text, drawn at their left); else the first in the
// paragraph's reading order for Left (the start, or the end where the
// paragraph reads right to left) and the last for Right.
FTInsertionOffset collapsedEnd(FTDocument& doc, const FTInsertionOffset& start, const FTInsertionOffset& end,
                               bool toRight, double scale)
{
    const bool rightToLeft = readsRightToLeft(doc, toRight ? start : end);
    const FTInsertionOffset& byReading = toRight != rightToLeft ? end : start;
    const std::shared_ptr<FTParagraph> paragraph = doc.getParagraph(start.paragraph);
    if (!paragraph || start.paragraph != end.paragraph || paragraph->getLineCount() <= 0)
        return byReading;
    int32_t inLine = 0;
    const int32_t index = paragraph->getInsertionLine(start.offset, start.bias, inLine);
    if (paragraph->getInsertionLine(end.offset, end.bias, inLine) != index)
        return byReading;
    const std::shared_ptr<FTLine> line = paragraph->getLine(index);
    if (!line || !line->isReordered())
        return byReading;
    const int32_t lineStart = index == 0 ? 0 : paragraph->getLineLength(0, index - 1);
    const double startX = line->getCaretX(start.offset - lineStart, scale);
    const double endX = line->getCaretX(end.offset - lineStart, scale);
    if (std::abs(startX - endX) < 0.5)
        return byReading;
    return (startX < endX) != toRight ? start : end;
}

// Shift+Left or Shift+Right where the moving end of the selection (the caret
// without one) stands on a line shown in another order than its text's: the
// end moves as the caret would, on the screen, and the other end stays. False
// where the end's line is shown in its text's order.
bool extendShown(FTDocument& doc, bool moveRight, double scale)
{
    const FTInsertionOffset moving = movingEnd(doc);
    const std::optional<FTInsertionOffset> to = shownStep(doc, moving, moveRight, scale);
    if (!to)
        return false;
    FTInsertionOffset fixed = doc.getInsertionOffset();
    if (doc.isSelected()) {
        const auto [start, end] = selectionEnds(doc);
        fixed = atSamePlace(moving, start) ? end : start;
    }
    FTInsertionOffset target = *to;
    doc.setInsertionPoint(&target, true);
    if (atSamePlace(target, fixed)) {
        doc.deselectAll();
    } else {
        FTInsertionOffset other = fixed;
        doc.selectSegment(other, target);
    }
    doc.setAnchor();
    return true;
}

} // namespace

// --- caret placement -----------------------------------------------------------------

void FormattedText::setInsertionPoint(const FTInsertionOffset* position, bool newX)
{
    if (m_doc && position)
        m_doc->setInsertionPoint(position, newX);
}

void FormattedText::setInsertionPoint(const std::shared_ptr<FTParagraph>& paragraph, int32_t offset, bool newX)
{
    if (m_doc)
        m_doc->setInsertionPoint(paragraph, offset, newX);
}

void FormattedText::setInsertionPoint(int32_t paragraph, int32_t offset, bool newX)
{
    if (m_doc)
        m_doc->setInsertionPoint(paragraph, offset, newX);
}

// --- arrows ----------------------------------------------------------------------------

bool FormattedText::handleArrowKeys()
{
    switch (keyContext.key) {
    case Qt::Key_Left:
        handleLeftArrowKey();
        return true;
    case Qt::Key_Right:
        handleRightArrowKey();
        return true;
    case Qt::Key_Down:
        handleDownArrowKey();
        return true;
    case Qt::Key_Up:
        handleUpArrowKey();
        return true;
    default:
        return false;
    }
}

namespace {

// What every arrow handler does after its move: without Shift the anchor
// follows the caret and the typing run ends there; then the caret is shown
// and the typing style goes.
void afterArrow(FormattedText& view, FTDocument& doc, bool shift)
{
    if (!shift) {
        doc.setAnchor();
        if (FTCUndoManager* undo = view.getUndoManager())
            undo->startNewInsertion(doc.getInsertionOffset());
    }
    view.scrollToCaret();
    view.setStyleBinding(nullptr);
}

} // namespace

void FormattedText::handleLeftArrowKey()
{
    if (!m_doc)
        return;
    const bool shift = keyContext.shift;
    const bool option = isOptionKeyPressed();
    // By words the keys go as the arrow points too: in a paragraph that
    // reads right to left Ctrl+Left goes on to the next word.
    const bool rightToLeft = readsRightToLeft(*m_doc, m_doc->getInsertionOffset());
    if (shift && option) {
        if (rightToLeft)
            handleShiftOptionRightArrowKey();
        else
            handleShiftOptionLeftArrowKey();
    } else if (shift) {
        if (!extendShown(*m_doc, false, getDisplayScale()))
            m_doc->addToSelection(-1);
    } else if (m_doc->isSelected()) {
        FTInsertionOffset start = FTInsertionOffset::unset(m_doc);
        FTInsertionOffset end = FTInsertionOffset::unset(m_doc);
        m_doc->getSelectionRange(start, end);
        deselectAll();
        // The selection's left end on the screen.
        const FTInsertionOffset left = collapsedEnd(*m_doc, start, end, false, getDisplayScale());
        m_doc->setInsertionPoint(&left, true);
    } else if (option) {
        const FTInsertionOffset w = wordKeyTarget(*m_doc, rightToLeft, false);
        m_doc->setInsertionPoint(&w, true);
    } else if (const auto to = shownStep(*m_doc, m_doc->getInsertionOffset(), false, getDisplayScale())) {
        m_doc->setInsertionPoint(&*to, true);
    } else {
        m_doc->moveInsertionPoint(-1, true);
    }
    afterArrow(*this, *m_doc, shift);
}

void FormattedText::handleRightArrowKey()
{
    if (!m_doc)
        return;
    const bool shift = keyContext.shift;
    const bool option = isOptionKeyPressed();
    const bool rightToLeft = readsRightToLeft(*m_doc, m_doc->getInsertionOffset());
    if (shift && option) {
        if (rightToLeft)
            handleShiftOptionLeftArrowKey();
        else
            handleShiftOptionRightArrowKey();
    } else if (shift) {
        if (!extendShown(*m_doc, true, getDisplayScale()))
            m_doc->addToSelection(1);
    } else if (m_doc->isSelected()) {
        FTInsertionOffset start = FTInsertionOffset::unset(m_doc);
        FTInsertionOffset end = FTInsertionOffset::unset(m_doc);
        m_doc->getSelectionRange(start, end);
        deselectAll();
        // The selection's right end on the screen.
        const FTInsertionOffset right = collapsedEnd(*m_doc, start, end, true, getDisplayScale());
        m_doc->setInsertionPoint(&right, true);
    } else if (option) {
        const FTInsertionOffset w = wordKeyTarget(*m_doc, !rightToLeft, false);
        m_doc->setInsertionPoint(&w, true);
    } else if (const auto to = shownStep(*m_doc, m_doc->getInsertionOffset(), true, getDisplayScale())) {
        m_doc->setInsertionPoint(&*to, true);
    } else {
        m_doc->moveInsertionPoint(1, true);
    }
    afterArrow(*this, *m_doc, shift);
}

void FormattedText::handleUpArrowKey()
{
    if (!m_doc)
        return;
    const bool shift = keyContext.shift;
    const bool option = isOptionKeyPressed();
    if (shift && option) {
        handleShiftOptionUpArrowKey();
    } else if (shift) {
        m_doc->addToSelectionByLine(-1);
    } else {
        if (m_doc->isSelected()) {
            FTInsertionOffset start = FTInsertionOffset::unset(m_doc);
            FTInsertionOffset end = FTInsertionOffset::unset(m_doc);
            m_doc->getSelectionRange(start, end);
            deselectAll();
            const FTInsertionOffset before = start.operator_subtract(1).value_or(start);
            m_doc->setInsertionPoint(&before, true);
        }
        if (option) {
            const FTInsertionOffset c = m_doc->getInsertionOffset();
            int32_t p = c.paragraph;
            if (c.offset == 0 && p > 0)
                --p;
            m_doc->setInsertionPoint(p, 0, true);
        } else {
            m_doc->moveInsertionPointByLine(-1, rememberedColumn(*m_doc), getDisplayScale());
        }
    }
    afterArrow(*this, *m_doc, shift);
}

void FormattedText::handleDownArrowKey()
{
    if (!m_doc)
        return;
    const bool shift = keyContext.shift;
    const bool option = isOptionKeyPressed();
    if (shift && option) {
        handleShiftOptionDownArrowKey();
    } else if (shift) {
        m_doc->addToSelectionByLine(1);
    } else {
        if (m_doc->isSelected()) {
            FTInsertionOffset start = FTInsertionOffset::unset(m_doc);
            FTInsertionOffset end = FTInsertionOffset::unset(m_doc);
            m_doc->getSelectionRange(start, end);
            deselectAll();
            m_doc->setInsertionPoint(&end, true);
        }
        if (option) {
            const FTInsertionOffset c = m_doc->getInsertionOffset();
            int32_t p = c.paragraph;
            const auto paragraph = m_doc->getParagraph(p);
            if (paragraph && c.offset >= paragraph->getLength() && p + 1 < m_doc->getParagraphCount())
                ++p;
            const auto target = m_doc->getParagraph(p);
            m_doc->setInsertionPoint(p, target ? target->getLength() : 0, true);
        } else {
            m_doc->moveInsertionPointByLine(1, rememberedColumn(*m_doc), getDisplayScale());
        }
    }
    afterArrow(*this, *m_doc, shift);
}

// --- Shift and Option: by words and paragraphs -----------------------------------------

namespace {

// The selection (start, end) after the caret moved from c to w: the end the
// caret stood on follows it.
void extendTo(FTDocument& doc, const FTInsertionOffset& c, FTInsertionOffset w)
{
    if (doc.isSelected()) {
        FTInsertionOffset s = FTInsertionOffset::unset(doc.getInsertionOffset().getDoc());
        FTInsertionOffset e = s;
        doc.getSelectionRange(s, e);
        if (atSamePlace(c, s))
            doc.selectSegment(w, e);
        else
            doc.selectSegment(s, w);
    } else {
        FTInsertionOffset from = c;
        doc.selectSegment(from, w);
    }
}

} // namespace

void FormattedText::handleShiftOptionLeftArrowKey()
{
    if (!m_doc)
        return;
    const FTInsertionOffset c = m_doc->getInsertionOffset();
    FTInsertionOffset w = wordKeyTarget(*m_doc, false, false);
    if (m_doc->isSelected()) {
        FTInsertionOffset s = FTInsertionOffset::unset(m_doc);
        FTInsertionOffset e = s;
        m_doc->getSelectionRange(s, e);
        w = wordKeyTarget(*m_doc, false, atSamePlace(c, e));
        if (w.operator_compare(&s) < 0)
            w = wordKeyTarget(*m_doc, false, false);
    }
    m_doc->setInsertionPoint(&w, true);
    extendTo(*m_doc, c, w);
    m_doc->setAnchor();
}

void FormattedText::handleShiftOptionRightArrowKey()
{
    if (!m_doc)
        return;
    const FTInsertionOffset c = m_doc->getInsertionOffset();
    FTInsertionOffset w = wordKeyTarget(*m_doc, true, false);
    if (m_doc->isSelected()) {
        FTInsertionOffset s = FTInsertionOffset::unset(m_doc);
        FTInsertionOffset e = s;
        m_doc->getSelectionRange(s, e);
        w = wordKeyTarget(*m_doc, true, atSamePlace(c, s));
        if (w.operator_compare(&e) > 0)
            w = wordKeyTarget(*m_doc, true, false);
    }
    m_doc->setInsertionPoint(&w, true);
    extendTo(*m_doc, c, w);
    m_doc->setAnchor();
}

void FormattedText::handleShiftOptionUpArrowKey()
{
    if (!m_doc)
        return;
    const FTInsertionOffset c = m_doc->getInsertionOffset();
    FTInsertionOffset w = c;
    if (w.offset == 0 && w.paragraph > 0)
        --w.paragraph;
    w.offset = 0;
    m_doc->setInsertionPoint(&w, true);
    extendTo(*m_doc, c, w);
    m_doc->setAnchor();
}

void FormattedText::handleShiftOptionDownArrowKey()
{
    if (!m_doc)
        return;
    const FTInsertionOffset c = m_doc->getInsertionOffset();
    FTInsertionOffset w = c;
    const auto paragraph = m_doc->getParagraph(w.paragraph);
    if (paragraph && w.offset >= paragraph->getLength() && w.paragraph + 1 < m_doc->getParagraphCount())
        ++w.paragraph;
    const auto target = m_doc->getParagraph(w.paragraph);
    w.offset = target ? target->getLength() : 0;
    m_doc->setInsertionPoint(&w, true);
    extendTo(*m_doc, c, w);
    m_doc->setAnchor();
}

// --- Home, End and the page keys ---------------------------------------------------------

void FormattedText::handleHomeKey()
{
    if (!m_doc || isOptionKeyPressed())
        return;
    if (keyContext.shift) {
        // The selection grows to the text's start (what was selected stays
        // selected) and the caret goes there.
        FTInsertionOffset start(m_doc, 0, 0, false);
        FTInsertionOffset kept = farEnd(*m_doc, false);
        m_doc->selectSegment(start, kept);
        m_doc->setInsertionPoint(&start, true);
        m_doc->setAnchor();
        update(true, true);
        m_doc->moveToPage(0);
        return;
    }
    // Ctrl+Home: the selection goes and the caret moves to the top.
    deselectAll();
    m_doc->moveInsertionPointToBeginning(true);
    m_doc->setAnchor();
    if (undo)
        undo->startNewInsertion(m_doc->getInsertionOffset());
    setStyleBinding(nullptr);
    m_doc->moveToPage(0);
}

void FormattedText::handleEndKey()
{
    if (!m_doc || isOptionKeyPressed())
        return;
    if (keyContext.shift) {
        // The selection grows to the text's end (what was selected stays
        // selected) and the caret goes there.
        const int32_t last = m_doc->getParagraphCount() - 1;
        const auto paragraph = m_doc->getParagraph(last);
        FTInsertionOffset kept = farEnd(*m_doc, true);
        FTInsertionOffset end(m_doc, std::max(0, last), paragraph ? paragraph->getLength() : 0, false);
        m_doc->selectSegment(kept, end);
        m_doc->setInsertionPoint(&end, true);
        m_doc->setAnchor();
        update(true, true);
        m_doc->moveToPage(m_doc->getNumberOfPages());
        return;
    }
    m_doc->moveToPage(m_doc->getNumberOfPages());
}

void FormattedText::handleLineBoundaryKey(bool end)
{
    if (!m_doc)
        return;
    // The line is the one of the selection's moving end (the caret's end),
    // whichever way the selection was made.
    const bool selected = m_doc->isSelected();
    const FTInsertionOffset c = movingEnd(*m_doc);
    const bool shift = keyContext.shift;
    if (!shift)
        deselectAll();
    if (selected)
        m_doc->setInsertionPoint(&c, true);
    if (end)
        m_doc->moveInsertionPointToLineEnd(true);
    else
        m_doc->moveInsertionPointToLineStart(true);
    if (shift)
        extendTo(*m_doc, c, m_doc->getInsertionOffset());
    afterArrow(*this, *m_doc, shift);
    if (shift)
        m_doc->setAnchor();
}

void FormattedText::handleDocumentEndKey()
{
    if (!m_doc)
        return;
    deselectAll();
    m_doc->moveInsertionPointToEnd(true);
    afterArrow(*this, *m_doc, false);
}

bool FormattedText::handlePageKeys(bool restore)
{
    switch (keyContext.key) {
    case Qt::Key_Home:
        setInhibitUpdates(restore);
        handleHomeKey();
        return true;
    case Qt::Key_End:
        setInhibitUpdates(restore);
        handleEndKey();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int direction = keyContext.key == Qt::Key_PageDown ? 1 : -1;
        if (keyContext.command)
            scrollPage(direction, restore);
        else
            pageKey(direction, restore);
        return true;
    }
    default:
        return false;
    }
}

void FormattedText::HandlePageDown(bool restore) { pageKey(1, restore); }

void FormattedText::HandlePageUp(bool restore) { pageKey(-1, restore); }

void FormattedText::scrollPage(int direction, bool restore)
{
    setInhibitUpdates(restore);
    FTScrollbar* bar = getVScrollbar();
    if (!bar)
        return;
    const int64_t v = int64_t(bar->value()) + int64_t(direction) * getDisplayHeight();
    scrollToCaretFlag = false;
    vScrollTo(static_cast<int32_t>(std::clamp<int64_t>(v, 0, bar->maximum())));
}

std::optional<double> FormattedText::caretLineTop()
{
    const std::shared_ptr<FTInsertionPoint> caret = m_doc ? m_doc->getInsertionPoint() : nullptr;
    const std::shared_ptr<FTParagraphProxy> slice = caret ? caret->getCurrentProxyParagraph() : nullptr;
    if (!slice)
        return std::nullopt;
    // Counted as scrollToCaret counts the caret's line.
    const double above = slice->findLineHeightToOffset(caret->getOffset().offset, true, m_scale);
    const double pageTop = isPageViewMode() ? m_doc->getStartOfPageDistance(slice->getAbsolutePage()) : 0.0;
    return pageTop + slice->getYPosition() + above;
}

double FormattedText::moveCaretByPage(int direction)
{
    const int32_t column = rememberedColumn(*m_doc);
    const double scale = getDisplayScale();
    const double page = std::max(1, getDisplayHeight());
    const std::optional<double> from = caretLineTop();
    double moved = 0;
    // Each step moves one line on or stops; the text's end stops the walk.
    for (int64_t steps = 0;; ++steps) {
        const FTInsertionOffset before = m_doc->getInsertionOffset();
        m_doc->moveInsertionPointByLine(direction, column, scale);
        const FTInsertionOffset after = m_doc->getInsertionOffset();
        if (atSamePlace(before, after) && before.bias == after.bias)
            break;
        const std::optional<double> top = caretLineTop();
        if (!from || !top)
            break;  // nothing laid out to measure: one line
        const double distance = std::abs(*top - *from);
        if (distance > page && steps > 0) {
            // One line too far: back to the last one within the page.
            m_doc->moveInsertionPointByLine(-direction, column, scale);
            break;
        }
        moved = distance;
        if (distance >= page)
            break;
    }
    return moved;
}

void FormattedText::pageKey(int direction, bool restore)
{
    if (!m_doc) {
        setInhibitUpdates(restore);
        return;
    }
    const bool extend = keyContext.shift;
    const bool selected = m_doc->isSelected();
    FTInsertionOffset start = FTInsertionOffset::unset(m_doc);
    FTInsertionOffset end = FTInsertionOffset::unset(m_doc);
    if (selected)
        m_doc->getSelectionRange(start, end);
    const FTInsertionOffset caret = m_doc->getInsertionOffset();
    // Where the caret leaves from, and (with Shift) the end that stays.
    FTInsertionOffset leaving = caret;
    FTInsertionOffset fixed = caret;
    if (extend) {
        leaving = movingEnd(*m_doc);
        if (selected)
            fixed = atSamePlace(leaving, start) ? end : start;
    } else if (selected) {
        leaving = direction > 0 ? end : start;
    }
    if (selected)
        m_doc->deselectAll();
    if (!atSamePlace(leaving, caret))
        m_doc->setInsertionPoint(&leaving, true);

    const double moved = moveCaretByPage(direction);

    FTInsertionOffset reached = m_doc->getInsertionOffset();
    if (extend && !atSamePlace(reached, fixed)) {
        FTInsertionOffset a = fixed.clone();
        FTInsertionOffset b = reached.clone();
        m_doc->selectSegment(a, b);
        m_doc->setInsertionPoint(&reached, false);
    }
    m_doc->setAnchor();
    if (!extend && undo)
        undo->startNewInsertion(reached);
    setStyleBinding(nullptr);

    // The view follows by as much, so the caret keeps its place on screen
    // (the bar stops at its ends), then shows the caret wherever it went.
    setInhibitUpdates(restore);
    if (FTScrollbar* bar = getVScrollbar()) {
        const double v = bar->value() + direction * moved;
        vScrollTo(static_cast<int32_t>(std::clamp(v, 0.0, double(bar->maximum()))));
    }
    scrollToCaret();
    callSelectionChangedEvent();
    update();
}
