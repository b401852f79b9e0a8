/*
 * Writes text, passed through validUtf8, as one element and reads it back. An empty string gives a
 * childless element, which Constructor reads as no change.
 */
#include "app/settings/TransportableString.h"

#include "app/settings/TransportManager.h"

pugi::xml_node TransportableString::AsXMLElement(pugi::xml_node parent) const
{
    pugi::xml_node e = parent.append_child("string");
    if (!Value.empty())
        e.append_child(pugi::node_pcdata).set_value(TransportManager::validUtf8(Value).c_str());
    return e;
}

void TransportableString::Constructor(const pugi::xml_node& node)
{
    if (pugi::xml_node c = node.first_child())
        Value = c.value();
}
