#pragma once
// A position in a document: a paragraph index, a caret offset in that
// paragraph (0 = before its first character) and a bias for the two sides
// of a soft line wrap (true = start of the following line). Paragraph -1
// means unset.

#include <cstdint>
#include <memory>

class FTDocument;

class FTInsertionOffset {
public:
    explicit FTInsertionOffset(const std::shared_ptr<FTDocument>& document);
    FTInsertionOffset(const std::shared_ptr<FTDocument>& document, int32_t paragraph, int32_t offset, bool bias);

    void clear();
    bool isSet() const { return paragraph >= 0; }
    std::shared_ptr<FTInsertionOffset> clone() const;

    // -1 when the other is null or either position is unset; otherwise -1, 0
    // or 1 by paragraph, then offset (the bias is not compared).
    int32_t operator_compare(const FTInsertionOffset* other) const;

    int32_t paragraph = -1;
    int32_t offset = -1;
    bool bias = false;
    // The document whose paragraphs 'paragraph' indexes (not owned).
    std::weak_ptr<FTDocument> doc;
};
