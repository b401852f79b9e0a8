#pragma once
// One typed value of the settings file. Every kind writes itself as one XML
// element and fills itself from that element; values are shared through
// std::shared_ptr and a list slot or table entry may hold none.

#include <pugixml.hpp>

#include <cstdint>
#include <memory>

class TransportableItem {
public:
    virtual ~TransportableItem() = default;

    // Appends the value's element (with its content) to the parent and returns it.
    virtual pugi::xml_node AsXMLElement(pugi::xml_node parent) const = 0;
    // Fills the value from its element. Throws XmlException on a decoding error.
    virtual void Constructor(const pugi::xml_node& node) = 0;
    // The kind's code: 1 string, 2 integer, 3 double, 4 boolean, 5 array,
    // 6 dictionary, 7 color, 8 file.
    virtual int32_t Type() const = 0;
};

using TransportableItemPtr = std::shared_ptr<TransportableItem>;
