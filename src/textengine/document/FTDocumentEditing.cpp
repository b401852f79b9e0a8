// Document: the list of paragraphs as editing changes it: new paragraphs,
// splitting a paragraph at the caret, removing and clearing paragraphs, and
// emptying the whole document.
//
// Every operation that inserts or removes paragraphs leaves each paragraph's
// absolute index equal to its place in the list, except removeParagraph,
// whose callers renumber.

#include "textengine/document/FTDocument.h"

#include "platform/system/Errors.h"
#include "platform/system/WorkPulse.h"
#include "textengine/pages/FTPage.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/items/FTPicture.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <string>

namespace {

FTInsertionPoint& caretOf(FTDocument& document)
{
    const std::shared_ptr<FTInsertionPoint> caret = document.getInsertionPoint();
    if (!caret)
        throw NilObjectException("the document has no caret");
    return *caret;
}

} // namespace

std::shared_ptr<FTParagraph> FTDocument::addNewParagraph(const std::shared_ptr<FTParagraph>& model)
{
    FormattedText& view = requireParentControl();
    std::shared_ptr<FTParagraph> paragraph;
    if (!model) {
        paragraph = FTParagraph::create(&view, getParagraphCount(), defaultParagraphStyle->getId());
        bindParagraph(*paragraph);
        paragraphs.push_back(paragraph);
        unslicedParagraphs = true;
    } else {
        const int32_t index = std::clamp(model->getAbsoluteIndex() + 1, 0, getParagraphCount());
        paragraph = FTParagraph::create(&view, index, *model);
        bindParagraph(*paragraph);
        paragraphs.insert(paragraphs.begin() + index, paragraph);
        unslicedParagraphs = true;
        updateParagraphIndexes(index);
    }
    paragraph->makeDirty();
    return paragraph;
}

std::shared_ptr<FTParagraph> FTDocument::insertNewParagraph(const std::shared_ptr<FTParagraph>& paragraph,
                                                            int32_t offset)
{
    if (!paragraph)
        throw NilObjectException("no paragraph to split");
    paragraph->updatePositions(true);
    std::shared_ptr<FTParagraph> added = addNewParagraph(paragraph);
    const std::vector<std::shared_ptr<FTObject>> rest = paragraph->getLeftOvers(offset + 1);
    if (!rest.empty()) {
        added->clearItems(-1);
        added->addObjects(rest);
    }
    paragraph->makeDirty();
    caretOf(*this).setInsertionPoint(added, 0, true, false);
    return added;
}

void FTDocument::removeParagraph(int32_t index)
{
    if (index < 0 || index >= getParagraphCount())
        throw OutOfBoundsException("no paragraph at index " + std::to_string(index));
    // Its slices leave their pages with it: a page must not keep a slice
    // whose paragraph is gone.
    paragraphs[static_cast<size_t>(index)]->clear();
    paragraphs.erase(paragraphs.begin() + index);
    leaveResizeModeIfPictureGone();
}

void FTDocument::clearParagraphs()
{
    noteChange();
    // Every slice on the pages belongs to these paragraphs: the pages' lists
    // are emptied at once. Cleared one by one, each slice was looked for
    // and erased at the front of its page's list, which took minutes for
    // a script of some hundred thousand paragraphs.
    for (const auto& page : pages)
        page->clear();
    for (const auto& paragraph : paragraphs) {
        paragraph->clear();
        WorkPulse::tick();
    }
    paragraphs.clear();
    // The list's room goes too: what comes next (a file's paragraphs, or
    // the one of an emptied document) needs none of a bigger text's.
    paragraphs.shrink_to_fit();
    leaveResizeModeIfPictureGone();
}

void FTDocument::updateParagraphIndexes(int32_t first)
{
    for (int32_t i = std::max(first, 0); i < getParagraphCount(); ++i)
        paragraphs[static_cast<size_t>(i)]->setAbsoluteIndex(i);
}

void FTDocument::deleteAll()
{
    // The selection ends (and the view hears of it); the caret is reset below.
    if (isSelected())
        setSelectionRange();
    dirtyParagraphs.clear();
    // The picture in resize mode, the pages' slices and the caret's slice
    // all belong to the paragraphs about to go.
    clearResizePicture();
    clearParagraphs();
    clearPages();
    addNewPage(0, false);
    addNewParagraph(nullptr);
    compose();
    resetInsertionCaret();
}

