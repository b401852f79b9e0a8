/*
 * Hands out suggestions by position and throws for a negative index or one past the end.
 */
#include "editor/spelling/SSCESuggestionList.h"

#include "platform/system/Errors.h"

const Text& SSCESuggestionList::item(int32_t index) const
{
    if (index < 0 || index >= count())
        throw OutOfBoundsException("SSCESuggestionList::item: index out of bounds");
    return m_words[static_cast<size_t>(index)];
}
