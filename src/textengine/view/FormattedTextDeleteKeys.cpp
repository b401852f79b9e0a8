// Text view: Backspace, Delete and their word forms. A selection goes as one
// Delete step; single characters go as backspace and forward-delete steps,
// which grow while the keys follow one another. A word form at a paragraph's
// start (Backspace) or end (Delete) joins the two paragraphs and no more.

#include "textengine/view/FormattedText.h"

#include "platform/text/TextBoundaries.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTItemKind.h"
#include "textengine/items/FTObject.h"
#include "textengine/items/FTPicture.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FTWordStops.h"

#include <limits>

bool FormattedText::handleDeleteKeys(const Text& key)
{
    if (key == U"\b") {
        handleBackwardDelete();
        return true;
    }
    if (key == U"\x7f") {
        handleForwardDelete();
        return true;
    }
    return false;
}

namespace {

// The items of the paragraph that a key at the caret would join to its
// neighbour and remove (none where it joins none, or a picture is among
// them): the join drops the empty runs they hold (behind a last tab, an
// empty paragraph's own), the step's undo gives them back.
std::vector<std::shared_ptr<FTObject>> itemsOfJoinedParagraph(FTDocument& doc, bool forward)
{
    std::vector<std::shared_ptr<FTObject>> items;
    const FTInsertionOffset caret = doc.getInsertionOffset();
    const auto here = doc.getParagraph(caret.paragraph);
    if (!here || doc.isInResizeMode())
        return items;
    std::shared_ptr<FTParagraph> removed;
    if (forward && caret.offset >= here->getLength())
        removed = doc.getParagraph(caret.paragraph + 1);
    else if (!forward && caret.offset == 0 && caret.paragraph > 0)
        removed = here;
    if (!removed)
        return items;
    for (int32_t i = 0; i < removed->getItemCount(); ++i) {
        const std::shared_ptr<FTObject> item = removed->getItem(i);
        if (FTItemKind::isPicture(item.get()))
            return {};
        if (auto copy = item->cloneItem())
            items.push_back(std::move(copy));
    }
    return items;
}

// One character removed at the caret, recorded for undo.
void deleteOneCharacter(FormattedText& view, FTDocument& doc, bool forward)
{
    const FTInsertionOffset caret = doc.getInsertionOffset();
    std::shared_ptr<FTBase> item;
    if (doc.isInResizeMode()) {
        // The picture goes, wherever the caret stands: the step keeps a copy
        // of that picture.
        const auto paragraph = doc.getResizeParagraph();
        const auto picture = doc.getResizePicture();
        if (paragraph && picture) {
            const int32_t index = doc.findParagraphIndex(paragraph->getId());
            item = doc.getObjectAtOffset(FTInsertionOffset(doc.getInsertionOffset().getDoc(), index,
                                                           picture->getStartPosition() + 1, false));
        }
    } else {
        // Nothing to delete at the document's start (Backspace) or end
        // (Delete): no step either, or Undo would add content.
        const int32_t last = doc.getParagraphCount() - 1;
        const auto paragraph = doc.getParagraph(caret.paragraph);
        if (!forward && caret.paragraph == 0 && caret.offset == 0)
            return;
        if (forward && caret.paragraph >= last && paragraph && caret.offset >= paragraph->getLength())
            return;
        if (forward) {
            if (const auto next = caret.operator_add(1))
                item = doc.getObjectAtOffset(*next);
        } else {
            item = doc.getObjectAtOffset(caret);
        }
        if (std::dynamic_pointer_cast<FTStyleRun>(item))
            view.setStyleBinding(item);
    }
    const std::vector<std::shared_ptr<FTObject>> joined = itemsOfJoinedParagraph(doc, forward);
    std::shared_ptr<FTParagraph> removed;
    doc.deleteCharacter(forward, removed);
    doc.clearResizePicture();
    if (removed) {
        if (!joined.empty()) {
            removed->clearItems(-1);
            for (const auto& copy : joined)
                removed->addObjectFast(copy);
            removed->updatePositions(true);
        }
        item = removed;
    }
    const auto point = doc.getInsertionPoint();
    FTCUndoManager* undo = view.getUndoManager();
    if (item && point && undo) {
        if (forward)
            undo->saveForwardDelete(item, *point);
        else
            undo->saveBackspace(item, *point);
    }
}

// How many characters one key takes at the caret inside its paragraph: Delete
// the whole character the user sees (a grapheme cluster) behind the caret;
// Backspace the last code point of the one before it, or the whole of an
// emoji (a thumb without its skin tone is no step back). One at a
// paragraph's edge, where the key joins paragraphs.
int32_t charactersOfOneKey(FTDocument& doc, bool forward)
{
    if (doc.isInResizeMode())
        return 1;
    const FTInsertionOffset caret = doc.getInsertionOffset();
    const auto paragraph = doc.getParagraph(caret.paragraph);
    if (!paragraph || caret.offset < 0 || caret.offset > paragraph->getLength())
        return 1;
    if (forward) {
        if (caret.offset >= paragraph->getLength())
            return 1;
        return std::max(paragraph->nextCaretOffset(caret.offset) - caret.offset, 1);
    }
    if (caret.offset == 0)
        return 1;
    const int32_t start = paragraph->previousCaretOffset(caret.offset);
    if (caret.offset - start <= 1)
        return 1;
    const Text cluster = paragraph->getText(start + 1, caret.offset);
    return TextBoundaries::isEmojiCluster(cluster) ? caret.offset - start : 1;
}

// The caret stands where a word delete would only cross a paragraph break:
// at a paragraph's start (backward) or end (forward).
bool atParagraphBreak(FTDocument& doc, bool forward)
{
    const FTInsertionOffset caret = doc.getInsertionOffset();
    if (!forward)
        return caret.offset == 0;
    const auto paragraph = doc.getParagraph(caret.paragraph);
    return paragraph && caret.offset >= paragraph->getLength();
}

} // namespace

