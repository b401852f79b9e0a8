#include "textengine/core/FTXmlAttributes.h"

#include "platform/text/NumberText.h"
#include "textengine/core/FTUtilities.h"

#include <charconv>
#include <cmath>

namespace FTXml {

namespace {

// The number of bytes at i that form a character outside the XML 1.0 set (a
// control character other than tab, line feed and carriage return, or
// U+FFFE / U+FFFF), or 0. The engine's UTF-8 never holds surrogates.
size_t unwritableAt(std::string_view text, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
        return 1;
    if (c == 0xEF && i + 2 < text.size() && byte(i + 1) == 0xBF && (byte(i + 2) & 0xFE) == 0xBE)
        return 3;
    return 0;
}

bool allWritable(std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 || c == 0xEF) && unwritableAt(text, i))
            return false;
    }
    return true;
}

// A name or link taken over from a damaged file may hold a control
// character; written as a character reference it would make the whole file
// unreadable to a strict XML reader. Texts that hold none (nearly all) are
// copied once, into the attribute.
void setWritableValue(pugi::xml_attribute attribute, std::string_view value)
{
    if (allWritable(value)) {
        attribute.set_value(value.data(), value.size());
        return;
    }
    const std::string text = writableText(value);
    attribute.set_value(text.data(), text.size());
}

} // namespace

std::string writableText(std::string_view value)
{
    std::string text;
    text.reserve(value.size());
    for (size_t i = 0; i < value.size();) {
        if (const size_t skip = unwritableAt(value, i)) {
            i += skip;
            continue;
        }
        text.push_back(value[i++]);
    }
    return text;
}

Text writableTextOf(pugi::xml_node element, const char* name)
{
    return TextUtil::fromUtf8(writableText(element.attribute(name).value()));
}

void setText(pugi::xml_node element, const char* name, std::string_view value)
{
    // An element that already has the attribute (one that a custom object
    // made itself) gets the new value: a name twice makes no XML at all.
    pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute)
        attribute = element.append_attribute(name);
    setWritableValue(attribute, value);
}

void addText(pugi::xml_node element, const char* name, std::string_view value)
{
    setWritableValue(element.append_attribute(name), value);
}

std::string realText(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return "0";
    // Fixed notation with the shortest digits that read back to the value;
    // the longest (the smallest subnormal) takes some 330 characters.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return NumberText::formatReal(value);
    return std::string(buffer, result.ptr);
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
    setText(element, name, realText(value));
}

void setInt(pugi::xml_node element, const char* name, int64_t value) { setText(element, name, std::to_string(value)); }

void addReal(pugi::xml_node element, const char* name, double value) { addText(element, name, realText(value)); }

void addInt(pugi::xml_node element, const char* name, int64_t value) { addText(element, name, std::to_string(value)); }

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
