/*
 * Turns a column counted from the paragraph's left edge into one counted from a line's own text:
 * onLine subtracts the start that textStart works out from the alignment.
 */
#include "textengine/document/FTLineColumn.h"

#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace FTLineColumn {

double textStart(FTParagraph& paragraph, int32_t line, double scale)
{
    const double width = paragraph.getLine(line)->getWidth(scale);
    switch (paragraph.getShownAlignment()) {
    case 2:
        // The first line is centred in its own width, after the indent: indent 40, width 400 and
        // text 300 give 40 + 50 = 90.
        if (line == 0)
            return paragraph.getFirstIndentWidth(scale)
                   + std::lround((paragraph.getFirstLineWidth(scale) - width) / 2);
        return static_cast<double>(std::lround((paragraph.getWrapWidth() * scale - width) / 2));
    case 3:
        return static_cast<double>(std::lround(paragraph.getWrapWidth() * scale)) - width;
    default:
        return line == 0 ? paragraph.getFirstIndentWidth(scale) : 0.0;
    }
}

int32_t onLine(FTParagraph& paragraph, int32_t line, int32_t x, double scale)
{
    if (line < 0 || line >= paragraph.getLineCount() || !paragraph.getLine(line))
        return x;
    // A column left of the text comes out negative; truncation goes toward zero, so -0.6 becomes
    // 0.
    const double column = std::trunc(static_cast<double>(x) - textStart(paragraph, line, scale));
    // Clamped before the cast, as converting an out-of-range double to int32_t is undefined.
    return static_cast<int32_t>(std::clamp(column, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

} // namespace FTLineColumn
