/*
 * Records where a piece of typing starts and where its latest key went in; the end is worked out
 * only when asked for.
 */
#include "textengine/undo/FTCUndoContentItem.h"

FTCUndoContentItem::FTCUndoContentItem(const FTInsertionOffset& position, bool isReturn)
    : startOffset(position.clone()), endOffset(FTInsertionOffset::unset(position.getDoc())), isReturn(isReturn)
{
}

void FTCUndoContentItem::setContent(std::string text)
{
    content = std::move(text);
    hasTyping = true;
}

void FTCUndoContentItem::setEndPosition(const FTInsertionOffset& position, int32_t places)
{
    endOffset = position.clone();
    endPlaces = places;
    hasTyping = true;
}

FTInsertionOffset FTCUndoContentItem::getRangeEnd() const
{
    if (!endOffset.isSet())
        return FTInsertionOffset::unset(startOffset.getDoc());
    // A latest key at offset 4 that took 1 place puts the end at offset 5.
    if (const auto end = endOffset.operator_add(endPlaces))
        return *end;
    return FTInsertionOffset::unset(startOffset.getDoc());
}
