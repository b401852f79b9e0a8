// Document: RTF in and out. Export fills one RTF writer per call with the
// named styles, the page geometry and the paragraphs; import runs one
// FtcRtfReader per call at the caret (a paste deletes the selection first).
// An import that fails part-way does not leave half its content behind.

#include "textengine/document/FTDocument.h"

#include "platform/system/Errors.h"
#include "rtf/RTFWriter.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/items/FTPicture.h"
#include "textengine/document/FTSegment.h"
#include "textengine/document/FtcRtfReader.h"

#include <algorithm>
#include <vector>

namespace {

// The named styles of a document, to put back after a failed import.
struct StyleTables {
    std::vector<std::shared_ptr<FTCharacterStyle>> character;
    std::vector<std::shared_ptr<FTParagraphStyle>> paragraph;

    explicit StyleTables(const FTDocument& document)
        : character(document.getCharacterStyles()), paragraph(document.getParagraphStyles())
    {
    }

    void restore(FTDocument& document) const
    {
        document.clearCharacterStyles();
        for (const auto& style : character)
            document.addCharacterStyle(style);
        document.clearParagraphStyles();
        for (const auto& style : paragraph)
            document.addParagraphStyle(style);
    }
};

// Gives the paragraph back the attributes, tab stops and items of a copy
// taken earlier; the paragraph keeps its identity.
void restoreParagraph(FTParagraph& paragraph, FTParagraph& copy)
{
    paragraph.copyParagraphStyle(copy, false);
    paragraph.clearItems(-1);
    for (int32_t i = 0; i < copy.getItemCount(); ++i)
        paragraph.addObjectFast(copy.getItem(i));
    paragraph.updatePositions(true);
    paragraph.reset();
    paragraph.makeDirty();
}

// Picture resize mode, kept by place (paragraph index and item index): a
// failed import puts back copies of the paragraphs, so the picture to select
// again is the copy standing where the original stood.
struct ResizeState {
    int32_t paragraph = -1;
    int32_t item = -1;
    int32_t handle = 0;

    explicit ResizeState(const FTDocument& document) : handle(document.getResizeHandle())
    {
        const auto picture = document.getResizePicture();
        const auto owner = document.getResizeParagraph();
        if (!picture || !owner || document.getParagraph(owner->getAbsoluteIndex()) != owner)
            return;
        for (int32_t i = 0; i < owner->getItemCount(); ++i)
            if (owner->getItem(i) == picture) {
                paragraph = owner->getAbsoluteIndex();
                item = i;
            }
    }

    // The picture standing at the kept place now, if any.
    std::shared_ptr<FTPicture> pictureIn(const FTDocument& document) const
    {
        const auto owner = document.getParagraph(paragraph);
        return owner ? std::dynamic_pointer_cast<FTPicture>(owner->getItem(item)) : nullptr;
    }
};

} // namespace

// --- export -------------------------------------------------------------------

namespace {

void writeFrame(const FTDocument& document, RTFWriter& writer)
{
    for (const auto& style : document.getCharacterStyles())
        style->getRTF(writer, nullptr);
    for (const auto& style : document.getParagraphStyles())
        style->getRTF(writer);
    writer.setPageSize(document.getPageWidth(), document.getPageHeight());
    writer.setDocumentMargins(document.getLeftMargin(), document.getRightMargin(), document.getTopMargin(),
                              document.getBottomMargin());
}

} // namespace

std::string FTDocument::getRTF()
{
    RTFWriter writer;
    writeFrame(*this, writer);
    for (const auto& paragraph : paragraphs)
        paragraph->getRTF(writer);
    return writer.getRTF();
}

std::string FTDocument::getRTF(const FTInsertionOffset& start, const FTInsertionOffset& end)
{
    RTFWriter writer;
    writeFrame(*this, writer);
    // Copies of the range's paragraphs, the two end ones cut to the range;
    // none when an end is unset or start is not before end.
    const FTSegment segment = getSegment(start, end);
    for (int32_t i = 0; i < segment.getNumberOfParagraphs(); ++i)
        segment.getParagraph(i)->getRTF(writer);
    return writer.getRTF();
}

// --- import -------------------------------------------------------------------

