#include "rtf/RTFTextDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(RTFTextDecoder, CharacterSetsMapToAvailableCodePages)
{
    // Every character set that RTF assigns decodes with a converter of the
    // platform; 1 (default) and unassigned numbers defer to the document.
    RTFTextDecoder decoder;
    const int assigned[] = {0, 2, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89,
                            128, 129, 130, 134, 136, 161, 162, 163, 177, 178, 186, 204, 222, 238, 254, 255};
    for (int charset : assigned) {
        const int codePage = RTFTextDecoder::codePageForCharset(charset);
        EXPECT_NE(codePage, 0) << charset;
        EXPECT_TRUE(decoder.supports(codePage)) << charset << " -> " << codePage;
    }
    for (int charset : {-1, 1, 3, 131, 200, 256})
        EXPECT_EQ(RTFTextDecoder::codePageForCharset(charset), 0) << charset;
}

struct DecodeCase {
    int codePage;
    const char* bytes;
    const char32_t* text;
};

TEST(RTFTextDecoder, DecodesEachFamilyOfCodePages)
{
    const DecodeCase cases[] = {
        {1252, "caf\xe9 \x80", U"café €"},
        {1251, "\xcf\xf0\xe8\xe2\xe5\xf2", U"Привет"},
        {1253, "\xe1\xe2\xe3", U"αβγ"},
        {1250, "\x9a\xe8\xf8", U"ščř"},
        {1254, "\xfe\xf0", U"şğ"},
        {1255, "\xf9\xec\xe5\xed", U"שלום"},
        {932, "\x82\xa0\x83\x41", U"あア"},
        {936, "\xc4\xe3\xba\xc3", U"你好"},
        {950, "\xa4\xa4\xa4\xe5", U"中文"},
        {949, "\xc7\xd1\xb1\xdb", U"한글"},
        {10000, "\x8e\x87", U"éá"},
        {437, "\x82\x9b", U"é¢"},
        {65001, "\xe2\x82\xac", U"€"},
    };
    RTFTextDecoder decoder;
    for (const DecodeCase& c : cases)
        EXPECT_EQ(decoder.decode(c.codePage, c.bytes), Text(c.text)) << c.codePage;
}

TEST(RTFTextDecoder, UnknownCodePageReadsAsWindows1252)
{
    RTFTextDecoder decoder;
    EXPECT_FALSE(decoder.supports(12345));
    EXPECT_EQ(decoder.decode(12345, "\xe9"), U"é");
    EXPECT_EQ(decoder.decode(1251, ""), U"");
}

TEST(RTFTextDecoder, SymbolFontBytesAreTheirCharacters)
{
    RTFTextDecoder decoder;
    EXPECT_EQ(decoder.decode(RTFTextDecoder::kSymbol, "\xb7 a\xb3\xc5\x44\x57\xae"), U"\u2022 \u03b1\u2265\u2295\u0394\u03a9\u2192");
    // Every printable position but the one the font leaves empty is a
    // character of its own, none a control or private-use character.
    std::u32string seen;
    for (int byte = 0x20; byte < 0xFF; ++byte) {
        if (byte >= 0x7F && byte < 0xA0)
            continue;
        const char32_t c = RTFTextDecoder::symbolCharacter(static_cast<unsigned char>(byte));
        if (byte == 0xF0) {
            EXPECT_EQ(c, 0u);
            continue;
        }
        EXPECT_GE(c, 0x20u) << byte;
        EXPECT_FALSE(c >= 0xE000 && c <= 0xF8FF) << byte;
        seen.push_back(c);
    }
    EXPECT_EQ(seen.size(), 95u + 94u);
    // Only the registered, copyright and trade-mark signs, which the font
    // has in two designs, share a character.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()) - seen.begin(), 95 + 94 - 3);
}

} // namespace

