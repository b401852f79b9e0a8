/*
 * Keeps a caret position meaningful against a document that may change or vanish: the document is
 * held weakly and locked afresh by each method that needs it. The two set methods store first and
 * then clamp through checkOffset, while the move methods write places they have worked out
 * themselves. Stepping by places and measuring distances both walk the paragraphs between two
 * positions, but they count paragraph ends differently, so a distance is not in general the step
 * that leads back. Methods that cannot go on without a paragraph get it through requireParagraph,
 * which throws.
 */
#include "textengine/pages/FTInsertionOffset.h"

#include "platform/system/Errors.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"

#include <algorithm>
#include <cstdlib>

FTInsertionOffset::FTInsertionOffset(const std::shared_ptr<FTDocument>& document) : doc(document) {}

FTInsertionOffset::FTInsertionOffset(const std::shared_ptr<FTDocument>& document, int32_t p, int32_t o, bool b)
    : paragraph(std::max(p, 0)), offset(std::max(o, 0)), bias(b), doc(document)
{
}

FTInsertionOffset FTInsertionOffset::unset(const std::shared_ptr<FTDocument>& document)
{
    FTInsertionOffset position(document);
    position.clear();
    return position;
}

FTInsertionOffset FTInsertionOffset::clone() const
{
    // The constructor gets the locked document, which is null once the document is gone; the
    // assignment after it carries over the weak reference itself.
    FTInsertionOffset copyOffset(doc.lock(), paragraph, offset, bias);
    copyOffset.doc = doc;
    return copyOffset;
}

void FTInsertionOffset::copy(const FTInsertionOffset& other)
{
    // The document reference stays as it was, so the copied index now counts in this position's
    // own document.
    paragraph = other.paragraph;
    offset = other.offset;
    bias = other.bias;
}

void FTInsertionOffset::set(const FTInsertionOffset* other)
{
    if (other) {
        copy(*other);
    } else {
        paragraph = 0;
        offset = 0;
        bias = true;
    }
    checkOffset();
}

void FTInsertionOffset::set(int32_t p, int32_t o)
{
    paragraph = p;
    offset = std::max(o, 0);
    bias = o <= 0;
    checkOffset();
}

void FTInsertionOffset::clear()
{
    paragraph = -1;
    offset = -1;
    bias = false;
}

std::shared_ptr<FTParagraph> FTInsertionOffset::requireParagraph(int32_t index) const
{
    // An expired document and a missing paragraph end in the same exception, so callers can use
    // the result without a null check.
    const std::shared_ptr<FTDocument> document = doc.lock();
    std::shared_ptr<FTParagraph> p = document ? document->getParagraph(index) : nullptr;
    if (!p)
        throw NilObjectException("no paragraph " + std::to_string(index) + " in the document");
    return p;
}

void FTInsertionOffset::checkOffset()
{
    const std::shared_ptr<FTDocument> document = doc.lock();
    if (!document)
        throw NilObjectException("a position without its document");
    const int32_t count = document->getParagraphCount();
    // With no paragraphs there is nothing to clamp to, and the position keeps the values it was
    // given.
    if (count == 0)
        return;
    // An index past the last paragraph becomes the end of the document, whatever the offset was:
    // with 3 paragraphs, (7, 2) becomes paragraph 2 at its full length, bias false.
    if (paragraph > count - 1) {
        paragraph = count - 1;
        offset = requireParagraph(paragraph)->getLength();
        bias = false;
        return;
    }
    const int32_t length = requireParagraph(paragraph)->getLength();
    // An empty paragraph has one offset only, and clamping picks its beginning. A caller that
    // wants its end has to set the bias to false after clamping.
    if (length == 0) {
        offset = 0;
        // One place behind the length stays legal because it stands for the paragraph mark: in a
        // paragraph of length 5, offset 6 is kept and 9 becomes 6.
        bias = true;
    } else if (offset > length + 1) {
        offset = length + 1;
        bias = false;
    }
}

std::string FTInsertionOffset::dump() const
{
    return std::string("(").append(std::to_string(paragraph)).append(", ").append(std::to_string(offset))
        .append(bias ? ", True)" : ", False)");
}

