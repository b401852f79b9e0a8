#pragma once
// One piece of a typing run: a single return, or a stretch of characters
// typed one after the other, kept as the document's XML form once complete.

#include "textengine/pages/FTInsertionOffset.h"

#include <string>

class FTCUndoContentItem {
public:
    FTCUndoContentItem(const FTInsertionOffset& position, bool isReturn);

    const std::string& getContent() const { return content; }
    void setContent(std::string text);
    bool hasContent() const { return hasTyping; }
    bool hasEndPoint() const { return endOffset.isSet(); }
    // The latest key went in at the position and took up `places` places
    // (a paragraph end counts as one).
    void setEndPosition(const FTInsertionOffset& position, int32_t places);
    // Where the piece ends in the document as it is now: the latest key's
    // position moved past the key; unset when that is no longer a position.
    FTInsertionOffset getRangeEnd() const;

    FTInsertionOffset startOffset;
    FTInsertionOffset endOffset;
    int32_t endPlaces = 0;
    bool isReturn;

private:
    std::string content;
    bool hasTyping = false;
};
