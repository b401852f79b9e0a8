#pragma once
// The replacement words the spelling engine offers for one word, best first.

#include "platform/text/Text.h"

#include <cstdint>
#include <vector>

class SSCESuggestionList {
public:
    SSCESuggestionList() = default;
    explicit SSCESuggestionList(std::vector<Text> words) : m_words(std::move(words)) {}

    int32_t count() const { return static_cast<int32_t>(m_words.size()); }
    // The suggestion at a zero-based index; an index outside 0 .. count() - 1
    // is an out-of-bounds error (OutOfBoundsException).
    const Text& item(int32_t index) const;

private:
    std::vector<Text> m_words;
};
