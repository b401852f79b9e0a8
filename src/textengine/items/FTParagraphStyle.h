#pragma once
// A named paragraph style: a character style plus the paragraph's spacing,
// alignment, indents and line spacing, each with its own defined flag.
// Lengths are inches, alignment the paragraphs' code (1 left, 2 centre,
// 3 right), line spacing a factor (1.0 single).

#include "textengine/items/FTCharacterStyle.h"

class RTFParagraphStyle;

class FTParagraphStyle : public FTCharacterStyle {
public:
    // The name and RTF character-style constructors of the character style.
    using FTCharacterStyle::FTCharacterStyle;
    // The character part from the RTF style, then the seven paragraph values
    // with their flags; the RTF paragraph background is not taken.
    FTParagraphStyle(FormattedText* control, const RTFParagraphStyle& style);
    // The character attributes, then the paragraph attributes of getXML.
    FTParagraphStyle(FormattedText* control, pugi::xml_node element);

    double getAfterSpace() const { return afterSpace; }
    int32_t getAlignment() const { return alignment; }
    double getBeforeSpace() const { return beforeSpace; }
    double getFirstIndent() const { return firstIndent; }
    double getLeftMargin() const { return leftMargin; }
    double getLineSpacing() const { return lineSpacing; }
    double getRightMargin() const { return rightMargin; }

    bool isAfterSpaceDefined() const { return afterSpaceDefined; }
    bool isAlignmentDefined() const { return alignmentDefined; }
    bool isBeforeSpaceDefined() const { return beforeSpaceDefined; }
    bool isFirstIndentDefined() const { return firstIndentDefined; }
    bool isLeftMarginDefined() const { return leftMarginDefined; }
    bool isLineSpacingDefined() const { return lineSpacingDefined; }
    bool isRightMarginDefined() const { return rightMarginDefined; }

    // Each stores the value unchecked and marks it defined.
    void setAfterSpace(double value);
    void setAlignment(int32_t value);
    void setBeforeSpace(double value);
    void setFirstIndent(double value);
    void setLeftMargin(double value);
    void setLineSpacing(double value);
    void setRightMargin(double value);

    void getXML(pugi::xml_node element) const override;
    // Adds the style to the writer as an RTF paragraph style.
    void getRTF(RTFWriter& writer) const;
    using FTCharacterStyle::getRTF;

private:
    // Holds the lengths read from a file to the ranges a paragraph takes.
    void boundLengths();

    double afterSpace = 0.0;
    bool afterSpaceDefined = false;
    int32_t alignment = -1;
    bool alignmentDefined = false;
    double beforeSpace = 0.0;
    bool beforeSpaceDefined = false;
    double firstIndent = 0.0;
    bool firstIndentDefined = false;
    double leftMargin = 0.0;
    bool leftMarginDefined = false;
    double lineSpacing = 1.0;
    bool lineSpacingDefined = false;
    double rightMargin = 0.0;
    bool rightMarginDefined = false;
};
