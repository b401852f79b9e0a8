// Text view: the mouse's press, drag and release, the counting of clicks into
// single, double and triple clicks, word and paragraph selection, presses on
// pictures, custom objects and links, and the drag and Shift selection.
//
// Clicks are counted in ticks (1/60 s) of the view's clock (tickClock). A
// press inside the selection keeps it, however old the selection is; a drag
// that begins more than 14 ticks after the last press that found nothing
// selected drags the selection (or the picture in resize mode) instead of
// selecting.

#include "textengine/view/FormattedText.h"

#include "platform/text/TextBoundaries.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTCustom.h"
#include "textengine/items/FTPicture.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FTWordStops.h"

#include <algorithm>

namespace {

// How long after the press that made a selection a drag moves it, in ticks.
constexpr int64_t DragStartTicks = 14;

bool sameMousePlace(const FTInsertionOffset& a, const FTInsertionOffset& b) { return a.operator_compare(&b) == 0; }

// Equal places with the same side of a soft wrap.
bool identicalPlace(const FTInsertionOffset& a, const FTInsertionOffset& b) { return sameMousePlace(a, b) && a.bias == b.bias; }

bool placeBefore(const FTInsertionOffset& a, const FTInsertionOffset& b)
{
    return a.isSet() && b.isSet() && a.operator_compare(&b) < 0;
}

// Whether the character at a 1-based index of the text divides words (a
// full stop inside a number does not); nothing outside the text does.
bool dividesWordsAt(const Text& text, int32_t index) { return FTUtilities::isWordDividerAt(text, index - 1); }

// Characters s..e (1-based) between dividers, narrowed to the word that
// Unicode's word segmentation finds at character c + 1 (the one behind caret
// offset c): text in scripts written without spaces (Chinese, Japanese,
// Thai) holds many words there.
void narrowToWordSegment(const Text& text, int32_t c, int32_t& s, int32_t& e)
{
    const int32_t size = static_cast<int32_t>(text.size());
    // A word that reaches the paragraph's end stands at e = size + 1, past
    // the paragraph's mark.
    const int32_t last = std::min(e, size);
    if (s < 1 || last < s)
        return;
    const std::u32string_view span = std::u32string_view(text).substr(static_cast<size_t>(s - 1),
                                                                       static_cast<size_t>(last - s + 1));
    if (TextBoundaries::isSimple(span))
        return;
    // Unicode's words over the whole paragraph: the script of the text
    // before the span may decide them.
    const std::vector<int32_t> bounds = TextBoundaries::wordBoundaries(text);
    // The character behind the caret, or the last one at the span's end.
    const int32_t at = std::clamp(c, s - 1, last - 1);
    const auto after = std::upper_bound(bounds.begin(), bounds.end(), at);
    if (after == bounds.begin() || after == bounds.end())
        return;
    // The word's ends between clusters: the span's own ends, set by the
    // dividers, may stand between a full stop and the marks after it.
    const int32_t first = TextBoundaries::clusterStartAtOrBefore(text, std::max(*(after - 1), s - 1));
    int32_t end = std::min(*after, last);
    if (TextBoundaries::clusterStartAtOrBefore(text, end) != end)
        end = TextBoundaries::nextClusterBoundary(text, end);
    if (end < last)
        e = end;
    s = first + 1;
}

// A selection end dragged by words to caret offset c: 'divided' where the
// dividers put it; inside text that Unicode's word segmentation cuts into
// several words (Chinese, Japanese, Thai), the end (rightwards) or the start
// (leftwards) of the word of character c, the one before the caret.
int32_t wordSegmentEnd(const Text& text, int32_t c, int32_t divided, bool right)
{
    const int32_t from = std::max(FTUtilities::findEndOfWord(text, c, false) - 1, 0);
    const int32_t to = FTUtilities::findEndOfWord(text, c, true);
    if (c < from || c > to || to - from < 2 || to > static_cast<int32_t>(text.size()))
        return divided;
    const std::u32string_view span =
        std::u32string_view(text).substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    if (TextBoundaries::isSimple(span))
        return divided;
    // Unicode's words over the whole paragraph, as for a double-click; the
    // end between clusters.
    const std::vector<int32_t> bounds = TextBoundaries::wordBoundaries(text);
    int32_t stop = divided;
    if (right) {
        const auto end = std::lower_bound(bounds.begin(), bounds.end(), c);
        if (end != bounds.end())
            stop = std::min(*end, to);
    } else {
        // Leftwards, as rightwards, the word of the character before c.
        const auto after = std::upper_bound(bounds.begin(), bounds.end(), c - 1);
        if (after != bounds.begin())
            stop = std::max(*(after - 1), from);
    }
    return FTWordStops::onCluster(text, stop, right);
}

// What the view's deselectAll does: the selection goes, the caret stays.
void dropSelection(FormattedText& view, FTDocument& doc)
{
    if (!doc.isSelected())
        return;
    doc.deselectAll();
    view.update(true, true);
}

bool isBlankWord(std::u32string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char32_t c) { return c == U' ' || (c >= 9 && c <= 13); });
}

} // namespace

