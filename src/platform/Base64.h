#pragma once
// Base64 in one line, without line breaks, as the XML attributes carry it.

#include <string>
#include <string_view>

namespace Base64 {
std::string encode(std::string_view bytes);
// Appends the encoding of the bytes to text. Pieces whose lengths are
// multiples of three, appended one after the other, give the encoding of
// the whole.
void appendEncoded(std::string& text, std::string_view bytes);
// Decodes leniently: characters outside the alphabet ("=" among them) are
// skipped; a last group of two or three characters gives one or two bytes.
std::string decode(std::string_view text);
} // namespace Base64
