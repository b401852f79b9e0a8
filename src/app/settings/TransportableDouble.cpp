/*
 * Writes a real number as the text of one element and reads it back, keeping the value already
 * held when the element has no child.
 */
#include "app/settings/TransportableDouble.h"

#include "platform/text/NumberText.h"

pugi::xml_node TransportableDouble::AsXMLElement(pugi::xml_node parent) const
{
    pugi::xml_node e = parent.append_child("double");
    e.append_child(pugi::node_pcdata).set_value(NumberText::formatReal(Value).c_str());
    return e;
}

void TransportableDouble::Constructor(const pugi::xml_node& node)
{
    if (pugi::xml_node c = node.first_child())
        Value = NumberText::parseReal(c.value());
}
