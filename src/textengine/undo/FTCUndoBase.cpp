/*
 * Does the shared work of an undo step: stored XML takes the place of a range or of whole
 * paragraphs through the document's own select, delete and insert calls. Control runs through the
 * caret, since insertXml is given no position. Each method locks the document anew and returns if
 * it is gone.
 */
#include "textengine/undo/FTCUndoBase.h"

#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

FTCUndoBase::FTCUndoBase(FormattedText* view, const std::shared_ptr<FTDocument>& document, Text name)
    : startPosition(FTInsertionOffset::unset(document)), endPosition(FTInsertionOffset::unset(document)), view(view),
      document(document), name(std::move(name))
{
}

FTCUndoBase::~FTCUndoBase() = default;

void FTCUndoBase::replaceRange(const std::string& xml, bool paragraphAttributes)
{
    const auto d = doc();
    if (!d)
        return;
    FTInsertionOffset s = startPosition.clone();
    FTInsertionOffset e = endPosition.clone();
    d->selectSegment(s, e);
    d->deleteSelected();
    d->insertXml(xml, paragraphAttributes, false);
    // Cloned afresh, so this selection rests on the recorded positions and not on what the calls
    // above left in s and e.
    s = startPosition.clone();
    e = endPosition.clone();
    d->selectSegment(s, e);
}

void FTCUndoBase::replaceRangeParagraphs(const std::string& xml)
{
    const auto d = doc();
    if (!d)
        return;
    replaceParagraphs(startPosition.paragraph, endPosition.paragraph, xml);
    FTInsertionOffset s = startPosition.clone();
    FTInsertionOffset e = endPosition.clone();
    d->selectSegment(s, e);
}

void FTCUndoBase::replaceParagraphs(int32_t first, int32_t last, const std::string& xml)
{
    const auto d = doc();
    if (!d)
        return;
    const std::shared_ptr<FTParagraph> lastParagraph = d->getParagraph(last);
    // Checked before anything is deleted, so a missing paragraph or empty XML leaves the content
    // as it stands.
    if (!d->getParagraph(first) || !lastParagraph || xml.empty())
        return;
    d->deselectAll();
    FTInsertionOffset s = d->newInsertionOffset(first, 0);
    FTInsertionOffset e = d->newInsertionOffset(last, lastParagraph->getLength());
    // An empty paragraph 2 gives (2, 0) for both ends, and there is nothing to delete; with 5
    // places the range is (2, 0) to (2, 5).
    if (s.operator_compare(&e) < 0) {
        d->selectSegment(s, e);
        d->deleteSelected();
    }
    // Emptied, the first paragraph takes the first XML paragraph's items
    // and attributes whole; the others become paragraphs of their own.
    s = d->newInsertionOffset(first, 0);
    d->setInsertionPoint(&s, false);
    d->insertXml(xml, true, true);
    s = d->newInsertionOffset(first, 0);
    d->setInsertionPoint(&s, false);
}
