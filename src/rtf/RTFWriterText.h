#pragma once
// The text forms the RTF writer puts into a document: run text, font and
// style names, and link targets, each escaped so that the document stays
// well-formed and reads back to the same characters. The result is plain
// ASCII: every character outside it is written as a hex or Unicode escape.

#include "platform/text/Text.h"

#include <string>
#include <string_view>

namespace RTFWriterText {

// Run text. Backslash and braces are escaped, a tab becomes "\tab ", a line
// end (LF, CR or CR LF) "\line ", other control characters and characters
// 160 to 255 hex escapes ("\'E9"), and every other character beyond ASCII
// "\uc0" and one "\uN " word per UTF-16 code unit (N signed: 65535 is -1),
// so a character above U+FFFF becomes a surrogate pair of two adjacent words.
std::string escape(std::u32string_view text);

// A font or style name, which a semicolon ends in the font table and the
// stylesheet: as escape(), with ';' and every control character as hex escapes.
std::string escapeName(std::u32string_view name);

// A hyperlink target, which stands in double quotes in the field instruction:
// as escapeName(), with '"' written as the URL escape "%22".
std::string escapeLinkTarget(std::u32string_view target);

} // namespace RTFWriterText
