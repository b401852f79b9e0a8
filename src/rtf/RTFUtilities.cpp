/*
 * Converts between the forms that RTF data takes: raw bytes and hexadecimal digits, inches and
 * whole twips, pictures and PNG bytes or a picture group. Encoding to hex goes through a table of
 * digit pairs built on first use, while decoding works out each digit by itself. convertPNG chains
 * the pieces: a picture becomes PNG bytes, those become hex, and the hex goes into a group with
 * the picture's size.
 */
#include "rtf/RTFUtilities.h"

#include <array>
#include <cmath>
#include <limits>

namespace RTFUtilities {

namespace {

std::array<std::array<char, 2>, 256> hexConvert{};
bool hexInitFlag = false;

// Gives -1 for a character that is no hex digit, so that readHexPair can tell it from the digit 0.
int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The leading hexadecimal number of one or two characters (at most 255).
unsigned char readHexPair(const char* p, size_t count)
{
    int value = 0;
    for (size_t i = 0; i < count; ++i) {
        const int d = hexDigitValue(p[i]);
        if (d < 0)
            break;
        value = value * 16 + d;
    }
    return static_cast<unsigned char>(value);
}

} // namespace

void initialize()
{
    if (hexInitFlag)
        return;
    static constexpr char digits[] = "0123456789ABCDEF";
    // The high four bits pick the first digit and the low four the second: 175 gives 10 and 15, so
    // "AF".
    for (int i = 0; i < 256; ++i)
        hexConvert[static_cast<size_t>(i)] = {digits[i >> 4], digits[i & 15]};
    hexInitFlag = true;
}

std::string binaryToHex(std::string_view bytes)
{
    initialize();
    std::string out;
    out.resize(bytes.size() * 2);
    char* dst = out.data();
    // The unsigned loop variable keeps bytes above 127 from becoming negative table indexes where
    // char is signed.
    for (unsigned char b : bytes) {
        const auto& pair = hexConvert[b];
        *dst++ = pair[0];
        *dst++ = pair[1];
    }
    return out;
}

std::string hexToBinary(std::string_view hex)
{
    const size_t count = hex.size() / 2;
    std::string out(count, '\0');
    for (size_t k = 0; k < count; ++k)
        out[k] = static_cast<char>(readHexPair(hex.data() + 2 * k, 2));
    return out;
}

std::string colorToString(Color c)
{
    return c.toDecimalText(' ');
}

namespace {
int32_t roundToInt32(double value)
{
    const double rounded = std::round(value);
    // NaN has to be caught first: it fails both range comparisons below and would reach the cast,
    // which is undefined for values that int32_t can't hold.
    if (std::isnan(rounded))
        return 0;
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}
} // namespace

int32_t inchesToTWIPS(double inches)
{
    return roundToInt32(inches * 1440.0);
}

int32_t lineSpacingToTWIPS(double multiple)
{
    return roundToInt32(multiple * 240.0);
}

double TWIPSToInches(int32_t twips)
{
    return static_cast<double>(twips) / 1440.0;
}

std::string pictureToPNGString(const Picture& picture)
{
    if (picture.isNull())
        return {};
    return picture.toPNG();
}

std::optional<Picture> stringToPicture(std::string_view bytes)
{
    if (bytes.empty())
        return std::nullopt;
    return Picture::fromData(bytes);
}

std::optional<Picture> PNGStringToPicture(std::string_view bytes)
{
    return stringToPicture(bytes);
}

std::optional<Picture> JPEGStringToPicture(std::string_view bytes)
{
    return stringToPicture(bytes);
}

std::string convertPNG(const Picture& picture)
{
    if (picture.isNull())
        return {};
    const std::string hex = binaryToHex(pictureToPNGString(picture));
    std::string out;
    out.reserve(hex.size() + 48);
    out += "{\\pict \\pngblip \\picw";
    out += std::to_string(picture.width());
    out += " \\pich";
    out += std::to_string(picture.height());
    // The blank ends the height's digits; without it a height of 20 followed by the hex "89" would
    // read as 2089.
    out += ' ';
    out += hex;
    out += '}';
    return out;
}

void appendTwips(std::string& out, const char* word, double inches)
{
    out += word;
    out += std::to_string(inchesToTWIPS(inches));
    out += ' ';
}

bool hasDigits(std::string_view parameter)
{
    // A lone minus sign gives false, "-12" gives true.
    return parameter.find_first_of("0123456789") != std::string_view::npos;
}

Text colorKey(Color c)
{
    return TextUtil::fromLatin1(colorToString(c));
}

} // namespace RTFUtilities