std::shared_ptr<FTParagraph> FTInsertionOffset::getParagraph() const
{
    const std::shared_ptr<FTDocument> document = doc.lock();
    return document ? document->getParagraph(paragraph) : nullptr;
}

bool FTInsertionOffset::isEnd() const
{
    const std::shared_ptr<FTDocument> document = doc.lock();
    if (!document || paragraph != document->getParagraphCount() - 1)
        return false;
    const std::shared_ptr<FTParagraph> p = document->getParagraph(paragraph);
    // Both the place after the last character and the one after the paragraph mark count as the
    // end; the bias plays no part.
    return p && offset >= p->getLength();
}

bool FTInsertionOffset::isBeginningOfParagraph() const
{
    const int32_t length = requireParagraph(paragraph)->getLength();
    // In an empty paragraph the offset cannot tell beginning from end, so the bias decides.
    return length > 0 ? offset == 0 : bias;
}

bool FTInsertionOffset::isEndOfParagraph() const
{
    const int32_t length = requireParagraph(paragraph)->getLength();
    return length > 0 ? offset >= length : !bias;
}

void FTInsertionOffset::moveToBeginning()
{
    paragraph = 0;
    offset = 0;
    bias = true;
}

void FTInsertionOffset::moveToBeginningOfParagraph()
{
    offset = 0;
    bias = true;
}

void FTInsertionOffset::moveToEnd()
{
    const std::shared_ptr<FTDocument> document = doc.lock();
    // Without a document the index is -1 and requireParagraph throws before the position is
    // touched.
    const std::shared_ptr<FTParagraph> last =
        requireParagraph(document ? document->getParagraphCount() - 1 : -1);
    paragraph = last->getAbsoluteIndex();
    offset = last->getLength();
    bias = false;
}

void FTInsertionOffset::moveToEndOfParagraph()
{
    offset = requireParagraph(paragraph)->getLength();
    bias = false;
}

void FTInsertionOffset::moveToNextParagraph()
{
    const std::shared_ptr<FTDocument> document = doc.lock();
    // When there is no next paragraph the position stays where it is, offset and bias included.
    if (document && document->getParagraph(paragraph + 1)) {
        ++paragraph;
        offset = 0;
        bias = true;
    }
}

void FTInsertionOffset::moveToPreviousParagraph()
{
    if (paragraph < 1)
        return;
    // The length is fetched before the index changes, so a throw leaves the old position whole.
    offset = requireParagraph(paragraph - 1)->getLength();
    --paragraph;
    bias = false;
}

// Treats the document as one row of places in which a paragraph of length L takes L + 1, offsets 0
// to L. Steps that would leave the document stop at its beginning or its end.
std::optional<FTInsertionOffset> FTInsertionOffset::addToInsertionOffset(int64_t n) const
{
    const std::shared_ptr<FTDocument> document = doc.lock();
    if (!document || !isSet() || !document->getParagraph(paragraph))
        return std::nullopt;
    FTInsertionOffset result(document);
    const int32_t count = document->getParagraphCount();
    auto lengthOf = [&](int32_t q) { return document->getParagraph(q)->getLength(); };

    // Worked out in 64 bits, so a large n cannot overflow the sum.
    const int64_t target = offset + n;
    int32_t landParagraph = 0;
    int32_t landOffset = 0;
    if (n >= 0) {
        if (target <= lengthOf(paragraph)) {
            landParagraph = paragraph;
            landOffset = static_cast<int32_t>(target);
        } else {
            // Crossing a paragraph end costs one place. With lengths 3 and 5, going 3 on from (0,
            // 2) gives target 5, remaining 5 - 4 = 1, and lands on (1, 1).
            int64_t remaining = target - (lengthOf(paragraph) + 1);
            // The end of the document is preset and stays the answer if the loop runs out of
            // paragraphs.
            landParagraph = count - 1;
            landOffset = lengthOf(count - 1);
            for (int32_t q = paragraph + 1; q < count; ++q) {
                const int32_t length = lengthOf(q);
                if (remaining <= length) {
                    landParagraph = q;
                    landOffset = static_cast<int32_t>(remaining);
                    break;
                }
                remaining -= length + 1;
            }
        }
    } else if (target >= 0) {
        landParagraph = paragraph;
        landOffset = static_cast<int32_t>(target);
    } else {
        // The one place taken off is the step onto the end of the paragraph before. From (1, 1)
        // with n = -3 the target is -2, remaining is 1, and a first paragraph of length 3 gives
        // (0, 2). If no paragraph is long enough, the preset (0, 0) stands.
        int64_t remaining = -target - 1;
        for (int32_t q = paragraph - 1; q >= 0; --q) {
            const int32_t length = lengthOf(q);
            if (remaining <= length) {
                landParagraph = q;
                landOffset = static_cast<int32_t>(length - remaining);
                break;
            }
            remaining -= length + 1;
        }
    }
    result.set(landParagraph, landOffset);
    result.bias = result.offset == 0;
    return result;
}

