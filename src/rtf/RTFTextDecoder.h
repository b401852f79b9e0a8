#pragma once
// Turns the bytes of RTF text into characters. Encodings are named by their
// Windows code page number (1252, 1251, 932, ...), which is what "\ansicpg"
// gives and what every "\fcharset" maps to. Decoders are made once per code
// page and kept for the life of the object.

#include "platform/text/Text.h"

#include <QStringDecoder>
#include <map>
#include <memory>
#include <string_view>

class RTFTextDecoder {
public:
    // Code page for the document's character set words.
    static constexpr int kAnsi = 1252;     // "\ansi", and the default
    static constexpr int kMac = 10000;     // "\mac"
    static constexpr int kPc = 437;        // "\pc"
    static constexpr int kPca = 850;       // "\pca"
    // The Symbol font's own encoding ("\fcharset2"): Greek letters,
    // mathematical signs, arrows and the bullet at their font positions.
    static constexpr int kSymbol = 42;

    // The code page of an RTF character set ("\fcharset"); 0 when the
    // character set has none of its own (the document's encoding applies):
    // 1 (default) and the numbers the RTF table does not assign.
    static int codePageForCharset(int charset);
    // The character a byte of the Symbol encoding shows; 0 for the positions
    // the font leaves empty.
    static char32_t symbolCharacter(unsigned char byte);
    // Whether this object can decode the code page.
    bool supports(int codePage);
    // Whether the code page writes characters with one or two bytes.
    static bool isMultiByte(int codePage);

    // The text the bytes spell in the code page; bytes of an unsupported code
    // page are read as Windows-1252.
    Text decode(int codePage, std::string_view bytes);

private:
    QStringDecoder* decoderFor(int codePage);

    std::map<int, std::unique_ptr<QStringDecoder>> mDecoders;
};
