#pragma once
// Attribute values of the script file, in the forms every element of the
// engine uses: booleans "true"/"false" (read true only for "true" in any
// letter case), colours "r g b", integers in decimal, reals in plain decimal
// notation (never an exponent) with the fewest digits that read back exactly.
// Reading never fails: a missing or unreadable number is 0 (an exponent is
// accepted), a missing text is empty. Characters that an XML 1.0 document
// cannot hold are left out of written texts, so that every XML reader
// accepts the file.

#include "platform/draw/Color.h"
#include "platform/text/Text.h"

#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace FTXml {

// Each setter appends the attribute, or replaces the value of one of that
// name that the element already has.
void setText(pugi::xml_node element, const char* name, std::string_view value);
void setBool(pugi::xml_node element, const char* name, bool value);
void setColor(pugi::xml_node element, const char* name, Color value);
void setReal(pugi::xml_node element, const char* name, double value);
void setInt(pugi::xml_node element, const char* name, int64_t value);

// The same for an element that its writer has just made and that has no
// attribute of that name yet: the attribute is appended without looking for
// one of the name first.
void addText(pugi::xml_node element, const char* name, std::string_view value);
void addReal(pugi::xml_node element, const char* name, double value);
void addInt(pugi::xml_node element, const char* name, int64_t value);

// The text form of a real in the script file (also inside composite values).
std::string realText(double value);
// The value as setText writes it: without the characters XML cannot hold.
std::string writableText(std::string_view value);
// An attribute's text as setText would write it again, so that what is read
// is what the next save writes (a link of nothing but control characters
// reads as no link).
Text writableTextOf(pugi::xml_node element, const char* name);
std::string realText(double value);

std::string_view textOf(pugi::xml_node element, const char* name);
Text unicodeTextOf(pugi::xml_node element, const char* name);
bool boolOf(pugi::xml_node element, const char* name);
Color colorOf(pugi::xml_node element, const char* name, Color fallback);
double realOf(pugi::xml_node element, const char* name);
int32_t intOf(pugi::xml_node element, const char* name);

} // namespace FTXml
