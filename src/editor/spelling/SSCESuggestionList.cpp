#include "editor/spelling/SSCESuggestionList.h"

#include <stdexcept>

const Text& SSCESuggestionList::item(int32_t index) const
{
    if (index < 0 || index >= count())
        throw std::out_of_range("SSCESuggestionList::item: index out of bounds");
    return m_words[static_cast<size_t>(index)];
}
