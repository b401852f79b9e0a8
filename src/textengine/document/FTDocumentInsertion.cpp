// Document: new content at the caret: typed and pasted text in the typing
// style, tabs, items, pictures and page breaks. Insertions at the caret
// replace the selection; every insertion leaves the caret after what it put
// in. Nothing is composed here: the paragraphs changed are dirty.

#include "textengine/document/FTDocument.h"

#include "platform/system/Errors.h"
#include "platform/draw/Picture.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/items/FTPicture.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>

namespace {

// Returns a plain reference although the local pointer ends here: the document's own pointer keeps
// the caret alive, so the reference must not be used after dispose.
FTInsertionPoint& insertionCaretOf(FTDocument& document)
{
    const std::shared_ptr<FTInsertionPoint> caret = document.getInsertionPoint();
    if (!caret)
        throw NilObjectException("the document has no caret");
    return *caret;
}

} // namespace

// Cuts the text at each separator and keeps the separators as pieces of their own, dropping the
// empty stretches between them. With a tab as separator, "a", tab, tab, "b" gives four pieces: a,
// tab, tab, b. A text without the separator comes back as one piece, even when it is empty.
std::vector<Text> FTDocument::splitString(const Text& text, const Text& separator)
{
    std::vector<Text> parts;
    // An empty separator would be found at the same place each time, and the loop below would
    // never end.
    if (separator.empty())
        return {text};
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == Text::npos ? Text::npos : at - from));
        if (at == Text::npos)
            break;
        from = at + separator.size();
    }
    if (parts.size() <= 1)
        return parts;
    std::vector<Text> pieces;
    // A separator follows each part but the last, so joining the pieces gives the text back.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (!parts[i].empty())
            pieces.push_back(parts[i]);
        pieces.push_back(separator);
    }
    if (!parts.back().empty())
        pieces.push_back(parts.back());
    return pieces;
}

// Splits at returns first and then each line at tabs, so insertString gets pieces that are a lone
// return, a lone tab or plain text. "a", tab, "b", return, "c" becomes five pieces in that order.
std::vector<Text> FTDocument::segmentString(const Text& text)
{
    std::vector<Text> pieces;
    for (const Text& line : splitString(text, Text(1, U'\r'))) {
        if (line.find(U'\t') == Text::npos) {
            pieces.push_back(line);
            continue;
        }
        for (Text& piece : splitString(line, Text(1, U'\t')))
            pieces.push_back(std::move(piece));
    }
    return pieces;
}

// Puts an empty run in the typing style at the offset, ahead of the text the caller inserts at the
// same place. Nothing is added when there is no style or when the run found there already has it.
void FTDocument::insertStyleAtInsertion(const std::shared_ptr<FTParagraph>& paragraph, int32_t offset,
                                        const FTCharacterStyle* style)
{
    if (!style || !paragraph)
        return;
    paragraph->updatePositions(false);
    const std::shared_ptr<FTObject> item = paragraph->getItem(paragraph->findItem(offset, true));
    const auto run = std::dynamic_pointer_cast<FTStyleRun>(item);
    // After a tab, a picture or a marker the typed text finds its own run.
    if (!run || run->isSameCharacterStyle(*style))
        return;
    // Works on a clone, so the run found at the offset keeps its own text and style.
    const std::shared_ptr<FTStyleRun> typing = run->cloneRun();
    typing->setText(Text(), 0);
    typing->setSaveState(true);
    typing->updateWithStyle(style);
    paragraph->insertObjects(offset, {typing});
    paragraph->updatePositions(false);
}

// A lone return or tab has its own branch, which does not use the style. Other text goes in piece
// by piece, each at the place where the piece before it left the caret.
void FTDocument::insertString(const Text& text, const FTCharacterStyle* style)
{
    if (text.empty())
        return;
    const Text prepared = FTUtilities::prepareText(text);
    FTInsertionPoint& caret = insertionCaretOf(*this);
    if (!caret.getCurrentParagraph())
        return;

    if (prepared == U"\r") {
        if (isSelected())
            deleteSelected();
        if (const auto added = insertNewParagraph(getInsertionOffset()))
            added->setPageBreak(false);
    } else if (prepared == U"\t") {
        if (isSelected())
            deleteSelected();
        insertTabCharacter(getInsertionOffset());
    } else {
        for (const Text& piece : segmentString(prepared)) {
            // A text of nothing but removed control characters inserts nothing.
            if (piece.empty())
                continue;
            // Asked only after empty pieces are skipped, so a text that comes to nothing leaves
            // the selection standing.
            if (isSelected())
                deleteSelected();
            if (piece == U"\r") {
                if (const auto added = insertNewParagraph(getInsertionOffset())) {
                    added->setPageBreak(false);
                    insertStyleAtInsertion(added, 0, style);
                }
            } else if (piece == U"\t") {
                insertTabCharacter(getInsertionOffset());
            } else {
                // Fetched anew for each piece, because a return piece moves the caret into another
                // paragraph.
                const std::shared_ptr<FTParagraph> paragraph = caret.getCurrentParagraph();
                if (!paragraph)
                    break;
                // A tab piece before this one left the item positions stale.
                paragraph->updatePositions(false);
                // After the paragraph mark the text goes at the paragraph's end.
                const int32_t offset = std::min(caret.getOffset().offset, paragraph->getLength());
                // The style run has to be in place before the text goes in at the same offset.
                insertStyleAtInsertion(paragraph, offset, style);
                paragraph->insertString(offset, piece);
                paragraph->setComposeLinesHint(offset);
                // The caret moves by the length of the piece: 3 characters put in at offset 5
                // leave it at 8.
                caret.setInsertionPoint(paragraph, offset + static_cast<int32_t>(piece.size()), true, false);
                paragraph->updatePositions(false);
            }
        }
    }
    // Done once after all pieces, not once per piece.
    markDirtyParagraphsForSpellCheck();
}

