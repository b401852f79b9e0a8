#include "rtf/RTFWriterText.h"

namespace RTFWriterText {

namespace {

enum class Mode { Run, Name, Link };

void appendHexEscape(std::string& out, unsigned value)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    out += "\\'";
    out += digits[(value >> 4) & 15];
    out += digits[value & 15];
}

// One "\uN " word for a UTF-16 code unit, N signed as RTF wants it.
void appendUnicodeUnit(std::string& out, unsigned unit)
{
    const int value = unit > 32767 ? static_cast<int>(unit) - 65536 : static_cast<int>(unit);
    out += "\\u";
    out += std::to_string(value);
    out += ' ';
}

std::string escapeAs(std::u32string_view text, Mode mode)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == U'\\' && mode == Mode::Link) {
            // A field instruction doubles its backslashes, and RTF escapes each.
            out += "\\\\\\\\";
        } else if (c == U'\\' || c == U'{' || c == U'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 32) {
            if (mode == Mode::Run && c == U'\t') {
                out += "\\tab ";
            } else if (mode == Mode::Run && (c == U'\n' || c == U'\r')) {
                if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
                    ++i;
                out += "\\line ";
            } else {
                appendHexEscape(out, static_cast<unsigned>(c));
            }
        } else if (c == U';' && mode != Mode::Run) {
            appendHexEscape(out, static_cast<unsigned>(c));
        } else if (c == U'"' && mode == Mode::Link) {
            out += "%22";
        } else if (c < 128) {
            out += static_cast<char>(c);
        } else if (c >= 160 && c <= 255) {
            // Characters 128 to 159 differ between Latin-1 and the ANSI code
            // page the document declares, so they go out as Unicode words.
            appendHexEscape(out, static_cast<unsigned>(c));
        } else {
            // "\uc0": no substitute character follows. The two halves of a
            // surrogate pair stand side by side so that a reader joins them.
            out += "\\uc0";
            if (c <= 0xFFFF) {
                appendUnicodeUnit(out, static_cast<unsigned>(c));
            } else if (c <= 0x10FFFF) {
                const unsigned v = static_cast<unsigned>(c) - 0x10000;
                appendUnicodeUnit(out, 0xD800 + (v >> 10));
                appendUnicodeUnit(out, 0xDC00 + (v & 0x3FF));
            } else {
                appendUnicodeUnit(out, 0xFFFD);
            }
        }
    }
    return out;
}

} // namespace

std::string escape(std::u32string_view text)
{
    return escapeAs(text, Mode::Run);
}

std::string escapeName(std::u32string_view name)
{
    return escapeAs(name, Mode::Name);
}

std::string escapeLinkTarget(std::u32string_view target)
{
    return escapeAs(target, Mode::Link);
}

} // namespace RTFWriterText
