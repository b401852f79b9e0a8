#pragma once
// The words a spell check looks at in a paragraph's text: Unicode's word
// boundaries (QTextBoundaryFinder::Word), so that a sentence of a script
// written without spaces (Chinese, Japanese, Thai) is never one word, each
// further divided where the engine divides words (ASCII punctuation but the
// apostrophe, every other space, dash and the ellipsis). A piece without a
// letter or digit is no word. Positions and lengths count code points.

#include "platform/text/Text.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace SpellingWords {

struct Word {
    size_t start = 0;
    size_t length = 0;
    size_t end() const { return start + length; }
};

// The words of the text, in text order.
std::vector<Word> wordsOf(const Text& text);

// The word the caret stands inside (after its first character and before its
// end); none at a word's edge or between words.
std::optional<Word> wordAround(const Text& text, size_t caret);

} // namespace SpellingWords
