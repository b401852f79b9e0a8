#pragma once
// One font of the RTF font table, and the font of the character state: a
// family name and the RTF character set ("\fcharset"), -1 when none is given.

#include "platform/Text.h"

#include <cstdint>

class RTFFont {
public:
    int32_t characterSet = -1;
    Text font;

    RTFFont clone() const { return *this; }
    bool hasCharSet() const { return characterSet >= 0; }
    void reset();
};