void FormattedText::handleBackwardDelete()
{
    if (!m_doc || ReadOnly)
        return;
    if (m_doc->isSelected() && !m_doc->isInResizeMode()) {
        saveUndoDelete(U"Delete");
        setSelectStyleBinding();
        deleteSelected();
        if (m_doc->getLength() == 0)
            setStyleBinding(nullptr);
    } else if (isOptionKeyPressed() && !m_doc->isInResizeMode() && !atParagraphBreak(*m_doc, false)) {
        handleOptionDeleteWord(false);
    } else {
        for (int32_t n = charactersOfOneKey(*m_doc, false); n > 0; --n)
            deleteOneCharacter(*this, *m_doc, false);
    }
    raiseTextChanged();
}

void FormattedText::handleForwardDelete()
{
    if (!m_doc || ReadOnly)
        return;
    if (m_doc->isSelected() && !m_doc->isInResizeMode()) {
        saveUndoDelete(U"Delete");
        setSelectStyleBinding();
        deleteSelected();
        if (m_doc->getLength() == 0)
            setStyleBinding(nullptr);
    } else if (isOptionKeyPressed() && !m_doc->isInResizeMode() && !atParagraphBreak(*m_doc, true)) {
        handleOptionDeleteWord(true);
    } else {
        for (int32_t n = charactersOfOneKey(*m_doc, true); n > 0; --n)
            deleteOneCharacter(*this, *m_doc, true);
    }
    raiseTextChanged();
}

void FormattedText::handleOptionDeleteWord(bool forward)
{
    if (!m_doc || m_doc->isSelected())
        return;
    const FTInsertionOffset c = m_doc->getInsertionOffset();
    const int32_t count = m_doc->getParagraphCount();
    const int32_t step = forward ? 1 : -1;
    // Characters counted from 1: the one before offset o is o, the one after it o + 1.
    const auto textOf = [&](int32_t p) { return m_doc->getParagraph(p)->getText(true); };
    const auto dividerAt = [&](const Text& text, int32_t pos) {
        return pos >= 1 && pos <= int32_t(text.size()) && FTUtilities::isWordDividerAt(text, pos - 1);
    };
    int32_t p = c.paragraph;
    int32_t pos = forward ? c.offset + 1 : c.offset;
    if (p >= count)
        return;
    if (dividerAt(textOf(p), pos))
        pos += step;
    bool found = false;
    while (p < count) {
        const Text text = textOf(p);
        while (pos >= 1 && pos <= int32_t(text.size())) {
            if (dividerAt(text, pos)) {
                found = true;
                break;
            }
            pos += step;
        }
        if (found)
            break;
        // Out of the paragraph: a paragraph end is no divider.
        p += step;
        if (p < 0) {
            p = 0;
            pos = 0;
            found = true;
            break;
        }
        if (p >= count)
            break;
        pos = forward ? 1 : int32_t(textOf(p).size());
    }
    // Backward the word starts after the divider found (offset pos); forward
    // it ends before it (offset pos - 1).
    int32_t endOffset = found ? (forward ? pos - 1 : pos) : 0;
    if (!found) {
        // The scan ran off the document's end.
        p = count - 1;
        endOffset = m_doc->getParagraph(p)->getLength();
    }
    // Inside a run of several of Unicode's words (Chinese, Japanese, Thai)
    // only the next of them goes, first in the caret's own paragraph, which
    // the scan may have left; never part of a cluster.
    const auto stopIn = [&](int32_t paragraph, int32_t from, int32_t edge) {
        const auto reached = m_doc->getParagraph(paragraph);
        if (!reached)
            return edge;
        const Text text = reached->getText(true);
        if (static_cast<int32_t>(text.size()) != reached->getLength())
            return edge;
        return FTWordStops::stop(text, from, edge, forward);
    };
    if (p != c.paragraph) {
        const auto own = m_doc->getParagraph(c.paragraph);
        const int32_t edge = forward && own ? own->getLength() : 0;
        if (const int32_t inside = stopIn(c.paragraph, c.offset, edge); inside != edge) {
            p = c.paragraph;
            endOffset = inside;
        } else {
            endOffset = stopIn(p, p > c.paragraph ? -1 : std::numeric_limits<int32_t>::max(), endOffset);
        }
    } else {
        endOffset = stopIn(p, c.offset, endOffset);
    }
    FTInsertionOffset start(m_doc, c.paragraph, c.offset, false);
    FTInsertionOffset end(m_doc, p, std::max(0, endOffset), false);
    if (start.operator_compare(&end) == 0)
        return;
    m_doc->selectSegment(start, end);
    if (!m_doc->isSelected())
        return;
    saveUndoDelete(forward ? U"Forward Delete" : U"Delete");
    deleteSelected();
}
