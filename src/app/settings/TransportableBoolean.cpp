/*
 * Writes a truth value as "1" or "0" and reads it back.
 */
#include "app/settings/TransportableBoolean.h"

#include <cstring>

pugi::xml_node TransportableBoolean::AsXMLElement(pugi::xml_node parent) const
{
    pugi::xml_node e = parent.append_child("boolean");
    e.append_child(pugi::node_pcdata).set_value(Value ? "1" : "0");
    return e;
}

void TransportableBoolean::Constructor(const pugi::xml_node& node)
{
    // Only the exact text "1" is true; an empty element leaves Value unchanged.
    if (pugi::xml_node c = node.first_child())
        Value = std::strcmp(c.value(), "1") == 0;
}
