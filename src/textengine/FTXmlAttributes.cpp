/*
 * Converts typed values to and from the attributes of an XML element. The writers pass through
 * setText() and the readers through textOf(), so those two fix how attributes are added and how
 * missing ones read.
 */
#include "textengine/FTXmlAttributes.h"

#include "platform/NumberText.h"
#include "textengine/FTUtilities.h"

namespace FTXml {

void setText(pugi::xml_node element, const char* name, const std::string& value)
{
    // Appends even if the name is already there, so write each name once.
    element.append_attribute(name).set_value(value.c_str());
}

void setBool(pugi::xml_node element, const char* name, bool value)
{
    setText(element, name, FTUtilities::booleanToString(value));
}

void setColor(pugi::xml_node element, const char* name, Color value)
{
    setText(element, name, FTUtilities::colorToString(value));
}

void setReal(pugi::xml_node element, const char* name, double value)
{
    setText(element, name, NumberText::formatReal(value));
}

void setInt(pugi::xml_node element, const char* name, int64_t value) { setText(element, name, std::to_string(value)); }

// The view points into pugixml's storage and holds only while the attribute is unchanged. A
// missing attribute reads as empty.
std::string_view textOf(pugi::xml_node element, const char* name) { return element.attribute(name).value(); }

Text unicodeTextOf(pugi::xml_node element, const char* name) { return TextUtil::fromUtf8(textOf(element, name)); }

bool boolOf(pugi::xml_node element, const char* name) { return FTUtilities::stringToBoolean(textOf(element, name)); }

Color colorOf(pugi::xml_node element, const char* name, Color fallback)
{
    return FTUtilities::stringToColor(textOf(element, name), fallback);
}

double realOf(pugi::xml_node element, const char* name) { return NumberText::parseReal(textOf(element, name)); }

int32_t intOf(pugi::xml_node element, const char* name) { return NumberText::parseInt(textOf(element, name)); }

} // namespace FTXml
