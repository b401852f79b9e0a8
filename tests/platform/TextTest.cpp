/*
 * Checks the text, Base64 and colour helpers against fixed values, each test on its own data, so
 * their order does not matter. The text tests take a Text as a row of code points, convert it to
 * and from UTF-16 and UTF-8, and address it by positions that start at 1. The Base64 tests set the
 * encoder against the decoder and against Qt's encoder. The colour tests cover packing, clamping,
 * conversion to text and to QColor, and the independence of the two fields.
 */
#include "platform/system/Base64.h"
#include "platform/draw/Color.h"
#include "platform/text/Text.h"

#include <QByteArray>
#include <gtest/gtest.h>

TEST(Text, CodePointsSurviveQStringRoundTrip)
{
    const Text t = U"a\U0001F600b\u00E9";
    EXPECT_EQ(t.size(), 4u);  // the emoji is one position
    const QString q = TextUtil::toQString(t);
    EXPECT_EQ(q.size(), 5);   // and two UTF-16 units
    EXPECT_EQ(TextUtil::fromQString(q), t);
}

TEST(Text, Utf8DecodingAndValidation)
{
    struct Case {
        std::string bytes;
        bool valid;
        Text decoded;
    };
    // Decoding bad input still gives text: each offending byte becomes one U+FFFD, so the two
    // overlong bytes give two and the three surrogate bytes three, while the good bytes of "caf"
    // stay.
    const Case cases[] = {
        {"abc", true, U"abc"},
        {"\xC3\xA9t\xC3\xA9", true, U"\u00E9t\u00E9"},
        {"\xF0\x9F\x98\x80", true, U"\U0001F600"},
        {"\xC0\xAF", false, U"\uFFFD\uFFFD"},          // overlong
        {"\xED\xA0\x80", false, U"\uFFFD\uFFFD\uFFFD"}, // surrogate
        {"caf\xE9", false, U"caf\uFFFD"},               // Latin-1 byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextUtil::isValidUtf8(c.bytes), c.valid) << c.bytes;
        EXPECT_EQ(TextUtil::fromUtf8(c.bytes), c.decoded) << c.bytes;
    }
    EXPECT_EQ(TextUtil::toUtf8(U"\U0001F600\u00E9"), "\xF0\x9F\x98\x80\xC3\xA9");
}

TEST(Text, MidClipsOutOfRange)
{
    const Text t = U"hello";
    EXPECT_EQ(TextUtil::mid(t, 2, 3), U"ell");
    // Position 4 is the second "l", with two characters left, so the length of 10 is cut to 2.
    EXPECT_EQ(TextUtil::mid(t, 4, 10), U"lo");
    EXPECT_EQ(TextUtil::mid(t, 6, 1), U"");
    // The range covers positions 0 and 1, and only position 1 exists, so a length of two gives one
    // character.
    EXPECT_EQ(TextUtil::mid(t, 0, 2), U"h");
    EXPECT_EQ(TextUtil::mid(t, 2, 0), U"");
}

TEST(Text, CaseInsensitiveComparisonAndSearch)
{
    EXPECT_TRUE(TextUtil::equalsIgnoreCase(U"Arial", U"ARIAL"));
    // Case is ignored beyond ASCII too, in both directions.
    EXPECT_TRUE(TextUtil::equalsIgnoreCase(U"\u00C9t\u00E9", U"\u00E9T\u00C9"));
    EXPECT_FALSE(TextUtil::equalsIgnoreCase(U"Arial", U"Arial "));
    EXPECT_EQ(TextUtil::findIgnoreCase(U".png,.jpeg", U"JPEG"), 7);
    // The match at 2 lies before the start position 3, so the next one, at 5, is found. The result
    // counts from the start of the text, which leaves 0 free to mean not found.
    EXPECT_EQ(TextUtil::findIgnoreCase(U"abcabc", U"BC", 3), 5);
    EXPECT_EQ(TextUtil::findIgnoreCase(U"abc", U"x"), 0);
}

