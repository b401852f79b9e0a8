/*
 * Returns the paragraph state to plain formatting in place; alignment becomes NotSet, whereas a
 * new object starts with Left.
 */
#include "rtf/RTFParagraphAttributes.h"

void RTFParagraphAttributes::reset()
{
    afterspace = 0;
    alignment = RTFUtilities::RTFAlignment::NotSet;
    backgroundColor = Colors::White;
    useBackgroundColor = false;
    beforeSpace = 0;
    firstIndent = 0;
    leftMargin = 0;
    lineSpacing = 0;
    pageBreak = false;
    rightMargin = 0;
    tabStops.clear();
}