int32_t FTInsertionOffset::findDistance(const FTInsertionOffset& other) const
{
    // An offset behind the paragraph mark counts as the paragraph's end: the
    // mark is no character, so it adds nothing at either end of a distance.
    if (paragraph == other.paragraph) {
        const std::shared_ptr<FTParagraph> p = getParagraph();
        if (!p)
            return offset - other.offset;
        const int32_t length = p->getLength();
        // With length 5, offsets 6 and 2 are 5 - 2 = 3 apart.
        return std::min(offset, length) - std::min(other.offset, length);
    }
    const bool receiverIsLater = paragraph > other.paragraph;
    const FTInsertionOffset& early = receiverIsLater ? other : *this;
    const FTInsertionOffset& late = receiverIsLater ? *this : other;
    const int32_t earlyLength = requireParagraph(early.paragraph)->getLength();
    // The rest of the earlier paragraph; an empty one yields |0 - 1| = 1. For lengths 3, 0 and 5,
    // from (0, 1) to (2, 2) the sum is 2 + 1 + 2 = 5, positive when the receiver is the later
    // position.
    int64_t d = std::llabs(static_cast<int64_t>(std::min(early.offset, earlyLength)) - std::max(earlyLength, 1));
    for (int32_t q = early.paragraph + 1; q < late.paragraph; ++q)
        d += std::max(requireParagraph(q)->getLength(), 1);
    d += std::min(requireParagraph(late.paragraph)->getLength(), late.offset);
    return static_cast<int32_t>(receiverIsLater ? d : -d);
}

int32_t FTInsertionOffset::operator_compare(const FTInsertionOffset* other) const
{
    // With an unset side the answer is -1 in both directions, so it is no ordering; check isSet
    // first where that matters.
    if (!other || !isSet() || !other->isSet())
        return -1;
    if (paragraph != other->paragraph)
        return paragraph < other->paragraph ? -1 : 1;
    if (offset != other->offset)
        return offset < other->offset ? -1 : 1;
    return 0;
}

void FTInsertionOffset::setRelativeEndBias(FTInsertionOffset& start, FTInsertionOffset& end)
{
    // The start tests offset 0 first and the end tests the length first. In an empty paragraph
    // both tests hold, and this order gives the start bias true and the end bias false, so the
    // selection spans the paragraph instead of collapsing.
    if (start.offset == 0)
        start.bias = true;
    else if (start.offset == start.requireParagraph(start.paragraph)->getLength())
        start.bias = false;

    if (end.offset == end.requireParagraph(end.paragraph)->getLength())
        end.bias = false;
    else if (end.offset == 0)
        end.bias = true;
}

bool FTInsertionOffset::isBetweenLines(bool& atLineStart) const
{
    const std::shared_ptr<FTParagraph> p = requireParagraph(paragraph);
    int32_t line = 0;
    int32_t offsetInLine = 0;
    // At a soft wrap one offset belongs to two lines; the bias passed here picks the line, and
    // with it whether the start or the end is reported.
    p->findLine(0, offset, bias, line, offsetInLine);
    atLineStart = false;
    if (offsetInLine == 0) {
        atLineStart = true;
        return true;
    }
    const std::shared_ptr<FTLine> laidOut = p->getLine(line);
    return laidOut && offsetInLine == laidOut->getLength();
}

bool FTInsertionOffset::isBetweenLines() const
{
    bool atLineStart = false;
    return isBetweenLines(atLineStart);
}
