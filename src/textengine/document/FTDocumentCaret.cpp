// Document: the caret placed through a paragraph object, and positions made
// from other positions. Reading, placing by index or position, resetting and
// blinking the caret live with the document's lifecycle.

#include "textengine/document/FTDocument.h"

#include "platform/system/Errors.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"

void FTDocument::setInsertionPoint(const std::shared_ptr<FTParagraph>& paragraph, int32_t offset, bool recalc)
{
    if (!paragraph)
        return;
    const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint();
    if (!caret)
        throw NilObjectException("the document has no caret");
    caret->setInsertionPoint(paragraph->getAbsoluteIndex(), offset, recalc, false);
}

FTInsertionOffset FTDocument::newInsertionOffset(const FTInsertionOffset& position)
{
    return newInsertionOffset(position.paragraph, position.offset);
}
