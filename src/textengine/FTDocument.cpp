/*
 * Keeps the paragraphs in order, telling each its index as it is appended, and works out the text
 * area from the page size less the margins.
 */
#include "textengine/FTDocument.h"

#include "textengine/FTParagraph.h"
#include "textengine/FormattedText.h"

FTDocument::FTDocument(FormattedText* control) : FTBase(control)
{
    resolution = control->IsHiDPT ? 144 : 72;
}

FTDocument::~FTDocument() = default;

std::shared_ptr<FTParagraph> FTDocument::getParagraph(int32_t index) const
{
    if (index < 0 || index >= getParagraphCount())
        return nullptr;
    return paragraphs[static_cast<size_t>(index)];
}

void FTDocument::addParagraph(const std::shared_ptr<FTParagraph>& paragraph)
{
    // Read before the push, so the count is the new index: 0 for the first paragraph.
    paragraph->setAbsoluteIndex(getParagraphCount());
    paragraphs.push_back(paragraph);
}

// With the default geometry 8.5 - 1 - 1 = 6.5 inches.
double FTDocument::getMarginWidth() const { return docMargins.pageWidth - margins.leftMargin - margins.rightMargin; }

double FTDocument::getMarginHeight() const
{
    return docMargins.pageHeight - margins.topMargin - margins.bottomMargin;
}