TEST(Base64, OneLineRoundTrip)
{
    // 200 bytes encode to 268 characters, long enough for an encoder that wraps its lines to show
    // a line break. The values include zero and bytes above 127.
    std::string bytes(200, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    const std::string encoded = Base64::encode(bytes);
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
    EXPECT_EQ(Base64::decode(encoded), bytes);
    EXPECT_EQ(Base64::encode(" "), "IA==");
}

TEST(Base64, LenientDecodingAndEncodingInPieces)
{
    // Characters outside the alphabet, "=" among them, are passed over; a
    // last group of two or three characters gives one or two bytes.
    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"QUJD", "ABC"},      {"QU JD\nRA", "ABCD"}, {"!!QUJD", "ABC"}, {"QUJ=D", "ABC"},
        {"QQ==QQ==", "A\x04\x10"}, {"QQ", "A"},     {"QUI", "AB"},     {"Q", ""},
        {"", ""},             {"QQ=", "A"},
    };
    // In "QQ==QQ==" the signs are skipped and the four letters form one group, giving three bytes
    // and not "A" twice. A lone "Q" carries six bits, too few for a byte, and gives nothing.
    for (const auto& c : cases)
        EXPECT_EQ(Base64::decode(c.text), c.bytes) << c.text;

    // Pieces of a multiple of three bytes join into the encoding of the whole.
    std::string bytes(301, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 13 + 1);
    std::string pieces;
    // 99 and 201 are multiples of three, so the first two pieces need no padding. The last piece
    // is the one byte left of 301, and its padding falls at the very end, as in the whole.
    Base64::appendEncoded(pieces, std::string_view(bytes).substr(0, 99));
    Base64::appendEncoded(pieces, std::string_view(bytes).substr(99, 201));
    Base64::appendEncoded(pieces, std::string_view(bytes).substr(300));
    EXPECT_EQ(pieces, Base64::encode(bytes));
    // Lengths 0 to 3 cover the empty input, both amounts of padding and a full group.
    for (const std::string tail : {"", "a", "ab", "abc"}) {
        std::string text;
        Base64::appendEncoded(text, tail);
        EXPECT_EQ(text, QByteArray::fromStdString(tail).toBase64().toStdString()) << tail;
    }
}

TEST(Color, ComponentsAndTextForms)
{
    const Color c = Color::fromRGB(255, 128, 7);
    EXPECT_EQ(c.rgb, 0xFF8007u);
    EXPECT_EQ(c.red(), 255);
    EXPECT_EQ(c.green(), 128);
    EXPECT_EQ(c.blue(), 7);
    EXPECT_EQ(c.toDecimalText(' '), "255 128 7");
    EXPECT_EQ(c.toDecimalText(','), "255,128,7");
    EXPECT_EQ(c.toHex(), "FF8007");
    // 300 becomes 255 and -5 becomes 0, so neither spills into a neighbouring component.
    EXPECT_EQ(Color::fromRGB(300, -5, 0).rgb, 0xFF0000u);  // components clamped
    // alpha counts transparency: 0 is opaque
    EXPECT_EQ(Color(0x000000, 0).toQColor().alpha(), 255);
    EXPECT_EQ(Color(0x000000, 255).toQColor().alpha(), 0);
    // Qt's alpha counts opacity, so 55 turns into 255 - 55 = 200, the reverse of the conversion
    // above.
    EXPECT_EQ(Color::fromQColor(QColor(1, 2, 3, 55)), Color(0x010203, 200));
}

TEST(Color, FieldsShareOneWordAndStayApart)
{
    Color c(0xAB123456u, 7);  // bits above the 24 of RGB are dropped
    EXPECT_EQ(c.rgb, 0x123456u);
    EXPECT_EQ(c.alpha, 7u);
    // Filling either field with its largest value must leave the other as it was.
    c.alpha = 255;
    EXPECT_EQ(c.rgb, 0x123456u);
    c.rgb = 0xFFFFFF;
    EXPECT_EQ(c.alpha, 255u);
    // Colours are equal only if both fields are: the first pair differs in alpha alone, the second
    // in RGB alone.
    EXPECT_NE(Color(0x10, 1), Color(0x10, 2));
    EXPECT_NE(Color(0x10, 1), Color(0x11, 1));
    // The fields count as int in arithmetic, as the byte alpha was: below
    // zero is negative, not a wrapped-around unsigned value.
    EXPECT_EQ(Color(0, 0).alpha - 1, -1);
    EXPECT_LT(Color(0, 0).rgb - 1, 0);
}
