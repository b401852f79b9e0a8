#pragma once
// Base64 in one line, without line breaks, as the XML attributes carry it.

#include <string>
#include <string_view>

namespace Base64 {
std::string encode(std::string_view bytes);
// Decodes leniently: characters outside the alphabet are skipped.
std::string decode(std::string_view text);
} // namespace Base64
