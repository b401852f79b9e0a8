#pragma once
// A named paragraph style: the character attributes of RTFCharacterStyle plus
// the paragraph's spacing, alignment, indents and line spacing, each with its
// defined flag. Lengths are inches, line spacing a multiple of single spacing,
// alignment the text engine's numbering (1 left, 2 centre, 3 right).

#include "rtf/RTFCharacterStyle.h"

class RTFParagraphStyle : public RTFCharacterStyle {
public:
    using RTFCharacterStyle::RTFCharacterStyle;

    // The paragraph words (alignment, first indent, space before and after,
    // left and right indents, line spacing) followed by the character words.
    // Lengths are written in whole twips, line spacing as a whole number of
    // twips per line with "\slmult1". The paragraph background colour is
    // carried only and never written.
    std::string getAttributes(const RTFWriter& writer) const override;

    double getAfterSpace() const { return afterSpace; }
    int32_t getAlignment() const { return alignment; }
    double getBeforeSpace() const { return beforeSpace; }
    double getFirstIndent() const { return firstIndent; }
    double getLeftMargin() const { return leftMargin; }
    double getLineSpacing() const { return lineSpacing; }
    Color getParagraphBackgroundColor() const { return paragraphBackgroundColor; }
    double getRightMargin() const { return rightMargin; }

    bool isAfterSpaceDefined() const { return afterSpaceDefined; }
    bool isAlignmentDefined() const { return alignmentDefined; }
    bool isBeforeSpaceDefined() const { return beforeSpaceDefined; }
    bool isFirstIndentDefined() const { return firstIndentDefined; }
    bool isLeftMarginDefined() const { return leftMarginDefined; }
    bool isLineSpacingDefined() const { return lineSpacingDefined; }
    bool isParagraphBackgroundColorDefined() const { return paragraphBackgroundColorDefined; }
    bool isRightMarginDefined() const { return rightMarginDefined; }

    void setAfterSpace(double value);
    void setAlignment(int32_t value);
    void setBeforeSpace(double value);
    void setFirstIndent(double value);
    void setLeftMargin(double value);
    void setLineSpacing(double value);
    void setParagraphBackgroundColor(Color value);
    void setRightMargin(double value);

private:
    double afterSpace = 0;
    bool afterSpaceDefined = false;
    int32_t alignment = 0;
    bool alignmentDefined = false;
    double beforeSpace = 0;
    bool beforeSpaceDefined = false;
    double firstIndent = 0;
    bool firstIndentDefined = false;
    double leftMargin = 0;
    bool leftMarginDefined = false;
    double lineSpacing = 0;
    bool lineSpacingDefined = false;
    Color paragraphBackgroundColor;
    bool paragraphBackgroundColorDefined = false;
    double rightMargin = 0;
    bool rightMarginDefined = false;
};
