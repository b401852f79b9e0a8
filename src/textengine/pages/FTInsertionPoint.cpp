/*
 * Moves the caret and keeps what depends on its place in step: the page slice, the horizontal
 * position and the change event. The setInsertionPoint overloads all lead to the one taking an
 * index, which clamps the request, finds the slice, raises the event and only then records the new
 * place as the previous one. The slice is remembered by id, since slices are rebuilt by
 * composition, and is looked up again when the id no longer resolves. The setProxy flag lets a
 * click choose the slice for a single move.
 */
#include "textengine/pages/FTInsertionPoint.h"

#include "platform/system/Errors.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>

FTInsertionPoint::FTInsertionPoint(FormattedText* view, const std::shared_ptr<FTDocument>& document,
                                   bool track)
    : FTBase(view, document), io(document, 0, 0, false), previousInsertionOffset(io.clone()), trackChanges(track)
{
}

void FTInsertionPoint::bindDocument(const std::shared_ptr<FTDocument>& document)
{
    // The caret and its two positions each hold their own document reference, so all three change
    // together.
    setDoc(document);
    io.doc = document;
    previousInsertionOffset.doc = document;
}

std::shared_ptr<FTDocument> FTInsertionPoint::requireDocument() const
{
    std::shared_ptr<FTDocument> document = getDoc();
    if (!document)
        throw NilObjectException("the caret has no document");
    return document;
}

void FTInsertionPoint::setInsertionPoint(int32_t paragraph, int32_t offset, bool recalc, bool bias)
{
    // The isSet test matters after reset, which clears io but not the previous position: without
    // it, a request for the old place would be dropped and the caret would stay unset.
    if (io.isSet() && paragraph == previousInsertionOffset.paragraph && offset == previousInsertionOffset.offset
        && bias == previousInsertionOffset.bias) {
        // A slice chosen for this move stays chosen, but only for this move:
        // the next one looks its slice up again.
        setProxy = true;
        if (recalc)
            calculateCaretOffset();
        return;
    }

    const std::shared_ptr<FTDocument> document = requireDocument();
    if (paragraph < 0) {
        paragraph = 0;
        offset = 0;
        bias = true;
    } else if (paragraph > document->getParagraphCount() - 1) {
        paragraph = std::max(document->getParagraphCount() - 1, 0);
        const std::shared_ptr<FTParagraph> last = document->getParagraph(paragraph);
        if (!last)
            throw NilObjectException("the caret's document has no paragraph");
        offset = last->getLength();
        bias = false;
    }
    if (offset < 0)
        offset = 0;
    if (paragraph == 0 && offset == 0)
        bias = true;

    // This set derives a bias from the offset, so the requested one is put back afterwards; that
    // is how the end of an empty paragraph (bias false) can be reached.
    io.set(paragraph, offset);
    io.bias = bias;

    findProxy();
    if (recalc)
        calculateCaretOffset();

    // Compares the clamped place, not the request: asking twice for offset 99 in a paragraph of
    // length 5 gives 6 both times and raises one event at most. A change of bias alone raises
    // none.
    if (trackChanges && io.operator_compare(&previousInsertionOffset) != 0) {
        if (FormattedText* view = getParentControl())
            view->callInsertionPointChangedEvent(previousInsertionOffset, io);
    }
    // Must follow the event, which hands over the old place as well as the new one.
    previousInsertionOffset = io.clone();
}

void FTInsertionPoint::setInsertionPoint(const FTInsertionOffset* position, bool recalc)
{
    if (!position)
        setInsertionPoint(0, 0, recalc, true);
    else
        setInsertionPoint(position->paragraph, position->offset, recalc, position->bias);
}

void FTInsertionPoint::setInsertionPoint(const std::shared_ptr<FTParagraph>& paragraph, int32_t offset, bool recalc,
                                         bool bias)
{
    if (paragraph)
        setInsertionPoint(paragraph->getAbsoluteIndex(), offset, recalc, bias);
}

void FTInsertionPoint::setInsertionPoint(const FTParagraphProxy& slice, int32_t offsetInSlice, bool recalc, bool bias)
{
    const std::shared_ptr<FTParagraph> paragraph = slice.getParent();
    if (!paragraph)
        throw NilObjectException("the slice has no paragraph");
    currentProxyParagraph = slice.getProxyId();
    const int32_t offset = offsetInSlice + paragraph->getLineLength(0, slice.getLineStart() - 1);
    // Cleared before the move so that findProxy keeps the id just stored; findProxy sets it again.
    setProxy = false;
    setInsertionPoint(paragraph->getAbsoluteIndex(), offset, recalc, bias);
}

