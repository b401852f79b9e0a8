#pragma once
// The caret's remembered horizontal position counts from the paragraph's
// left edge, with the first-line indent and the offset of a centred or
// right-aligned line in it; a line's own hit test counts from the start of
// the line's text. The line moves and the selection by lines convert
// between the two here.

#include <cstdint>

class FTParagraph;

namespace FTLineColumn {

// Where the text of laid-out line 'line' begins, in display pixels from the
// paragraph's left edge.
double textStart(FTParagraph& paragraph, int32_t line, double scale);

// The column x (from the paragraph's left edge) measured from the start of
// that line's text, its fraction dropped and kept within the int32_t range;
// x itself for a line the paragraph does not have.
int32_t onLine(FTParagraph& paragraph, int32_t line, int32_t x, double scale);

} // namespace FTLineColumn