// Leaves the selection alone; insertString deletes it before calling. The caret goes one place
// behind the tab even if it stood elsewhere before.
void FTDocument::insertTabCharacter(const FTInsertionOffset& position)
{
    const std::shared_ptr<FTParagraph> paragraph = getParagraph(position.paragraph);
    if (!paragraph)
        return;
    const int32_t offset = std::clamp(position.offset, 0, paragraph->getLength());
    paragraph->insertTabCharacter(offset);
    // Text typed next finds its item by position.
    paragraph->updatePositions(false);
    insertionCaretOf(*this).setInsertionPoint(paragraph, offset + 1, true, false);
}

// Only pictures can be refused. Without a view they are refused too, since there is no
// AllowPictures to ask.
bool FTDocument::refusesItem(const FTObject& item) const
{
    const FormattedText* view = getParentControl();
    return dynamic_cast<const FTPicture*>(&item) && (!view || !view->AllowPictures);
}

void FTDocument::insertObject(const std::shared_ptr<FTObject>& item)
{
    if (!item)
        return;
    FTInsertionPoint& caret = insertionCaretOf(*this);
    // A picture the view does not allow changes nothing at all.
    if (!caret.getCurrentParagraph() || refusesItem(*item))
        return;
    if (isSelected())
        deleteSelected();
    // Read again because deleting the selection can change the caret's paragraph.
    const std::shared_ptr<FTParagraph> paragraph = caret.getCurrentParagraph();
    if (!paragraph)
        return;
    const int32_t offset = std::min(caret.getOffset().offset, paragraph->getLength());
    paragraph->insertObjects(offset, {item});
    paragraph->updatePositions(false);
    paragraph->setComposeLinesHint(offset);
    // One place on also for an item of length 0 (a marker): the drop and the
    // delete records rely on it.
    caret.setInsertionPoint(paragraph, offset + 1, false, false);
}

// Both the refusal and checkPicture come before the selection is deleted. Unlike insertObject,
// this marks paragraphs for the spelling check at the end.
void FTDocument::insertPicture(const std::shared_ptr<FTPicture>& picture)
{
    if (!picture)
        return;
    FTInsertionPoint& caret = insertionCaretOf(*this);
    if (refusesItem(*picture))
        return;
    checkPicture(picture);
    if (!caret.getCurrentParagraph())
        return;
    if (isSelected())
        deleteSelected();
    const std::shared_ptr<FTParagraph> paragraph = caret.getCurrentParagraph();
    if (!paragraph)
        return;
    const int32_t offset = std::min(caret.getOffset().offset, paragraph->getLength());
    paragraph->insertPicture(offset, picture);
    paragraph->setComposeLinesHint(offset);
    caret.setInsertionPoint(paragraph, offset + 1, true, false);
    markDirtyParagraphsForSpellCheck();
}

// Wraps the image in an item and leaves the AllowPictures test, the selection and the caret to the
// other overload.
void FTDocument::insertPicture(const Picture& image)
{
    insertPicture(std::make_shared<FTPicture>(&requireParentControl(), image, true, false));
}

// A page break is a new paragraph with its flag set, while the returns put in by insertString
// clear that flag. The position is used as given and a selection is not deleted.
void FTDocument::insertPageBreak(const FTInsertionOffset& position)
{
    if (const auto added = insertNewParagraph(position))
        added->setPageBreak(true);
    markDirtyParagraphsForSpellCheck();
}

// Looks for the run at the caret and, if another kind of item is there, for one a single place
// back. Null means neither is a run, the paragraph has no items, or a picture is being resized.
std::shared_ptr<FTStyleRun> FTDocument::getCurrentStyleRun()
{
    if (isInResizeMode())
        return nullptr;
    FTInsertionPoint& caret = insertionCaretOf(*this);
    const std::shared_ptr<FTParagraph> paragraph = caret.getCurrentParagraph();
    if (!paragraph || paragraph->getItemCount() == 0)
        return nullptr;
    paragraph->updatePositions(false);
    const int32_t last = paragraph->getItemCount() - 1;
    const int32_t offset = caret.getOffset().offset;
    auto itemAt = [&](int32_t position) {
        // Keeps the index inside the item list whatever the search answers, for instance for
        // position -1, which the second look asks for when the caret is at 0.
        return paragraph->getItem(std::clamp(paragraph->findItem(position, false), 0, last));
    };
    std::shared_ptr<FTObject> item = itemAt(offset);
    if (!std::dynamic_pointer_cast<FTStyleRun>(item))
        item = itemAt(offset - 1);
    return std::dynamic_pointer_cast<FTStyleRun>(item);
}

// Without a caret or a current paragraph the run is left as it came; unlike the insertions, this
// does not throw for a missing caret.
void FTDocument::copyStyleAtInsertion(FTStyleRun& run)
{
    const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint();
    if (!caret)
        return;
    if (const auto paragraph = caret->getCurrentParagraph())
        paragraph->copyStyleAtOffset(caret->getOffset().offset, run);
}
