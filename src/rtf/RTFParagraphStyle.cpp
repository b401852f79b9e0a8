/*
 * Stores the attributes of a paragraph style and writes them as RTF words. Each setter records the
 * value and raises its defined flag, which nothing here lowers again, so setting 0 also counts as
 * defined. getAttributes puts the paragraph words first and lets the base class append the
 * character words.
 */
#include "rtf/RTFParagraphStyle.h"

#include "rtf/RTFUtilities.h"

using RTFUtilities::appendTwips;

std::string RTFParagraphStyle::getAttributes(const RTFWriter& writer) const
{
    std::string out;
    if (isAlignmentDefined()) {
        switch (getAlignment()) {
        case 2: out += "\\qc "; break;
        case 3: out += "\\qr "; break;
        // Left covers 1 and also a defined value outside the numbering.
        default: out += "\\ql "; break;
        }
    }
    // Indents go by their defined flag, so an explicit 0 is passed on and can override an earlier
    // indent.
    if (isFirstIndentDefined())
        appendTwips(out, "\\fi", getFirstIndent());
    // Spacing and line spacing go by the value instead: 0 writes nothing, even when it was set
    // explicitly.
    if (getBeforeSpace() != 0)
        appendTwips(out, "\\sb", getBeforeSpace());
    if (getAfterSpace() != 0)
        appendTwips(out, "\\sa", getAfterSpace());
    if (isLeftMarginDefined())
        appendTwips(out, "\\li", getLeftMargin());
    if (isRightMarginDefined())
        appendTwips(out, "\\ri", getRightMargin());
    if (getLineSpacing() != 0) {
        out += "\\sl";
        out += std::to_string(RTFUtilities::lineSpacingToTWIPS(getLineSpacing()));
        out += " \\slmult1 ";
    }
    out += RTFCharacterStyle::getAttributes(writer);
    return out;
}

void RTFParagraphStyle::setAfterSpace(double value)
{
    afterSpace = value;
    afterSpaceDefined = true;
}

void RTFParagraphStyle::setAlignment(int32_t value)
{
    alignment = value;
    alignmentDefined = true;
}

void RTFParagraphStyle::setBeforeSpace(double value)
{
    beforeSpace = value;
    beforeSpaceDefined = true;
}

void RTFParagraphStyle::setFirstIndent(double value)
{
    firstIndent = value;
    firstIndentDefined = true;
}

void RTFParagraphStyle::setLeftMargin(double value)
{
    leftMargin = value;
    leftMarginDefined = true;
}

void RTFParagraphStyle::setLineSpacing(double value)
{
    lineSpacing = value;
    lineSpacingDefined = true;
}

void RTFParagraphStyle::setParagraphBackgroundColor(Color value)
{
    paragraphBackgroundColor = value;
    paragraphBackgroundColorDefined = true;
}

void RTFParagraphStyle::setRightMargin(double value)
{
    rightMargin = value;
    rightMarginDefined = true;
}
