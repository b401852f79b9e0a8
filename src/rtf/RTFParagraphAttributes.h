#pragma once
// The paragraph formatting in force while an RTF text is read. Lengths are in
// twips as the RTF gives them; the import converts them to inches.

#include "platform/draw/Color.h"
#include "rtf/RTFAlignment.h"

#include <cstdint>
#include <vector>

class RTFParagraphAttributes {
public:
    double afterspace = 0;   // "\sa"
    RTFUtilities::RTFAlignment alignment = RTFUtilities::RTFAlignment::Left;
    Color backgroundColor = Colors::White; // "\cbpat"
    bool useBackgroundColor = false;       // a "\cbpat" named a real colour
    double beforeSpace = 0;  // "\sb"
    double firstIndent = 0;  // "\fi", may be negative
    double leftMargin = 0;   // "\li"
    double lineSpacing = 0;  // |"\sl"|; 0 = none given
    bool pageBreak = false;  // "\pagebb", or after "\page" / "\sect": the paragraph starts a new page
    double rightMargin = 0;  // "\ri"
    std::vector<int32_t> tabStops; // "\tx" positions, in the order given

    // Back to plain paragraph formatting ("\pard"): alignment becomes NotSet.
    void reset();
};