std::shared_ptr<FTParagraph> FTInsertionPoint::getCurrentParagraph() const
{
    if (!io.isSet())
        return nullptr;
    const std::shared_ptr<FTDocument> document = getDoc();
    return document ? document->getParagraph(io.paragraph) : nullptr;
}

std::shared_ptr<FTParagraphProxy> FTInsertionPoint::getCurrentProxyParagraph()
{
    if (currentProxyParagraph < 0)
        return nullptr;
    std::shared_ptr<FTParagraph> paragraph = getCurrentParagraph();
    if (!paragraph)
        throw NilObjectException("the caret has no paragraph");
    std::shared_ptr<FTParagraphProxy> slice = paragraph->getProxyById(currentProxyParagraph);
    if (slice)
        return slice;

    // The slices were rebuilt since the caret found its own. Composing now
    // would tear down the very slices a page is drawing, so while the
    // document draws the caret simply stays undrawn until the next drawing.
    const std::shared_ptr<FTDocument> document = requireDocument();
    if (document->isDrawing())
        return nullptr;
    document->compose();
    // Composing leaves the stored id stale, so it has to be renewed before the paragraph is asked
    // for the slice.
    findProxy();
    paragraph = getCurrentParagraph();
    return paragraph ? paragraph->getProxyById(currentProxyParagraph) : nullptr;
}

double FTInsertionPoint::getCaretOffset(bool recalc)
{
    if (recalc)
        calculateCaretOffset();
    return caretOffset;
}

void FTInsertionPoint::calculateCaretOffset()
{
    // Zeroed first, so a caret without a paragraph ends at 0 and not at its last position.
    caretOffset = 0;
    const std::shared_ptr<FTParagraph> paragraph = getCurrentParagraph();
    if (!paragraph)
        return;
    double x = caretOffset, y = 0, ascent = 0, descent = 0;
    // Only x is kept; the vertical values are required by the call and dropped.
    paragraph->getInsertionPoint(0, *this, x, y, ascent, descent);
    caretOffset = x;
}

void FTInsertionPoint::findProxy()
{
    // A slice chosen by a click is accepted once, and the flag is raised again for the next move.
    if (currentProxyParagraph != -1 && !setProxy) {
        setProxy = true;
        return;
    }
    const std::shared_ptr<FTDocument> document = getDoc();
    const std::shared_ptr<FTParagraph> paragraph = document ? document->getParagraph(io.paragraph) : nullptr;
    // Without a paragraph, or when no slice below holds the line, the old id stays.
    if (!paragraph)
        return;
    const int32_t count = paragraph->getProxyItemCount();
    // A lone slice holds all lines, which saves the line lookup.
    if (count == 1) {
        currentProxyParagraph = paragraph->getProxyItem(0)->getProxyId();
        return;
    }
    int32_t line = 0, offsetInLine = 0;
    paragraph->findLine(0, io.offset, io.bias, line, offsetInLine);
    for (int32_t i = 0; i < count; ++i) {
        const std::shared_ptr<FTParagraphProxy> slice = paragraph->getProxyItem(i);
        if (slice->getLineStart() <= line && line <= slice->getLineEnd()) {
            currentProxyParagraph = slice->getProxyId();
            return;
        }
    }
}

bool FTInsertionPoint::isAtEndOfParagraph() const
{
    const std::shared_ptr<FTParagraph> paragraph = getCurrentParagraph();
    // Stricter than the position's own isEndOfParagraph, which already holds at offset = length.
    return paragraph && io.offset == paragraph->getLength() + 1;
}

int32_t FTInsertionPoint::getHeightToOffset()
{
    if (currentProxyParagraph == -1)
        return 0;
    const std::shared_ptr<FTParagraphProxy> slice = getCurrentProxyParagraph();
    // This also throws while the document draws with a stale id, because the lookup then returns
    // null.
    if (!slice)
        throw NilObjectException("the caret's slice is gone");
    FormattedText* view = &requireParentControl();
    return static_cast<int32_t>(slice->findLineHeightToOffset(io.offset, false, view->getDisplayScale()));
}

void FTInsertionPoint::reset()
{
    caretState = false;
    io.clear();
    caretOffset = 0;
    currentProxyParagraph = -1;
}
