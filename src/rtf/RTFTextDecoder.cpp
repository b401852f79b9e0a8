/*
 * Turns the bytes of an RTF text into Unicode characters according to a Windows or Mac code page.
 * A character set number is first mapped to a code page, the code page to a list of converter
 * names, and the first name that Qt accepts gives a decoder, which is kept for later texts. Symbol
 * text goes through its own table instead, and plain ASCII needs no converter at all. Where no
 * decoder is found, decoding falls back to code page 1252 and then to Latin-1, so a caller gets
 * text even for an unknown code page.
 */
#include "rtf/RTFTextDecoder.h"

#include <array>
#include <iterator>

namespace {

// Names under which Qt's ICU-backed converters know each code page, tried in
// order. Mac code pages that ICU lacks use the Windows code page whose letters
// stand at the same positions.
const char* const* namesFor(int codePage)
{
    // The lists are static, so the pointers returned stay valid, and each ends in nullptr, which
    // stops the loop in decoderFor. A later name is tried only when the earlier ones are not
    // accepted.
    static const char* const cp1250[] = {"windows-1250", nullptr};
    static const char* const cp1251[] = {"windows-1251", nullptr};
    static const char* const cp1252[] = {"windows-1252", nullptr};
    static const char* const cp1253[] = {"windows-1253", nullptr};
    static const char* const cp1254[] = {"windows-1254", nullptr};
    static const char* const cp1255[] = {"windows-1255", nullptr};
    static const char* const cp1256[] = {"windows-1256", nullptr};
    static const char* const cp1257[] = {"windows-1257", nullptr};
    static const char* const cp1258[] = {"windows-1258", nullptr};
    static const char* const cp874[] = {"windows-874", "TIS-620", nullptr};
    static const char* const cp932[] = {"windows-31j", "Shift_JIS", nullptr};
    static const char* const cp936[] = {"GBK", "windows-936", "GB2312", nullptr};
    static const char* const cp949[] = {"windows-949", "EUC-KR", nullptr};
    static const char* const cp950[] = {"Big5", "windows-950", nullptr};
    static const char* const cp1361[] = {"Johab", "x-johab", "windows-949", nullptr};
    static const char* const cp437[] = {"IBM437", "cp437", nullptr};
    static const char* const cp850[] = {"IBM850", "cp850", nullptr};
    static const char* const cp852[] = {"IBM852", nullptr};
    static const char* const cp866[] = {"IBM866", nullptr};
    static const char* const mac[] = {"macintosh", "x-mac-roman", nullptr};
    static const char* const macJapanese[] = {"x-mac-japanese", "Shift_JIS", nullptr};
    static const char* const macChineseTrad[] = {"x-mac-chinesetrad", "Big5", nullptr};
    static const char* const macKorean[] = {"x-mac-korean", "EUC-KR", nullptr};
    static const char* const macArabic[] = {"x-mac-arabic", "windows-1256", nullptr};
    static const char* const macHebrew[] = {"x-mac-hebrew", "windows-1255", nullptr};
    static const char* const macGreek[] = {"x-mac-greek", nullptr};
    static const char* const macCyrillic[] = {"x-mac-cyrillic", nullptr};
    static const char* const macChineseSimp[] = {"x-mac-chinesesimp", "GB2312", nullptr};
    static const char* const macThai[] = {"x-mac-thai", "TIS-620", nullptr};
    static const char* const macCentralEurope[] = {"x-mac-centraleurroman", "x-mac-ce", nullptr};
    static const char* const macTurkish[] = {"x-mac-turkish", nullptr};
    static const char* const utf8[] = {"UTF-8", nullptr};
    static const char* const ascii[] = {"US-ASCII", nullptr};
    static const char* const koi8r[] = {"KOI8-R", nullptr};

    // A new code page needs both a list above and a case here. A number without a case gives
    // nullptr, and decoderFor then has no converter for it.
    switch (codePage) {
    case 1250: return cp1250;
    case 1251: return cp1251;
    case 1252: return cp1252;
    case 1253: return cp1253;
    case 1254: return cp1254;
    case 1255: return cp1255;
    case 1256: return cp1256;
    case 1257: return cp1257;
    case 1258: return cp1258;
    case 874: return cp874;
    case 932: return cp932;
    case 936: return cp936;
    case 949: return cp949;
    case 950: return cp950;
    case 1361: return cp1361;
    case 437: return cp437;
    case 850: return cp850;
    case 852: return cp852;
    case 866: return cp866;
    case 10000: return mac;
    case 10001: return macJapanese;
    case 10002: return macChineseTrad;
    case 10003: return macKorean;
    case 10004: return macArabic;
    case 10005: return macHebrew;
    case 10006: return macGreek;
    case 10007: return macCyrillic;
    case 10008: return macChineseSimp;
    case 10021: return macThai;
    case 10029: return macCentralEurope;
    case 10081: return macTurkish;
    case 20127: return ascii;
    case 20866: return koi8r;
    case 65001: return utf8;
    default: return nullptr;
    }
}

bool isAscii(std::string_view bytes)
{
    for (char c : bytes) {
        // The cast matters where char is signed: the byte 0xE9 would otherwise compare as a
        // negative number and pass for ASCII.
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

// Maps the number of "\fcharset" to a code page. The result 0 means that the number settles
// nothing; it is no code page itself, and namesFor has no converter for it.
int RTFTextDecoder::codePageForCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;   // ANSI
    case 2: return RTFTextDecoder::kSymbol;
    case 77: return 10000; // Mac Roman
    case 78: return 10001; // Mac Shift JIS
    case 79: return 10003; // Mac Hangul
    case 80: return 10008; // Mac GB2312
    case 81: return 10002; // Mac Big5
    case 82: return 1361;  // Mac Johab
    case 83: return 10005; // Mac Hebrew
    case 84: return 10004; // Mac Arabic
    case 85: return 10006; // Mac Greek
    case 86: return 10081; // Mac Turkish
    case 87: return 10021; // Mac Thai
    case 88: return 10029; // Mac East Europe
    case 89: return 10007; // Mac Russian
    case 128: return 932;  // Shift JIS
    case 129: return 949;  // Hangul
    case 130: return 1361; // Johab
    case 134: return 936;  // GB2312
    case 136: return 950;  // Big5
    case 161: return 1253; // Greek
    case 162: return 1254; // Turkish
    case 163: return 1258; // Vietnamese
    case 177: return 1255; // Hebrew
    case 178: return 1256; // Arabic
    case 186: return 1257; // Baltic
    case 204: return 1251; // Russian
    case 222: return 874;  // Thai
    case 238: return 1250; // Eastern European
    case 254: return 437;  // PC 437
    case 255: return 850;  // OEM
    default: return 0;     // 1 (default) and unassigned numbers
    }
}

// True for the East Asian code pages, the Windows ones in the first row and their Mac counterparts
// in the second, where one character can take two bytes and so must not be decoded byte by byte.
bool RTFTextDecoder::isMultiByte(int codePage)
{
    switch (codePage) {
    case 932: case 936: case 949: case 950: case 1361:
    case 10001: case 10002: case 10003: case 10008:
        return true;
    default:
        return false;
    }
}

// Looks in the cache first and searches the names only on the first request for a code page. The
// decoder stays owned by the cache; callers get a plain pointer, which is null when no name was
// accepted.
QStringDecoder* RTFTextDecoder::decoderFor(int codePage)
{
    auto it = mDecoders.find(codePage);
    if (it != mDecoders.end())
        return it->second.get();
    std::unique_ptr<QStringDecoder> decoder;
    if (const char* const* names = namesFor(codePage)) {
        for (; *names; ++names) {
            auto candidate = std::make_unique<QStringDecoder>(*names, QStringConverter::Flag::Stateless);
            // Qt builds a decoder object for an unknown name too, so validity has to be tested
            // before the search stops.
            if (candidate->isValid()) {
                decoder = std::move(candidate);
                break;
            }
        }
    }
    // The pointer is taken before the move empties the local owner. The object itself does not
    // move, so the pointer stays good.
    QStringDecoder* result = decoder.get();
    // A failed search is stored as well, as a null entry, so that the names are not tried again
    // for each text.
    mDecoders.emplace(codePage, std::move(decoder));
    return result;
}

// Symbol is tested first because it has no converter and is read through the table in
// symbolCharacter. The first call for another code page also fills the cache.
bool RTFTextDecoder::supports(int codePage) { return codePage == kSymbol || decoderFor(codePage) != nullptr; }

char32_t RTFTextDecoder::symbolCharacter(unsigned char byte)
{
    // Positions 0x20 to 0x7E and 0xA0 to 0xFE of the Symbol font, as Unicode
    // characters; the pieces of tall brackets and integrals take the
    // bracket-piece characters of Unicode.
    static constexpr char32_t low[] = {
        0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, // 20
        0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F, // 28
        0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, // 30
        0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, // 38
        0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, // 40
        0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, // 48
        0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, // 50
        0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F, // 58
        0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, // 60
        0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, // 68
        0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, // 70
        0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C,         // 78
    };
    // The 0x0000 at position 0xF0 marks an empty place; symbolCharacter returns it as "no
    // character", the same as for a byte outside both tables.
    static constexpr char32_t high[] = {
        0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, // A0
        0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193, // A8
        0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, // B0
        0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5, // B8
        0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, // C0
        0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, // C8
        0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, // D0
        0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3, // D8
        0x25CA, 0x27E8, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, // E0
        0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA, // E8
        0x0000, 0x27E9, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, // F0
        0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD,         // F8
    };
    // Both tables are indexed by the byte less the start of its range, so a missing or extra
    // element would shift the ones after it. Each has to hold 95 entries: 0x7F - 0x20 and 0xFF -
    // 0xA0.
    static_assert(std::size(low) == 0x7F - 0x20 && std::size(high) == 0xFF - 0xA0);
    // The byte 0x61, the letter "a", gives low[0x41], which is 0x03B1, the Greek alpha.
    if (byte >= 0x20 && byte < 0x7F)
        return low[byte - 0x20];
    if (byte >= 0xA0 && byte < 0xFF)
        return high[byte - 0xA0];
    return 0;
}

Text RTFTextDecoder::decode(int codePage, std::string_view bytes)
{
    if (bytes.empty())
        return {};
    // This has to come before the ASCII shortcut, since Symbol gives other characters to many
    // bytes below 0x80.
    if (codePage == kSymbol) {
        // Control bytes stay as they are; the positions the font leaves
        // empty read as the ANSI code page reads them.
        Text text;
        text.reserve(bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte < 0x20) {
                text.push_back(byte);
            } else if (const char32_t c = symbolCharacter(byte)) {
                text.push_back(c);
            } else {
                // The byte is decoded alone, which is enough because the ANSI code page has one
                // byte per character. Byte 0x80 takes this way, being in neither table.
                text += decode(kAnsi, bytes.substr(i, 1));
            }
        }
        return text;
    }
    // Every code page used here is ASCII below 0x80, and double-byte lead
    // bytes are all 0x80 or above, so ASCII text needs no converter.
    if (isAscii(bytes))
        return Text(bytes.begin(), bytes.end());
    // A null result covers both a code page without names and one whose names were all refused.
    // The bytes are then read as 1252, and as Latin-1 if that converter is missing too.
    QStringDecoder* decoder = decoderFor(codePage);
    if (!decoder)
        decoder = decoderFor(1252);
    if (!decoder)
        return TextUtil::fromLatin1(bytes);
    // The cached decoder serves one text after another, so it is put back to its starting state; a
    // text that broke off in the middle of a character must not affect this one.
    decoder->resetState();
    const QString text = decoder->decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return TextUtil::fromQString(text);
}
