/*
 * Writes a colour as three decimal numbers with commas between them and reads such text back,
 * refusing text with fewer than three parts.
 */
#include "app/settings/TransportableColor.h"

#include "platform/system/Errors.h"
#include "platform/text/NumberText.h"

#include <string_view>
#include <vector>

pugi::xml_node TransportableColor::AsXMLElement(pugi::xml_node parent) const
{
    pugi::xml_node e = parent.append_child("color");
    e.append_child(pugi::node_pcdata).set_value(Value.toDecimalText(',').c_str());
    return e;
}

void TransportableColor::Constructor(const pugi::xml_node& node)
{
    pugi::xml_node c = node.first_child();
    if (!c) {
        // An empty element is no error: it resets the value to a default Color.
        Value = Color();
        return;
    }
    const std::string_view text = c.value();
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Stops after three parts: "1,2,3,4" gives 1, 2 and 3 and drops the rest, while "10,20" ends
    // with two and is refused below. The parts are views into the node's text, so the document
    // must outlive them.
    while (parts.size() < 3) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    if (parts.size() < 3)
        throw XmlException("A colour needs three components: " + std::string(text));
    // Components outside 0-255 are clamped; the colour is opaque.
    Value = Color::fromRGB(NumberText::parseInt(parts[0]), NumberText::parseInt(parts[1]),
                           NumberText::parseInt(parts[2]));
}
