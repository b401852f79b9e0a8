/*
 * Turns bytes into Base64 text and back. Encoding goes either through Qt into a new string or
 * straight onto the end of an existing one, three bytes to four characters. Decoding looks each
 * character up in a reverse table built from the same alphabet and gathers six bits at a time.
 */
#include "platform/system/Base64.h"

#include <QByteArray>

#include <array>
#include <cstdint>

namespace Base64 {

std::string encode(std::string_view bytes)
{
    const QByteArray b64 = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64();
    return std::string(b64.constData(), static_cast<size_t>(b64.size()));
}

void appendEncoded(std::string& text, std::string_view bytes)
{
    const size_t whole = bytes.size() / 3;
    const size_t start = text.size();
    // Rounds up to whole groups before multiplying: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    // The resize may move the buffer, so out is taken after it.
    text.resize(start + (bytes.size() + 2) / 3 * 4);
    char* out = text.data() + start;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < whole; ++i, in += 3, out += 4) {
        encodeGroup(uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2], out);
    }
    const size_t left = bytes.size() - whole * 3;
    if (left > 0) {
        // A single byte 0x4D left over gives v = 0x4D0000, so the values 19 and 16, which makes
        // "TQ==".
        const uint32_t v = uint32_t(in[0]) << 16 | (left > 1 ? uint32_t(in[1]) << 8 : 0u);
        out[0] = kAlphabet[v >> 18];
        out[1] = kAlphabet[(v >> 12) & 63];
        out[2] = left > 1 ? kAlphabet[(v >> 6) & 63] : '=';
        out[3] = '=';
    }
}

std::string decode(std::string_view text)
{
    // Qt's lenient decoding, without its copies of the text: the values of
    // the alphabet's characters, four of them making three bytes.
    static const auto values = [] {
        std::array<int8_t, 256> table{};
        table.fill(-1);
        for (int i = 0; i < 64; ++i)
            table[static_cast<unsigned char>(kAlphabet[i])] = int8_t(i);
        return table;
    }();
    std::string bytes;
    // Room for the most that can come out, cut to size at the end: 7 characters reserve 6 bytes
    // and use 5.
    bytes.resize(text.size() / 4 * 3 + 3);
    char* out = bytes.data();
    uint32_t group = 0;
    int count = 0;
    for (const char c : text) {
        const int8_t v = values[static_cast<unsigned char>(c)];
        if (v < 0)
            continue;
        group = group << 6 | uint32_t(v);
        if (++count == 4) {
            *out++ = char(group >> 16);
            *out++ = char(group >> 8);
            *out++ = char(group);
            group = 0;
            count = 0;
        }
    }
    // A last group of two or three characters gives one or two bytes.
    if (count >= 2) {
        // Moves a short group to where a full one would stand: two characters hold 12 bits,
        // shifted by 12, so the first byte is again bits 16 to 23.
        group <<= 6 * (4 - count);
        *out++ = char(group >> 16);
        if (count == 3)
            *out++ = char(group >> 8);
    }
    bytes.resize(size_t(out - bytes.data()));
    return bytes;
}

} // namespace Base64
