// Paragraph: its reading direction, from its first strong character, and the
// alignment its lines are placed by.

#include "textengine/paragraph/FTParagraph.h"

#include "platform/text/BidiOrder.h"
#include "textengine/items/FTStyleRun.h"

// Characters that strongDirection answers with 0 are passed over, as are empty runs and items that
// are not runs. With no strong character at all the answer is left to right.
bool FTParagraph::isRightToLeft() const
{
    for (const auto& item : items) {
        const FTStyleRun* run = item ? item->styleRun() : nullptr;
        if (!run || run->getLength() == 0)
            continue;
        const FTRunText& text = run->runText();
        for (size_t i = 0; i < text.size(); ++i)
            if (const int direction = BidiOrder::strongDirection(text[i]))
                return direction < 0;
    }
    return false;
}

// In a right-to-left paragraph 1 becomes 3, while a stored 3 stays 3.
int32_t FTParagraph::getShownAlignment() const
{
    const int32_t alignment = getAlignment();
    if (alignment == 1 && isRightToLeft())
        return 3;
    return alignment;
}

// The opposite mapping: right to left turns 3 into 1.
int32_t FTParagraph::getBreakAlignment() const
{
    const int32_t alignment = getAlignment();
    if (alignment == 3 && isRightToLeft())
        return 1;
    return alignment;
}