// --- press ------------------------------------------------------------------------

bool FormattedText::mousePress(int32_t x, int32_t y)
{
    targetCustomObject.reset();
    if (raiseMouseDown(x, y))
        return false;
    if (!m_doc)
        return false;
    inMouseDownEvent = true;
    if (!m_doc->isSelected())
        absoluteMouseDownTime = tickClock();
    setFocus(Qt::MouseFocusReason);
    inMouseDrag = false;
    inDragAndDrop = false;
    currentResizePicture = m_doc->getResizePicture();
    targetResizePicture.reset();
    if (isContextualClick()) {
        // As editors on this desktop do: a right-click outside the selection
        // first puts the caret at the pointer, so the menu is about what was
        // clicked; inside the selection the selection stays.
        if (const std::optional<FTInsertionOffset> at = m_doc->findInsertionOffset(x, y)) {
            bool inside = false;
            if (m_doc->isSelected()) {
                FTInsertionOffset start = FTInsertionOffset::unset(m_doc);
                FTInsertionOffset end = FTInsertionOffset::unset(m_doc);
                m_doc->getSelectionRange(start, end);
                inside = at->operator_compare(&start) >= 0 && at->operator_compare(&end) <= 0;
            }
            if (!inside && !m_doc->isInResizeMode()) {
                deselectAll();
                m_doc->setInsertionPoint(&*at, true);
                m_doc->setAnchor();
                if (undo)
                    undo->startNewInsertion(m_doc->getInsertionOffset());
                setStyleBinding(nullptr);
                callSelectionChangedEvent();
                update(false, true);
            }
        }
        return false;
    }

    imageResizeWidthOld = imageResizeHeightOld = imageResizeWidthNew = imageResizeHeightNew = -1;
    imageResizeOffset.reset();
    anchorLeft->clear();
    anchorRight->clear();
    anchorType = 0;

    if (handlePictureResize(x, y))
        handleMouseDown(x, y);
    handleClickCount(x, y);
    handleClicks(x, y);

    std::shared_ptr<FTParagraph> paragraph;
    std::shared_ptr<FTPicture> picture;
    const bool hit = m_doc->isPointInPicture(x, y, yDisplayPosition, getDisplayPicture().height(), paragraph, picture)
                     && picture && paragraph;
    const bool resizing = m_doc->isInResizeMode();
    if (hit && (resizing || !m_doc->isSelected()))
        selectPictureUnderPress(picture, paragraph, x, y);
    else if (resizing && !hit)
        m_doc->deselectResizePictures();

    if (targetCustomObject)
        targetCustomObject->callMouseDown(x, y);
    mouseDownX = mouseDragX = x;
    mouseDownY = mouseDragY = y;
    if (undo)
        undo->startNewInsertion(m_doc->getInsertionOffset());
    return true;
}

void FormattedText::selectPictureUnderPress(const std::shared_ptr<FTPicture>& picture,
                                            const std::shared_ptr<FTParagraph>& paragraph, int32_t x, int32_t y)
{
    if (!ReadOnly) {
        targetResizePicture = picture;
        if (picture != m_doc->getResizePicture()) {
            m_doc->deselectResizePictures();
            m_doc->setResizePicture(picture, paragraph, x, y);
        }
    }
    // A custom object takes its presses in a read-only view too.
    if (const auto custom = std::dynamic_pointer_cast<FTCustom>(picture))
        targetCustomObject = custom;
}

void FormattedText::handleMouseDown(int32_t x, int32_t y)
{
    currentInsertionOffset = std::make_unique<FTInsertionOffset>(m_doc->getInsertionOffset());
    if (shiftKey()) {
        mouseShiftDragSelection(x, y);
        return;
    }
    bool bias = false;
    if (!m_doc->findInsertionPoint(x, y, bias))
        return;
    anchorOffset = std::make_unique<FTInsertionOffset>(m_doc->getInsertionOffset());
    lastEndPosition->clear();
    if (!m_doc->isSelected()) {
        if (const auto at = m_doc->findXYOffset(x, y))
            if (const auto run = std::dynamic_pointer_cast<FTStyleRun>(m_doc->getObjectAtOffset(*at)))
                if (!run->hyperLink().empty())
                    raiseHyperlinkClick(run->hyperLink());
        blinkCaret(true);
        return;
    }
    // A press inside the selection keeps it for a drag; released without
    // one, the single click collapses it at the click.
    if (!m_doc->isPositionSelected(*anchorOffset)) {
        m_doc->deselectAll();
        update(true, true);
    }
}

