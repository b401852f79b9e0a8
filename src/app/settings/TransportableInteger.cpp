/*
 * Writes a whole number as decimal text in one element and reads it back; an element without a
 * child keeps the value already held.
 */
#include "app/settings/TransportableInteger.h"

#include "platform/text/NumberText.h"

#include <string>

pugi::xml_node TransportableInteger::AsXMLElement(pugi::xml_node parent) const
{
    pugi::xml_node e = parent.append_child("integer");
    e.append_child(pugi::node_pcdata).set_value(std::to_string(Value).c_str());
    return e;
}

void TransportableInteger::Constructor(const pugi::xml_node& node)
{
    if (pugi::xml_node c = node.first_child())
        Value = NumberText::parseInt(c.value());
}
