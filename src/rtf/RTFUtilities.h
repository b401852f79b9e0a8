#pragma once
// Routines that the RTF reader and writer share: bytes as hexadecimal text
// and back (the form of picture data in RTF), inches and twips, the text key
// of a colour, pictures as PNG bytes and back, and the RTF picture group of a
// picture. Byte strings are std::string whose chars are single bytes.

#include "platform/draw/Color.h"
#include "platform/draw/Picture.h"
#include "platform/text/Text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace RTFUtilities {

// Fills the byte-to-hex table once; later calls do nothing.
void initialize();

// Two upper-case hexadecimal digits per byte, no separators: {0,10,255} -> "000AFF".
std::string binaryToHex(std::string_view bytes);

// Reads the text two characters at a time. Each pair is read as a hexadecimal
// number that stops at the first character that is no hex digit ("4G" -> 4,
// "G4" -> 0). An unpaired last digit is dropped, so a text of odd length
// gives floor(n/2) bytes and never fails.
std::string hexToBinary(std::string_view hex);

// "R G B" in decimal, single blanks: the key of a colour in the writer's tables.
std::string colorToString(Color c);
// The colour's text form as a key of the writer's colour table.
Text colorKey(Color c);

// Inches to twips (1440 per inch), rounded to the nearest whole twip so that
// values read back from twips convert to exactly the same number. NaN gives 0;
// values beyond the 32-bit range are clamped.
int32_t inchesToTWIPS(double inches);
// Appends a control word with a length in inches as its twips parameter and
// the blank that ends it ("\\li1440 ").
void appendTwips(std::string& out, const char* word, double inches);
// Whether a control word's parameter text holds a digit.
bool hasDigits(std::string_view parameter);
double TWIPSToInches(int32_t twips);

// A line spacing given as a multiple of single spacing, in the whole twips
// that "\sl" takes with "\slmult1" (240 per line): 1.5 -> 360, 1.15 -> 276.
int32_t lineSpacingToTWIPS(double multiple);

// The picture as PNG bytes; a null picture gives empty bytes.
std::string pictureToPNGString(const Picture& picture);

// Decodes image bytes of any format the platform reads; no picture when the
// data can't be decoded or is empty. The format named by the PNG and JPEG
// variants is not enforced: they decode whatever the data holds.
std::optional<Picture> stringToPicture(std::string_view bytes);
std::optional<Picture> PNGStringToPicture(std::string_view bytes);
std::optional<Picture> JPEGStringToPicture(std::string_view bytes);

// The RTF picture group: "{\pict \pngblip \picwW \pichH <PNG as hex>}".
// A null picture gives empty text (no group), since a group without data
// would not read back as a picture.
std::string convertPNG(const Picture& picture);

} // namespace RTFUtilities