void FormattedText::handleClickCount(int32_t, int32_t)
{
    const int64_t now = tickClock();
    const bool inTime = now - mouseDownStartTime <= getTripleClickTime();
    if (inTime && clickCount >= 1 && clickCount <= 3 && lastClickOffset && anchorOffset
        && sameMousePlace(*anchorOffset, *lastClickOffset)) {
        ++clickCount;
        return;
    }
    lastClickOffset = anchorOffset ? std::make_unique<FTInsertionOffset>(*anchorOffset) : nullptr;
    mouseDownStartTime = now;
    clickCount = 1;
}

void FormattedText::handleClicks(int32_t x, int32_t y)
{
    if (clickCount == 2)
        handleDoubleClick(x, y);
    else if (clickCount == 3)
        handleTripleClick(x, y);
}

void FormattedText::handleDoubleClick(int32_t x, int32_t y)
{
    if (m_doc->isInResizeMode()) {
        // A double click on the picture being resized selects nothing.
        std::shared_ptr<FTPage> page;
        int32_t px = 0;
        int32_t py = 0;
        const auto picture = m_doc->getResizePicture();
        if (findPictureCoordinates(picture, page, px, py)) {
            int32_t pointPage = 0;
            int32_t pointX = 0;
            int32_t pointY = 0;
            convertDisplayToPageCoordinates(x, y, pointPage, pointX, pointY);
            if (page->getAbsolutePage() == pointPage && picture->isPointWithin(pointX - px, pointY - py))
                return;
        }
    }
    selectWordAtCaret(pointBeforeCaret(x, y));
    raiseDoubleClick(x, y);
}

bool FormattedText::pointBeforeCaret(int32_t x, int32_t y)
{
    // The click set the caret at the nearer end of the character under it.
    // Where the clicks give the caret's offset runs from the middle of the
    // character before it to the middle of the one behind it: the point lies
    // in the character before when it is left of that stretch's middle (for
    // two characters of one width, as ideographs are, the caret itself).
    // Asked only where the text is not all simple characters.
    const FTInsertionOffset caret = m_doc->getInsertionOffset();
    const auto paragraph = m_doc->getParagraph(caret.paragraph);
    if (!paragraph || caret.offset <= 0 || caret.offset >= paragraph->getLength())
        return false;
    const Text near = paragraph->getText(caret.offset, caret.offset + 1);
    if (TextBoundaries::isSimple(near))
        return false;
    const auto offsetAt = [&](int32_t px) {
        const auto at = m_doc->findInsertionOffset(px, y);
        return at && at->paragraph == caret.paragraph ? at->offset : -1;
    };
    constexpr int32_t reach = 256;
    int32_t left = x;
    while (left > x - reach && left > 0 && offsetAt(left - 1) == caret.offset)
        --left;
    int32_t right = x;
    while (right < x + reach && offsetAt(right + 1) == caret.offset)
        ++right;
    return 2 * x < left + right;
}

void FormattedText::selectWordFromInsertionPoint()
{
    if (m_doc)
        selectWordAtCaret();
}