void FTDocument::setRTF(std::string_view rtf)
{
    const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint();
    if (!caret)
        throw NilObjectException("the document has no caret");
    const FTUtilities::DisplayMargins oldMargins = getDisplayMargins();
    const FTUtilities::DocumentMargins oldPage = getDocumentMargins();
    const StyleTables oldStyles(*this);
    // A document never emptied by its view has no paragraph to read into yet.
    if (getParagraphCount() == 0) {
        addNewParagraph(nullptr);
        caret->setInsertionPoint(0, 0, false, true);
    }
    try {
        FtcRtfReader reader(sharedAs<FTDocument>(), true, true);
        reader.parse(rtf);
    } catch (...) {
        // One empty paragraph in the geometry and styles from before.
        dirtyParagraphs.clear();
        clearParagraphs();
        addNewParagraph(nullptr);
        setDisplayMargins(oldMargins);
        setDocumentMargins(oldPage);
        oldStyles.restore(*this);
        caret->reset();
        caret->setInsertionPoint(0, 0, false, false);
        throw;
    }
    // The file is read: the list keeps no room beyond its paragraphs.
    paragraphs.shrink_to_fit();
    caret->setInsertionPoint(0, 0, false, false);
}

bool FTDocument::insertRtfString(std::string_view rtf)
{
    if (rtf.empty())
        return false;
    const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint();
    if (!caret || !caret->getCurrentParagraph()) {
        markDirtyParagraphsForSpellCheck();
        return false;
    }

    // What deleting the selection and reading may change: the paragraphs from
    // the first to the last that the caret and the selection (in resize mode
    // the picture) touch, the caret, the selection, resize mode and the style
    // tables. The first of those paragraphs stays in the document and
    // receives the text, new ones follow it. They are kept to be put back.
    const FTInsertionOffset caretBefore = caret->getOffset();
    const FTInsertionOffset selectStartBefore = selectStart;
    const FTInsertionOffset selectEndBefore = selectEnd;
    const ResizeState resizeBefore(*this);
    FTInsertionOffset rangeStart = FTInsertionOffset::unset();
    FTInsertionOffset rangeEnd = FTInsertionOffset::unset();
    if (isSelected())
        getSelectionRange(rangeStart, rangeEnd);
    int32_t first = caretBefore.paragraph;
    int32_t last = caretBefore.paragraph;
    for (const FTInsertionOffset* end : {&selectStart, &selectEnd, &rangeStart, &rangeEnd})
        if (end->isSet() && end->paragraph < getParagraphCount()) {
            first = std::min(first, end->paragraph);
            last = std::max(last, end->paragraph);
        }
    const std::shared_ptr<FTParagraph> host = getParagraph(first);
    std::vector<std::shared_ptr<FTParagraph>> copies;
    for (int32_t i = first; i <= last; ++i)
        copies.push_back(getParagraph(i)->cloneParagraph());
    const int32_t countBefore = getParagraphCount();
    const StyleTables oldStyles(*this);

    bool inserted = false;
    try {
        if (isSelected())
            deleteSelected();
        FtcRtfReader reader(sharedAs<FTDocument>(), false, false);
        reader.parse(rtf);
        inserted = reader.hasInserted();
    } catch (...) {
        // The region now runs from 'first' over as many more (or fewer)
        // paragraphs as the document gained; its first paragraph is still the host.
        const int32_t region = std::clamp(static_cast<int32_t>(copies.size()) + getParagraphCount() - countBefore,
                                          1, getParagraphCount() - first);
        paragraphs.erase(paragraphs.begin() + first + 1, paragraphs.begin() + first + region);
        if (paragraphs[static_cast<size_t>(first)] == host)
            restoreParagraph(*host, *copies.front());
        else
            paragraphs[static_cast<size_t>(first)] = copies.front();
        paragraphs.insert(paragraphs.begin() + first + 1, copies.begin() + 1, copies.end());
        unslicedParagraphs = true;
        updateParagraphIndexes(first);
        for (int32_t i = first; i <= last; ++i)
            getParagraph(i)->makeDirty();
        // Paragraphs came and went behind the region: the dirty set follows
        // the paragraphs' own marks again and every page is laid out anew.
        scanForDirtyParagraphs();
        markAllPagesDirty();
        selectStart.copy(selectStartBefore);
        selectEnd.copy(selectEndBefore);
        setResizePicture();
        if (const auto picture = resizeBefore.pictureIn(*this)) {
            resizePicture = picture;
            resizeParagraph = getParagraph(resizeBefore.paragraph);
            picture->setResizeMode(true);
        }
        resizeHandle = resizeBefore.handle;
        oldStyles.restore(*this);
        // A move the failure broke off may have left the caret's record of
        // its last place behind: start it afresh.
        caret->reset();
        caret->setInsertionPoint(&caretBefore, false);
        throw;
    }
    markDirtyParagraphsForSpellCheck();
    return inserted;
}
