// Document: the list of paragraphs as editing changes it: new paragraphs,
// splitting a paragraph at the caret, removing and clearing paragraphs, and
// emptying the whole document.
//
// Every operation that inserts or removes paragraphs leaves each paragraph's
// absolute index equal to its place in the list, except removeParagraph,
// whose callers renumber.

#include "textengine/document/FTDocument.h"

#include "platform/Errors.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/items/FTParagraphStyle.h"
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
    } else {
        const int32_t index = std::clamp(model->getAbsoluteIndex() + 1, 0, getParagraphCount());
        paragraph = FTParagraph::create(&view, index, *model);
        bindParagraph(*paragraph);
        paragraphs.insert(paragraphs.begin() + index, paragraph);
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
    for (const auto& paragraph : paragraphs)
        paragraph->clear();
    paragraphs.clear();
    leaveResizeModeIfPictureGone();
}

void FTDocument::updateParagraphIndexes(int32_t first)
{
    for (int32_t i = std::max(first, 0); i < getParagraphCount(); ++i)
        paragraphs[static_cast<size_t>(i)]->setAbsoluteIndex(i);
}

void FTDocument::deleteAll()
{
    selectStart.clear();
    selectEnd.clear();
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
