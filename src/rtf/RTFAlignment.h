#pragma once
// Paragraph alignment as the RTF reader's paragraph state and the writer's
// content contexts number it. The named styles and the text engine use their
// own numbering (1 left, 2 centre, 3 right).

#include <cstdint>

namespace RTFUtilities {

enum class RTFAlignment : int32_t {
    Left = 0,   // "\ql"
    Center = 1, // "\qc"
    Right = 2,  // "\qr"
    NotSet = 4, // after "\pard"; no alignment word is written
};

} // namespace RTFUtilities
