#pragma once
// A document fragment: independent copies of the paragraphs of a range, the
// first and the last cut at the range's ends. Nothing done to the document
// afterwards reaches the fragment, and nothing done to the fragment reaches
// the document.

#include <cstdint>
#include <memory>
#include <vector>

class FTParagraph;
class FormattedText;

class FTSegment {
public:
    // Appends a copy of the paragraph; null throws NilObjectException.
    void addParagraph(const std::shared_ptr<FTParagraph>& paragraph);
    // Appends a copy holding only the characters first..last (1-based,
    // inclusive); runs left without characters stay as empty runs.
    void addParagraph(const std::shared_ptr<FTParagraph>& paragraph, int32_t first, int32_t last);
    int32_t getNumberOfParagraphs() const { return static_cast<int32_t>(items.size()); }
    // The fragment's own paragraph (not a copy); OutOfBoundsException outside
    // 0..getNumberOfParagraphs - 1.
    std::shared_ptr<FTParagraph> getParagraph(int32_t index) const;
    // Hands every paragraph and its items to the view and its document.
    void setParent(FormattedText* view);

private:
    std::vector<std::shared_ptr<FTParagraph>> items;
};
