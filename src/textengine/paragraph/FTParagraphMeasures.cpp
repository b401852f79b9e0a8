// Paragraph: the measures of the composed paragraph and access to its lines.

#include "textengine/paragraph/FTParagraph.h"

#include "platform/system/Errors.h"
#include "textengine/items/FTItemKind.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTLineKeeper.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>

// Reads the kept height, which already includes the space before, so no line has to be made again.
double FTParagraph::getHeight(bool withBeforeSpace) const
{
    return withBeforeSpace ? height : height - getBeforeParagraphSpaceLength();
}

double FTParagraph::getHeight(bool withBeforeSpace, int32_t first, int32_t last, double scale) const
{
    if (last < first)
        return 0;
    const int32_t lastLine = getLineCount() - 1;
    // The lines' heights are added up as composition adds them, so that the
    // sum it kept stands for all the lines while they are let go.
    double linesSum = 0;
    // Only a request for all the lines can use the kept sum; a part needs the lines themselves.
    if (first <= 0 && last >= lastLine && linesLetGo()) {
        linesSum = linesHeight;
    } else {
        ensureLines();
        for (int32_t i = std::max(first, 0); i <= last && i <= lastLine; ++i)
            linesSum += lines()[static_cast<size_t>(i)]->getHeight(1.0);
    }
    double sum = (withBeforeSpace ? pa->beforeSpace * 72 : 0.0) + linesSum;
    // The space after belongs to the last line and counts only when the range ends exactly there.
    if (last == lastLine)
        sum += pa->afterSpace * 72;
    return scale * sum;
}

// Adds up the steps from one baseline to the next, starting at the line before first. So first
// must be at least 1: for 0 there is no line above, and it throws.
double FTParagraph::getBaseLineOffset(int32_t first, int32_t last) const
{
    FormattedText* view = &requireParentControl();
    double sum = 0;
    for (int32_t a = first; a <= last; ++a) {
        const std::shared_ptr<FTLine> above = getLine(a - 1);
        const std::shared_ptr<FTLine> line = getLine(a);
        if (!above || !line)
            throw OutOfBoundsException("no line pair ending at line " + std::to_string(a));
        sum += above->getDescent(1.0) + line->getAscent(1.0);
    }
    // The steps are measured at scale 1 and scaled once here.
    return view->getDisplayScale() * sum;
}

double FTParagraph::getSingleLineWidth()
{
    double w = 0;
    for (const auto& item : items)
        w += item->getWidth(1.0, 0.0);
    return w;
}

std::shared_ptr<FTLine> FTParagraph::getLine(int32_t index) const
{
    if (index < 0 || index >= getLineCount())
        return nullptr;
    ensureLines();
    // Lines made again can come out fewer than the count tested above.
    if (index >= static_cast<int32_t>(lines().size()))
        return nullptr;
    FTLineKeeper::use(*this);
    // The caller shares ownership, so the line outlives a later letLinesGo.
    return lines()[static_cast<size_t>(index)];
}

int32_t FTParagraph::getLineLength(int32_t first, int32_t last) const
{
    int32_t sum = 0;
    for (int32_t i = first; i <= last; ++i) {
        const std::shared_ptr<FTLine> line = getLine(i);
        if (!line)
            throw OutOfBoundsException("no line " + std::to_string(i) + " in the paragraph");
        sum += line->getLength();
    }
    return sum;
}

void FTParagraph::appendLine(const std::shared_ptr<FTLine>& line)
{
    if (!line)
        throw NilObjectException("no line to append");
    // Let-go lines must be back first, or the new one would land in an empty list.
    ensureLines();
    lines().push_back(line);
}

void FTParagraph::notifyChangeScale()
{
    for (const auto& item : items)
        item->callScaleChanged();
}

// Walks back from item n - 1, past empty runs and other items without text, to the nearest tab and
// answers its width. A run with text ends the search with 0.
int32_t FTParagraph::isPreviousItemTab(int32_t n) const
{
    if (n <= 0)
        return 0;
    n = std::min(n, getItemCount());
    for (int32_t i = n - 1; i >= 0; --i) {
        FTObject* item = items[static_cast<size_t>(i)].get();
        if (FTItemKind::isRun(item) && item->getLength() != 0)
            return 0;
        if (FTItemKind::isTab(item)) {
            FormattedText* view = &requireParentControl();
            // The cast drops the fraction: 35.8 becomes 35.
            return static_cast<int32_t>(item->getWidth(view->getDisplayScale(), 0.0));
        }
    }
    return 0;
}
