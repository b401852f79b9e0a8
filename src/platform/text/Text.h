#pragma once
// The engine's text type. Every character position of the model counts
// Unicode code points, so the model keeps its text as UTF-32: an emoji is one
// element, indexing is constant time and no edit can split a character.
// Conversion to QString happens only where Qt measures or draws.

#include <QString>
#include <string>
#include <string_view>

using Text = std::u32string;

namespace TextUtil {

Text fromQString(const QString& s);
QString toQString(const Text& t);
QString toQString(std::u32string_view t);
Text fromUtf8(std::string_view utf8);
// The code point of the UTF-8 sequence at bytes[i] (i < bytes.size()),
// moving i past it; a malformed sequence reads as U+FFFD and moves one
// byte, as fromUtf8 reads it.
char32_t nextUtf8(std::string_view bytes, size_t& i);
std::string toUtf8(std::u32string_view t);
// Latin-1: every byte is the code point of the same value.
Text fromLatin1(std::string_view bytes);
// Windows-1252: Latin-1 but for 0x80..0x9F, which hold curly quotes, dashes,
// the euro sign and others (the five bytes it leaves empty stay as Latin-1).
Text fromWindows1252(std::string_view bytes);
// UTF-16 in the given byte order; an odd last byte and unpaired surrogates
// become U+FFFD.
Text fromUtf16(std::string_view bytes, bool bigEndian);
// UTF-32 in the given byte order; values that are no code point and a last
// group of fewer than four bytes become U+FFFD.
Text fromUtf32(std::string_view bytes, bool bigEndian);
// The text of a text file's bytes: UTF-16 or UTF-32 after their byte order
// mark, UTF-8 (a byte order mark dropped) when the bytes are well-formed
// UTF-8, else Windows-1252.
Text fromFileBytes(std::string_view bytes);

// Checks whether the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool isValidUtf8(std::string_view bytes);

// Substring by 1-based position and a count; out-of-range parts are clipped.
Text mid(const Text& t, int start, int count);

char32_t toLower(char32_t c);
char32_t toUpper(char32_t c);
Text lower(const Text& t);
Text upper(const Text& t);
bool equalsIgnoreCase(std::u32string_view a, std::u32string_view b);
// 1-based position of the first occurrence of needle in hay at or after
// 'start' (1-based), ignoring case; 0 when absent.
int findIgnoreCase(std::u32string_view hay, std::u32string_view needle, int start = 1);

bool isSpace(char32_t c);
Text trim(const Text& t);

// How many characters two texts have in common at their start, and then at
// their end (the two never overlap: together at most the shorter's size):
// where an edit changed one into the other.
struct CommonEnds {
    size_t start = 0;
    size_t end = 0;
};
CommonEnds commonEnds(std::u32string_view before, std::u32string_view after);

} // namespace TextUtil
