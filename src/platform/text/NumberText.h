#pragma once
// Numbers as the file formats write and read them: a lenient reading that
// takes the leading number of a text (anything else reads as 0), and the
// shortest locale-free decimal text of a real that reads back to the same value.

#include <cstdint>
#include <string>
#include <string_view>

namespace NumberText {

// The leading number of the text after leading blanks: an optional sign,
// digits with an optional fraction and exponent, or "&h" hexadecimal.
// An empty text or one without a leading number gives 0.
double parseReal(std::string_view text);
// The same number made an integer (truncated toward zero, clamped to 32 bits).
int32_t parseInt(std::string_view text);
int64_t parseInt64(std::string_view text);

// Shortest text that reads back exactly, with "." and no locale: 1 -> "1",
// 0.1 -> "0.1", 1e+21 -> "1e+21". Infinity and NaN are written as 0.
std::string formatReal(double value);

} // namespace NumberText
