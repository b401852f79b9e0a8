// Document: extending the selection by lines, and the conversion of a column
// on a laid-out line into a caret offset that the caret's line moves share.

#include "textengine/document/FTDocument.h"

#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"

int32_t FTDocument::findLineOffset(const std::shared_ptr<FTParagraph>& paragraph, int32_t x, int32_t line,
                                   double scale)
{
    if (line < 0)
        return 0;
    if (line >= paragraph->getLineCount())
        return paragraph->getLength() + 1;
    const std::shared_ptr<FTLine> laidOut = paragraph->getLine(line);
    if (line == paragraph->getLineCount() - 1 && static_cast<double>(x) >= laidOut->getWidth(scale))
        return paragraph->getLineLength(0, line) + 1;
    return laidOut->getParagraphOffset() + paragraph->findOffsetInLine(line, x, scale) - 1;
}
