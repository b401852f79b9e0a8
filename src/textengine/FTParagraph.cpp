/*
 * Holds a paragraph's items in order and keeps their character positions contiguous. A change of
 * an item's length calls for updatePositions() again.
 */
#include "textengine/FTParagraph.h"

#include "textengine/FTObject.h"
#include "textengine/FTUtilities.h"

FTParagraph::FTParagraph(FormattedText* control, int32_t index)
    : FTBase(control), absoluteIndex(index), id(FTUtilities::getNewID())
{
}

FTParagraph::~FTParagraph() = default;

void FTParagraph::addObject(const std::shared_ptr<FTObject>& item)
{
    // sharedAs() relies on shared_from_this(), so the paragraph must already be owned by a
    // shared_ptr, which rules out calls from its constructor.
    item->setParagraph(sharedAs<FTParagraph>());
    items.push_back(item);
    updatePositions();
}

std::shared_ptr<FTObject> FTParagraph::getItem(int32_t index) const
{
    if (index < 0 || index >= getItemCount())
        return nullptr;
    return items[static_cast<size_t>(index)];
}

int32_t FTParagraph::getLength() const
{
    int32_t length = 0;
    for (const auto& item : items)
        length += item->getLength();
    return length;
}

void FTParagraph::updatePositions()
{
    int32_t p = 1;
    for (const auto& item : items) {
        // Lengths 3 and 2 give positions 1 to 3 and 4 to 5.
        item->setPosition(p);
        p = item->getEndPosition() + 1;
    }
}

void FTParagraph::setParent(FormattedText* control)
{
    FTBase::setParent(control);
    for (const auto& item : items)
        item->setParent(control);
}