void FormattedText::selectWordAtCaret(bool pointBeforeCaret)
{
    const auto caret = m_doc->getInsertionPoint();
    const auto paragraph = caret ? caret->getCurrentParagraph() : nullptr;
    if (!paragraph)
        return;
    const int32_t p = paragraph->getAbsoluteIndex();
    const int32_t c = caret->getOffset().offset;
    const Text text = paragraph->getText(true);
    const int32_t length = paragraph->getLength();

    int32_t s = c;
    while (s > 0) {
        if (dividesWordsAt(text, s)) {
            ++s;
            break;
        }
        --s;
    }
    int32_t e = c + 1;
    while (e <= length + 1) {
        if (dividesWordsAt(text, e)) {
            --e;
            break;
        }
        ++e;
    }
    s = std::max(s, 1);
    e = std::min(e, length + 1);
    if (e < s)
        return;
    narrowToWordSegment(text, pointBeforeCaret ? c - 1 : c, s, e);

    if (s == e && paragraph->isOffsetPicture(s)) {
        m_doc->deselectAll();
        if (optionKey())
            if (const auto picture = std::dynamic_pointer_cast<FTPicture>(paragraph->getItem(paragraph->findItem(s, false))))
                picture->setResizeMode(true);
        m_doc->selectSegment(p, s - 1, p, e);
        anchorLeft->set(p, s - 1);
        anchorRight->set(p, e);
        anchorType = 2;
        update(true, true);
        return;
    }
    const size_t from = static_cast<size_t>(s - 1);
    const std::u32string_view word =
        from < text.size() ? std::u32string_view(text).substr(from, static_cast<size_t>(e - s + 1)) : std::u32string_view();
    if (isBlankWord(word))
        return;
    m_doc->deselectAll();
    m_doc->selectSegment(p, s - 1, p, e);
    anchorLeft = std::make_unique<FTInsertionOffset>(m_doc->newInsertionOffset(p, s - 1));
    anchorRight = std::make_unique<FTInsertionOffset>(m_doc->newInsertionOffset(p, e));
    // newInsertionOffset keeps the offset past the mark that a word at the
    // paragraph's end reaches.
    anchorRight->offset = e;
    anchorType = 2;
    update(true, true);
}

void FormattedText::handleTripleClick(int32_t x, int32_t y)
{
    const auto paragraph = m_doc->getInsertionPoint()->getCurrentParagraph();
    FTInsertionOffset start = m_doc->getInsertionOffset();
    start.offset = 0;
    FTInsertionOffset end = start;
    if (paragraph && paragraph->getLength() > 0)
        end.offset = paragraph->getLength() + 1;
    m_doc->deselectAll();
    m_doc->deselectResizePictures();
    m_doc->selectSegment(start, end);
    anchorLeft = std::make_unique<FTInsertionOffset>(start);
    anchorRight = std::make_unique<FTInsertionOffset>(end);
    anchorType = 3;
    update(true, true);
    raiseTripleClick(x, y);
}

// --- drag -------------------------------------------------------------------------

void FormattedText::mouseDragStep(int32_t x, int32_t y)
{
    if (!m_doc)
        return;
    scrollToMouse(x, y);
    mouseDragX = x;
    mouseDragY = y;
    m_doc->blinkCaret(false);
    raiseMouseDrag(x, y);
    setMousePointer(x, y);

    const bool pressedLongEnough = tickClock() - absoluteMouseDownTime > DragStartTicks;
    if (m_doc->isInResizeMode()) {
        if (m_doc->getResizeHandle() > 0)
            pictureResizeStep(x, y);
        else if (!m_doc->getResizePicture()->callMouseDrag(x, y) && !inMouseDrag && pressedLongEnough
                 && clickCount == 1)
            handlePictureDrag(x, y);
    } else if (!inMouseDrag && m_doc->isSelected() && pressedLongEnough && clickCount == 1) {
        handleContentDrag(x, y, false);
    } else {
        mouseDragSelection(x, y);
    }
    if (m_doc)
        m_doc->blinkCaret(true);
}

// --- release ------------------------------------------------------------------------

void FormattedText::mouseRelease(int32_t x, int32_t y)
{
    if (!m_doc)
        return;
    // The button is up from here: the pointer set below is the one without it.
    inMouseDownEvent = false;
    if (!inDragAndDrop) {
        if (clickCount == 1 && !(targetResizePicture && targetResizePicture == currentResizePicture))
            handleSingleClick(x, y);
        endPictureResize();
        setMousePointer(x, y);
        if (targetCustomObject)
            targetCustomObject->callMouseUp(x, y);
        raiseMouseUp(x, y);
    }
    if (m_doc)
        m_doc->setAnchor();
    inMouseDownEvent = false;
    currentResizePicture.reset();
    targetResizePicture.reset();
    inMouseDrag = false;
    inDragAndDrop = false;
}

