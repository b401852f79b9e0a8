// Document: RTF in and out. Export fills one RTF writer per call with the
// named styles, the page geometry and the paragraphs; import runs one
// FtcRtfReader per call at the caret. An import that fails part-way does not
// leave half its content behind.

#include "textengine/FTDocument.h"

#include "platform/Errors.h"
#include "rtf/RTFWriter.h"
#include "textengine/FTCharacterStyle.h"
#include "textengine/FTInsertionPoint.h"
#include "textengine/FTParagraph.h"
#include "textengine/FTParagraphStyle.h"
#include "textengine/FtcRtfReader.h"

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
    // The range's paragraphs: copies of its two end paragraphs cut to the
    // range (one copy when both ends lie in one paragraph), the paragraphs
    // between as they are; none when an end is unset or start is not before end.
    std::vector<std::shared_ptr<FTParagraph>> segment;
    const std::shared_ptr<FTParagraph> first = start.isSet() ? getParagraph(start.paragraph) : nullptr;
    const std::shared_ptr<FTParagraph> last = end.isSet() ? getParagraph(end.paragraph) : nullptr;
    if (first && last && start.operator_compare(&end) < 0) {
        if (first == last) {
            segment.push_back(first->clone(start.offset + 1, end.offset));
        } else {
            segment.push_back(first->clone(start.offset + 1, first->getLength()));
            for (int32_t i = start.paragraph + 1; i < end.paragraph; ++i)
                segment.push_back(getParagraph(i));
            segment.push_back(last->clone(1, end.offset));
        }
    }
    for (const auto& paragraph : segment)
        paragraph->getRTF(writer);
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
    caret->setInsertionPoint(0, 0, false, false);
}

bool FTDocument::insertRtfString(std::string_view rtf)
{
    if (rtf.empty())
        return false;
    const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint();
    if (!caret || !caret->getCurrentParagraph())
        return false;

    // What deleting the selection and reading may change: the paragraphs from
    // the first to the last that the caret and the selection touch (the
    // first one stays and receives the text, new ones follow it), the caret,
    // the selection and the style tables. They are kept to be put back.
    const FTInsertionOffset caretBefore = caret->getOffset();
    const FTInsertionOffset selectStartBefore = selectStart;
    const FTInsertionOffset selectEndBefore = selectEnd;
    int32_t first = caretBefore.paragraph;
    int32_t last = caretBefore.paragraph;
    for (const FTInsertionOffset* end : {&selectStart, &selectEnd})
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
        FtcRtfReader reader(sharedAs<FTDocument>(), false, false);
        reader.parse(rtf);
        inserted = reader.hasInserted();
    } catch (...) {
        // The region now runs from 'first' over as many more paragraphs as
        // the document gained; its first paragraph is still the host.
        const int32_t region = std::clamp(static_cast<int32_t>(copies.size()) + getParagraphCount() - countBefore,
                                          1, getParagraphCount() - first);
        paragraphs.erase(paragraphs.begin() + first + 1, paragraphs.begin() + first + region);
        if (paragraphs[static_cast<size_t>(first)] == host)
            restoreParagraph(*host, *copies.front());
        else
            paragraphs[static_cast<size_t>(first)] = copies.front();
        paragraphs.insert(paragraphs.begin() + first + 1, copies.begin() + 1, copies.end());
        updateParagraphIndexes(first);
        for (int32_t i = first; i <= last; ++i)
            getParagraph(i)->makeDirty();
        selectStart.copy(selectStartBefore);
        selectEnd.copy(selectEndBefore);
        oldStyles.restore(*this);
        // A move the failure broke off may have left the caret's record of
        // its last place behind: start it afresh.
        caret->reset();
        caret->setInsertionPoint(&caretBefore, false);
        throw;
    }
    return inserted;
}
