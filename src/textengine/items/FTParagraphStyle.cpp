#include "textengine/items/FTParagraphStyle.h"

#include "platform/text/NumberText.h"
#include "rtf/RTFParagraphStyle.h"
#include "rtf/RTFWriter.h"
#include "textengine/core/FTGeometryLimits.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/core/FTXmlAttributes.h"

#include <string>

// XML attributes added to the character style's: "as" space after, "a"
// alignment, "bs" space before, "fi"/"fid" first indent and its flag,
// "lm"/"lmd" and "rm"/"rmd" the margins and their flags, "ls" line spacing.
// The older form keeps no flags for the two spaces, the alignment and the
// line spacing and reads them as undefined; so that a style that defines them
// keeps them through a save, their flags travel in the extra attributes
// "asd", "ad", "bsd" and "lsd". An element without them reads them undefined.

using namespace FTXml;

FTParagraphStyle::FTParagraphStyle(FormattedText* control, const RTFParagraphStyle& style)
    : FTCharacterStyle(control, static_cast<const RTFCharacterStyle&>(style))
{
    afterSpace = style.getAfterSpace();
    afterSpaceDefined = style.isAfterSpaceDefined();
    alignment = style.getAlignment();
    alignmentDefined = style.isAlignmentDefined();
    beforeSpace = style.getBeforeSpace();
    beforeSpaceDefined = style.isBeforeSpaceDefined();
    firstIndent = style.getFirstIndent();
    firstIndentDefined = style.isFirstIndentDefined();
    leftMargin = style.getLeftMargin();
    leftMarginDefined = style.isLeftMarginDefined();
    lineSpacing = style.getLineSpacing();
    lineSpacingDefined = style.isLineSpacingDefined();
    rightMargin = style.getRightMargin();
    rightMarginDefined = style.isRightMarginDefined();
    boundLengths();
}

FTParagraphStyle::FTParagraphStyle(FormattedText* control, pugi::xml_node element)
    : FTCharacterStyle(control, element)
{
    afterSpace = realOf(element, "as");
    alignment = NumberText::parseInt(textOf(element, "a"));
    beforeSpace = realOf(element, "bs");
    firstIndent = realOf(element, "fi");
    firstIndentDefined = boolOf(element, "fid");
    leftMargin = realOf(element, "lm");
    leftMarginDefined = boolOf(element, "lmd");
    rightMargin = realOf(element, "rm");
    rightMarginDefined = boolOf(element, "rmd");
    lineSpacing = realOf(element, "ls");
    afterSpaceDefined = boolOf(element, "asd");
    alignmentDefined = boolOf(element, "ad");
    beforeSpaceDefined = boolOf(element, "bsd");
    lineSpacingDefined = boolOf(element, "lsd");
    boundLengths();
}

void FTParagraphStyle::boundLengths()
{
    // The same ranges as a paragraph's, on every path a style comes in by;
    // a line spacing of 0 keeps its meaning of single spacing.
    afterSpace = FTGeometryLimits::boundSpace(afterSpace);
    beforeSpace = FTGeometryLimits::boundSpace(beforeSpace);
    firstIndent = FTGeometryLimits::boundIndent(firstIndent);
    leftMargin = FTGeometryLimits::boundMargin(leftMargin);
    rightMargin = FTGeometryLimits::boundMargin(rightMargin);
    lineSpacing = lineSpacing > 0 ? FTGeometryLimits::boundLineSpacing(lineSpacing) : 0.0;
}

void FTParagraphStyle::setAfterSpace(double value)
{
    afterSpace = value;
    afterSpaceDefined = true;
}

void FTParagraphStyle::setAlignment(int32_t value)
{
    alignment = value;
    alignmentDefined = true;
}

void FTParagraphStyle::setBeforeSpace(double value)
{
    beforeSpace = value;
    beforeSpaceDefined = true;
}

void FTParagraphStyle::setFirstIndent(double value)
{
    firstIndent = value;
    firstIndentDefined = true;
}

void FTParagraphStyle::setLeftMargin(double value)
{
    leftMargin = value;
    leftMarginDefined = true;
}

void FTParagraphStyle::setLineSpacing(double value)
{
    lineSpacing = value;
    lineSpacingDefined = true;
}

void FTParagraphStyle::setRightMargin(double value)
{
    rightMargin = value;
    rightMarginDefined = true;
}

void FTParagraphStyle::getXML(pugi::xml_node element) const
{
    // The format's attributes first, the extra flags of both parts after them.
    getXMLAttributes(element);
    setReal(element, "as", afterSpace);
    setText(element, "a", std::to_string(alignment));
    setReal(element, "bs", beforeSpace);
    setReal(element, "fi", firstIndent);
    setBool(element, "fid", firstIndentDefined);
    setReal(element, "lm", leftMargin);
    setBool(element, "lmd", leftMarginDefined);
    setReal(element, "rm", rightMargin);
    setBool(element, "rmd", rightMarginDefined);
    setReal(element, "ls", lineSpacing);
    getXMLDefinedFlags(element);
    setBool(element, "asd", afterSpaceDefined);
    setBool(element, "ad", alignmentDefined);
    setBool(element, "bsd", beforeSpaceDefined);
    setBool(element, "lsd", lineSpacingDefined);
}

void FTParagraphStyle::getRTF(RTFWriter& writer) const
{
    auto target = std::make_shared<RTFParagraphStyle>(getStyleName());
    FTCharacterStyle::getRTF(writer, target);
    target->setAfterSpace(afterSpace);
    target->setAlignment(alignment);
    target->setBeforeSpace(beforeSpace);
    if (firstIndentDefined)
        target->setFirstIndent(firstIndent);
    if (leftMarginDefined)
        target->setLeftMargin(leftMargin);
    if (rightMarginDefined)
        target->setRightMargin(rightMargin);
    target->setLineSpacing(lineSpacing);
    writer.addParagraphStyle(target);
}