bool FormattedText::handleSingleClick(int32_t x, int32_t y)
{
    if (!inMouseDrag) {
        std::shared_ptr<FTParagraph> paragraph;
        std::shared_ptr<FTPicture> picture;
        if (m_doc->isPointInPicture(x, y, yDisplayPosition, getDisplayPicture().height(), paragraph, picture) && picture
            && paragraph && picture != m_doc->getResizePicture()) {
            m_doc->deselectResizePictures();
            m_doc->setResizePicture(picture, paragraph, x, y);
            if (undo)
                undo->startNewInsertion(m_doc->getInsertionOffset());
        }
    }
    if (const auto caret = m_doc->getInsertionPoint())
        caret->setCaretState(false);
    update(true, true);
    raiseSingleClick(x, y);
    if (!m_doc)
        return false;
    if (m_doc->getResizePicture()) {
        dropSelection(*this, *m_doc);
        return true;
    }
    bool bias = false;
    if (!inMouseDrag && m_doc->findInsertionPoint(x, y, bias)) {
        setStyleBinding(nullptr);
        const FTInsertionOffset caret = m_doc->getInsertionOffset();
        if (undo)
            undo->startNewInsertion(caret);
        if (m_doc->isPositionSelected(caret)) {
            dropSelection(*this, *m_doc);
            m_doc->setAnchor();
            return true;
        }
        m_doc->setAnchor();
    }
    if (!m_doc->isSelected()) {
        // The paragraph counts as well as the offset: a click at the same
        // offset of another paragraph moves the caret too.
        const FTInsertionOffset caret = m_doc->getInsertionOffset();
        if (caret.offset != Lastinsertion || caret.paragraph != lastInsertionParagraph) {
            callSelectionChangedEvent();
            Lastinsertion = caret.offset;
            lastInsertionParagraph = caret.paragraph;
        }
    }
    return false;
}

// --- drag and Shift selection --------------------------------------------------------

void FormattedText::mouseDragSelection(int32_t x, int32_t y)
{
    bool bias = false;
    m_doc->findInsertionPoint(x, y, bias);
    const FTInsertionOffset cur = m_doc->getInsertionOffset();
    if (identicalPlace(cur, *lastEndPosition) && !cur.isBeginning() && !cur.isEnd())
        return;
    lastEndPosition = std::make_unique<FTInsertionOffset>(cur);
    FTInsertionOffset s = *anchorOffset;
    FTInsertionOffset e = cur;
    if (!identicalPlace(s, e) || anchorType > 0) {
        if (placeBefore(e, s))
            std::swap(s, e);
        if (anchorType > 0) {
            if (placeBefore(s, *anchorLeft) && !placeBefore(*anchorRight, e)) {
                if (const auto left = findAnchorPosition(anchorType, s, false))
                    s = *left;
                e = *anchorRight;
            } else if (!placeBefore(s, *anchorLeft) && placeBefore(*anchorRight, e)) {
                s = *anchorLeft;
                if (const auto right = findAnchorPosition(anchorType, e, true))
                    e = *right;
            } else {
                s = *anchorLeft;
                e = *anchorRight;
            }
        }
        m_doc->selectSegment(s, e);
    } else {
        m_doc->deselectAll();
    }
    inMouseDrag = true;
    update(true, true);
}

std::optional<FTInsertionOffset> FormattedText::findAnchorPosition(int32_t type, const FTInsertionOffset& position,
                                                                   bool right)
{
    const auto paragraph = m_doc->getParagraph(position.paragraph);
    if (!paragraph)
        return std::nullopt;
    FTInsertionOffset result = m_doc->newInsertionOffset(position);
    if (type == 2) {
        const Text text = paragraph->getText(false);
        int32_t a = FTUtilities::findEndOfWord(text, position.offset, right);
        if (!right)
            a = std::max(a - 1, 0);
        result.offset = wordSegmentEnd(text, position.offset, a, right);
    } else if (type == 3) {
        result.offset = right ? paragraph->getLength() : 0;
    }
    return result;
}

void FormattedText::mouseShiftDragSelection(int32_t x, int32_t y)
{
    scrollToMouse(x, y);
    bool bias = false;
    if (!m_doc->findInsertionPoint(x, y, bias))
        return;
    FTInsertionOffset cur = m_doc->getInsertionOffset();
    if (sameMousePlace(cur, *lastEndPosition))
        return;
    lastEndPosition = std::make_unique<FTInsertionOffset>(cur);
    if (m_doc->isSelected()) {
        FTInsertionOffset s = FTInsertionOffset::unset(m_doc);
        FTInsertionOffset e = FTInsertionOffset::unset(m_doc);
        m_doc->getSelectionRange(s, e);
        if (placeBefore(cur, s)) {
            m_doc->selectSegment(cur, e);
            anchorOffset = std::make_unique<FTInsertionOffset>(e);
        } else {
            m_doc->selectSegment(s, cur);
            anchorOffset = std::make_unique<FTInsertionOffset>(s);
        }
    } else {
        FTInsertionOffset c0 = *currentInsertionOffset;
        if (placeBefore(cur, c0))
            m_doc->selectSegment(cur, c0);
        else
            m_doc->selectSegment(c0, cur);
        anchorOffset = std::make_unique<FTInsertionOffset>(c0);
    }
    inMouseDrag = true;
    update(true, true);
}
