#pragma once
// One font of the RTF font table, and the font of the character state: a
// family name and the RTF character set ("\fcharset"), -1 when none is given.

#include "platform/text/Text.h"

#include <cstdint>

class RTFFont {
public:
    int32_t characterSet = -1;
    int32_t codePage = 0; // "\cpg": the font's own code page; 0 when none is given
    Text font;

    RTFFont clone() const { return *this; }
    bool hasCharSet() const { return characterSet >= 0 || codePage > 0; }
    void reset();
};
