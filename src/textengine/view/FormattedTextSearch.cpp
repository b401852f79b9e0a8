// Text view: search and replace over a range of the document, and the word
// count. Matches never cross a paragraph end; letter case is ignored.

#include "textengine/view/FormattedText.h"

#include "textengine/core/FTUtilities.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"

namespace {

struct SearchSpan {
    int32_t startParagraph = 0;
    int32_t startOffset = 0;
    int32_t endParagraph = 0;
    int32_t endOffset = 0;
};

// The range with null ends filled in; false when start is not before end.
bool searchRange(FTDocument& doc, const FTInsertionOffset* start, const FTInsertionOffset* end, SearchSpan& r)
{
    const int32_t last = doc.getParagraphCount() - 1;
    if (last < 0)
        return false;
    r.startParagraph = start ? start->paragraph : 0;
    r.startOffset = start ? start->offset : 0;
    r.endParagraph = end ? end->paragraph : last;
    r.endOffset = end ? end->offset : doc.getParagraph(last)->getLength();
    if (r.startParagraph < 0 || r.endParagraph < 0)
        return false;
    r.endParagraph = std::min(r.endParagraph, last);
    if (r.startParagraph > r.endParagraph)
        return false;
    return r.startParagraph < r.endParagraph || r.startOffset < r.endOffset;
}

// The offset of the first occurrence in the paragraph's text at or after
// 'from' that counts within the range; -1 for none.
int32_t findIn(FTDocument& doc, int32_t paragraph, int32_t from, const Text& find, const SearchSpan& r)
{
    const Text text = doc.getParagraph(paragraph)->getText(true);
    if (from < 0)
        from = 0;
    if (from > int32_t(text.size()))
        return -1;
    const int found = TextUtil::findIgnoreCase(text, find, from + 1);
    if (found <= 0)
        return -1;
    const int32_t offset = found - 1;
    if (paragraph == r.endParagraph && offset + int32_t(find.size()) > r.endOffset)
        return -1;
    return offset;
}

} // namespace

bool FormattedText::search(const Text& find, const FTInsertionOffset* start, const FTInsertionOffset* end,
                           std::optional<FTInsertionOffset>& foundStart, std::optional<FTInsertionOffset>& foundEnd)
{
    SearchSpan r;
    if (!m_doc || !searchRange(*m_doc, start, end, r))
        return false;
    if (!find.empty()) {
        for (int32_t p = r.startParagraph; p <= r.endParagraph; ++p) {
            const int32_t offset = findIn(*m_doc, p, p == r.startParagraph ? r.startOffset : 0, find, r);
            if (offset >= 0) {
                foundStart = FTInsertionOffset(m_doc, p, offset, false);
                foundEnd = FTInsertionOffset(m_doc, p, offset + int32_t(find.size()), false);
                return true;
            }
        }
    }
    foundStart.reset();
    foundEnd.reset();
    return false;
}

void FormattedText::replaceAll(const Text& find, const Text& replacement, const FTInsertionOffset* start,
                               const FTInsertionOffset* end)
{
    SearchSpan r;
    if (!m_doc || find.empty() || ReadOnly || !searchRange(*m_doc, start, end, r))
        return;
    // One step over the whole paragraphs of the range, taken before and after.
    const FTInsertionOffset stepStart(m_doc, r.startParagraph, 0, true);
    const FTInsertionOffset stepEnd(m_doc, r.endParagraph, m_doc->getParagraph(r.endParagraph)->getLength(), false);
    const std::string before = m_doc->getXML(stepStart, stepEnd);
    const FTUtilities::ParagraphAttributes attributes = m_doc->getParagraph(r.startParagraph)->getParagraphAttributes();
    const std::string document = m_doc->getXML();

    int32_t p = r.startParagraph;
    int32_t from = r.startOffset;
    std::optional<FTInsertionOffset> firstFound;
    while (p <= r.endParagraph) {
        const int32_t offset = findIn(*m_doc, p, from, find, r);
        if (offset < 0) {
            ++p;
            from = 0;
            continue;
        }
        if (!firstFound)
            firstFound = FTInsertionOffset(m_doc, p, offset, false);
        m_doc->selectSegment(p, offset, p, offset + int32_t(find.size()));
        m_doc->insertString(replacement, nullptr);
        // The caret stands after the replacement, which may have split the
        // paragraph: the range's end follows the text that came after it.
        const FTInsertionOffset after = m_doc->getInsertionOffset();
        if (p == r.endParagraph)
            r.endOffset = after.offset + (r.endOffset - (offset + int32_t(find.size())));
        r.endParagraph += after.paragraph - p;
        p = after.paragraph;
        from = after.offset;
    }
    // Every change reaches the owner: the script is modified.
    const bool changed = m_doc->getXML() != document;
    if (undo && changed) {
        const FTInsertionOffset newEnd(m_doc, r.endParagraph, m_doc->getParagraph(r.endParagraph)->getLength(),
                                       false);
        // Undo selects the first occurrence again, redo puts the caret back
        // after the last replacement: never the whole span.
        const FTInsertionOffset firstStart = firstFound.value_or(stepStart);
        const FTInsertionOffset firstEnd(m_doc, firstStart.paragraph, firstStart.offset + int32_t(find.size()), false);
        const FTInsertionOffset caret = m_doc->getInsertionOffset();
        undo->savePlacedInsertion(U"Replace All", stepStart, stepEnd, newEnd, before, m_doc->getXML(stepStart, newEnd),
                                  attributes, firstStart, firstEnd, caret, caret);
    }
    if (changed)
        raiseTextChanged();
    update(true, true);
}

int32_t FormattedText::getWordCount() const { return m_doc ? m_doc->getWordCount() : 0; }
