#pragma once
// A position in a document: a paragraph index, a caret offset in that
// paragraph and a bias for the two sides of a soft line wrap.
//
// - offset 0 is before the paragraph's first character, its length after the
//   last one, length + 1 after the paragraph mark (the end of a selection
//   that takes in the whole paragraph);
// - bias true puts the position at the start of the following line, false at
//   the end of the preceding one; in an empty paragraph true is its beginning
//   and false its end;
// - paragraph -1 means unset.
// Moves count every paragraph end as one place; distances count characters,
// and an empty paragraph as one.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class FTDocument;
class FTParagraph;

class FTInsertionOffset {
public:
    // The beginning of the document, bias true.
    explicit FTInsertionOffset(const std::shared_ptr<FTDocument>& document);
    // Paragraph and offset raised to at least 0; not clamped to the document.
    FTInsertionOffset(const std::shared_ptr<FTDocument>& document, int32_t paragraph, int32_t offset, bool bias);

    // An unset position (paragraph -1, offset -1, bias false).
    static FTInsertionOffset unset(const std::shared_ptr<FTDocument>& document = {});

    // A new position through the four-value constructor, so the clone of an
    // unset position is (0, 0) with the same bias.
    FTInsertionOffset clone() const;
    // Copies paragraph, offset and bias of the other (no clamping).
    void copy(const FTInsertionOffset& other);
    // Copies the other (or takes (0, 0, true) without one), then clamps.
    void set(const FTInsertionOffset* other);
    // The paragraph; the offset raised to 0; bias = (offset <= 0); then clamps.
    void set(int32_t paragraph, int32_t offset);
    void clear();
    // Clamps the position to the document.
    void checkOffset();
    // "(paragraph, offset, True|False)".
    std::string dump() const;

    bool isSet() const { return paragraph >= 0; }
    std::shared_ptr<FTParagraph> getParagraph() const;
    bool isBeginning() const { return paragraph == 0 && offset == 0; }
    bool isEnd() const;
    bool isBeginningOfParagraph() const;
    bool isEndOfParagraph() const;
    // Whether the position stands at the start or the end of one of its
    // paragraph's laid-out lines (the side of a soft wrap chosen by the bias);
    // atLineStart tells which.
    bool isBetweenLines(bool& atLineStart) const;
    bool isBetweenLines() const;

    void moveToBeginning();
    void moveToBeginningOfParagraph();
    void moveToEnd();
    void moveToEndOfParagraph();
    void moveToNextParagraph();
    void moveToPreviousParagraph();

    // Position +/- n places; nothing for an unset or out-of-range position.
    std::optional<FTInsertionOffset> operator_add(int32_t n) const { return addToInsertionOffset(n); }
    std::optional<FTInsertionOffset> operator_addRight(int32_t n) const { return addToInsertionOffset(n); }
    // (n is widened first: -n of the smallest integer does not fit 32 bits.)
    std::optional<FTInsertionOffset> operator_subtract(int32_t n) const
    {
        return addToInsertionOffset(-static_cast<int64_t>(n));
    }
    std::optional<FTInsertionOffset> operator_subtractRight(int32_t n) const
    {
        return addToInsertionOffset(-static_cast<int64_t>(n));
    }
    // The signed distance receiver - other.
    int32_t operator_subtract(const FTInsertionOffset& other) const { return findDistance(other); }
    int32_t operator_subtractRight(const FTInsertionOffset& other) const { return findDistance(other); }
    // -1 when the other is null or either position is unset; otherwise -1, 0
    // or 1 by paragraph, then offset (the bias is not compared).
    int32_t operator_compare(const FTInsertionOffset* other) const;

    // Sets the biases of the two ends of a selection.
    static void setRelativeEndBias(FTInsertionOffset& start, FTInsertionOffset& end);

    std::shared_ptr<FTDocument> getDoc() const { return doc.lock(); }

    int32_t paragraph = 0;
    int32_t offset = 0;
    bool bias = true;
    // The document whose paragraphs 'paragraph' indexes (not owned).
    std::weak_ptr<FTDocument> doc;

private:
    std::optional<FTInsertionOffset> addToInsertionOffset(int64_t n) const;
    int32_t findDistance(const FTInsertionOffset& other) const;
    std::shared_ptr<FTParagraph> requireParagraph(int32_t index) const;
};
