// Document: attributes of whole paragraphs (background colour, line spacing,
// alignment, named paragraph style) on the paragraphs the selection touches,
// or on the caret's paragraph. The undo record of each command saves exactly
// the paragraphs from the selection's first to its last, so these change
// those and no others.

#include "textengine/document/FTDocument.h"

#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"

#include <vector>

namespace {

// The selection's paragraphs from its start's to its end's, both included
// whatever the offsets; without a selection the caret's paragraph.
std::vector<std::shared_ptr<FTParagraph>> paragraphsToFormat(FTDocument& document)
{
    std::vector<std::shared_ptr<FTParagraph>> out;
    if (document.isSelected()) {
        FTInsertionOffset start = FTInsertionOffset::unset();
        FTInsertionOffset end = FTInsertionOffset::unset();
        document.getSelectionRange(start, end);
        for (int32_t i = start.paragraph; i <= end.paragraph; ++i)
            if (const std::shared_ptr<FTParagraph> p = document.getParagraph(i))
                out.push_back(p);
    } else if (const std::shared_ptr<FTInsertionPoint> caret = document.getInsertionPoint()) {
        if (const std::shared_ptr<FTParagraph> p = caret->getCurrentParagraph())
            out.push_back(p);
    }
    return out;
}

} // namespace

void FTDocument::changeParagraphBackgroundColor(const FTInsertionOffset& start, const FTInsertionOffset& end)
{
    for (int32_t i = start.paragraph; i <= end.paragraph; ++i)
        if (const std::shared_ptr<FTParagraph> p = getParagraph(i))
            p->setBackgroundColor();
    reselect();
}

void FTDocument::changeParagraphBackgroundColor(const FTInsertionOffset& start, const FTInsertionOffset& end, Color c)
{
    for (int32_t i = start.paragraph; i <= end.paragraph; ++i)
        if (const std::shared_ptr<FTParagraph> p = getParagraph(i))
            p->setBackgroundColor(c);
    reselect();
}

void FTDocument::setLineSpacing(double spacing)
{
    for (const std::shared_ptr<FTParagraph>& p : paragraphsToFormat(*this))
        p->setLineSpacing(spacing);
}

void FTDocument::setParagraphAlignment(int32_t alignment)
{
    for (const std::shared_ptr<FTParagraph>& p : paragraphsToFormat(*this))
        p->setAlignment(alignment);
}

void FTDocument::setParagraphStyle(int32_t styleId)
{
    const bool selected = isSelected();
    FTInsertionOffset start = FTInsertionOffset::unset();
    FTInsertionOffset end = FTInsertionOffset::unset();
    if (selected)
        getSelectionRange(start, end);
    for (const std::shared_ptr<FTParagraph>& p : paragraphsToFormat(*this))
        p->setParagraphStyle(styleId, true);
    if (selected)
        selectSegment(start, end);
}
