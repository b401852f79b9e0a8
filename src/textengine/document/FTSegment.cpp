/*
 * Stores clones of the paragraphs it is given, and hands out shared pointers to those clones.
 */
#include "textengine/document/FTSegment.h"

#include "platform/system/Errors.h"
#include "textengine/paragraph/FTParagraph.h"

#include <string>

void FTSegment::addParagraph(const std::shared_ptr<FTParagraph>& paragraph)
{
    if (!paragraph)
        throw NilObjectException("no paragraph to add to the fragment");
    items.push_back(paragraph->cloneParagraph());
}

void FTSegment::addParagraph(const std::shared_ptr<FTParagraph>& paragraph, int32_t first, int32_t last)
{
    // Checked here too, because clone is called on the paragraph before the other overload can
    // test it.
    if (!paragraph)
        throw NilObjectException("no paragraph to add to the fragment");
    // The other overload clones this cut copy again, and the list keeps that second copy.
    addParagraph(paragraph->clone(first, last));
}

std::shared_ptr<FTParagraph> FTSegment::getParagraph(int32_t index) const
{
    if (index < 0 || index >= getNumberOfParagraphs())
        throw OutOfBoundsException("no paragraph " + std::to_string(index) + " in the fragment");
    return items[static_cast<size_t>(index)];
}

void FTSegment::setParent(FormattedText* view)
{
    for (const auto& paragraph : items)
        paragraph->setParent(view);
}
