/*
 * Builds, resets, copies and orders caret positions. A position refers to its document weakly, so
 * holding one does not keep the document alive.
 */
#include "textengine/FTInsertionOffset.h"

FTInsertionOffset::FTInsertionOffset(const std::shared_ptr<FTDocument>& document) : doc(document) {}

FTInsertionOffset::FTInsertionOffset(const std::shared_ptr<FTDocument>& document, int32_t p, int32_t o, bool b)
    : paragraph(p), offset(o), bias(b), doc(document)
{
}

void FTInsertionOffset::clear()
{
    paragraph = -1;
    offset = -1;
    bias = false;
}

std::shared_ptr<FTInsertionOffset> FTInsertionOffset::clone() const
{
    auto copy = std::make_shared<FTInsertionOffset>(doc.lock(), paragraph, offset, bias);
    // If the document is gone, lock() handed the constructor null; this keeps the original's
    // expired reference rather than an empty one.
    copy->doc = doc;
    return copy;
}

int32_t FTInsertionOffset::operator_compare(const FTInsertionOffset* other) const
{
    // An unset side gives -1 whichever way round the two are compared, so check isSet() before
    // trusting the sign.
    if (!other || !isSet() || !other->isSet())
        return -1;
    if (paragraph != other->paragraph)
        return paragraph < other->paragraph ? -1 : 1;
    if (offset != other->offset)
        return offset < other->offset ? -1 : 1;
    return 0;
}
