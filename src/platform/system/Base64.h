#pragma once
// Base64 in one line, without line breaks, as the XML attributes carry it.

#include <cstdint>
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

inline constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Whether the character is one of the alphabet's 64 ("=" is not).
inline bool isDigit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// The four characters of three bytes, given as the low 24 bits of v (the
// first byte highest), written at out.
inline void encodeGroup(uint32_t v, char* out)
{
    out[0] = kAlphabet[(v >> 18) & 63];
    out[1] = kAlphabet[(v >> 12) & 63];
    out[2] = kAlphabet[(v >> 6) & 63];
    out[3] = kAlphabet[v & 63];
}

} // namespace Base64
