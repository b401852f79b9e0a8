#pragma once
// For every UTF-16 index of a text's QString form (and its end), the code
// point it belongs to: Qt's positions read as the model's.

#include "platform/text/Text.h"

#include <cstdint>
#include <vector>

inline std::vector<int32_t> codePointsOfUtf16(const Text& text)
{
    std::vector<int32_t> pointAt;
    for (size_t i = 0; i < text.size(); ++i) {
        pointAt.push_back(static_cast<int32_t>(i));
        if (text[i] > 0xFFFF)
            pointAt.push_back(static_cast<int32_t>(i));
    }
    pointAt.push_back(static_cast<int32_t>(text.size()));
    return pointAt;
}