// --- paragraph structure -----------------------------------------------------------

std::shared_ptr<FTParagraph> FTDocument::insertNewParagraph()
{
    FormattedText& view = requireParentControl();
    const std::shared_ptr<FTParagraph> paragraph = FTParagraph::create(&view, 0, defaultParagraphStyle->getId());
    bindParagraph(*paragraph);
    paragraphs.insert(paragraphs.begin(), paragraph);
    unslicedParagraphs = true;
    updateParagraphIndexes(0);
    paragraph->makeDirty();
    return paragraph;
}

std::shared_ptr<FTParagraph> FTDocument::insertNewParagraph(const FTInsertionOffset& position)
{
    const std::shared_ptr<FTParagraph> paragraph = getParagraph(position.paragraph);
    if (!paragraph)
        return nullptr;
    return insertNewParagraph(paragraph, position.offset);
}

std::shared_ptr<FTParagraph> FTDocument::insertParagraph(const std::shared_ptr<FTParagraph>& paragraph, int32_t index)
{
    if (!paragraph)
        throw NilObjectException("no paragraph to insert");
    if (index < 0 || index > getParagraphCount())
        throw OutOfBoundsException("no place for a paragraph at index " + std::to_string(index));
    const std::shared_ptr<FTParagraph> copy = paragraph->cloneParagraph();
    bindParagraph(*copy);
    paragraphs.insert(paragraphs.begin() + index, copy);
    unslicedParagraphs = true;
    return copy;
}

void FTDocument::combineParagraphs(int32_t index)
{
    if (index < 0 || index > getParagraphCount() - 2)
        return;
    const std::shared_ptr<FTParagraph> paragraph = getParagraph(index);
    paragraph->addParagraph(*getParagraph(index + 1));
    removeParagraph(index + 1);
    updateParagraphIndexes(index + 1);
}

void FTDocument::deleteParagraph(int32_t id)
{
    for (int32_t i = 0; i < getParagraphCount(); ++i) {
        if (paragraphs[static_cast<size_t>(i)]->getId() == id) {
            removeParagraph(i);
            updateParagraphIndexes(i);
            return;
        }
    }
}

bool FTDocument::deleteCharacter(bool forward, std::shared_ptr<FTParagraph>& removed)
{
    removed = nullptr;
    FTInsertionPoint& caret = caretOf(*this);
    const std::shared_ptr<FTParagraph> paragraph = caret.getCurrentParagraph();
    if (!paragraph)
        return false;

    // A picture in resize mode is deleted whichever key and wherever the
    // caret stood; the caret takes the picture's place.
    if (resizePicture && resizeParagraph) {
        const std::shared_ptr<FTParagraph> holder = resizeParagraph;
        holder->updatePositions(false);
        const int32_t position = resizePicture->getStartPosition();
        holder->deleteCharacter(position);
        caret.setInsertionPoint(holder, std::max(position - 1, 0), true, false);
        // The mode does not outlive its picture.
        leaveResizeModeIfPictureGone();
        return false;
    }

    const int32_t offset = caret.getOffset().offset;
    const int32_t length = paragraph->getLength();
    FormattedText& view = requireParentControl();
    if (forward) {
        if (offset < length) {
            paragraph->deleteCharacter(offset + 1);
            return false;
        }
        const std::shared_ptr<FTParagraph> next = getNextParagraph(paragraph->getAbsoluteIndex());
        if (!next)
            return false;
        removed = FTParagraph::create(&view, -1, *next);
        paragraph->addParagraph(*next);
        deleteParagraph(next->getId());
        return true;
    }
    if (offset > 0) {
        paragraph->deleteCharacter(offset);
        caret.setInsertionPoint(paragraph, offset - 1, true, false);
        return false;
    }
    const std::shared_ptr<FTParagraph> previous = getPreviousParagraph(paragraph->getAbsoluteIndex());
    if (!previous)
        return false;
    const int32_t join = previous->getLength();
    removed = FTParagraph::create(&view, -1, *paragraph);
    previous->addParagraph(*paragraph);
    deleteParagraph(paragraph->getId());
    caret.setInsertionPoint(previous, join, true, false);
    return true;
}
