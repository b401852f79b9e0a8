#pragma once
// The "array" kind of the settings file (type 5): an ordered list of items;
// a slot may hold none (an element the reader does not know), and such
// slots are left out when the list is written.

#include "app/settings/TransportableItem.h"

#include <string_view>
#include <vector>

class TransportableArray : public TransportableItem {
public:
    TransportableArray() = default;
    explicit TransportableArray(const pugi::xml_node& node) { Constructor(node); }

    pugi::xml_node AsXMLElement(pugi::xml_node parent) const override;
    void Constructor(const pugi::xml_node& node) override;
    int32_t Type() const override { return 5; }

    void Append(TransportableItemPtr item);
    int32_t Count() const { return static_cast<int32_t>(Values.size()); }
    // True when a slot holds a TransportableString equal to the text.
    bool HasString(std::string_view text) const;
    // Index 0 to Count() - 1; outside it throws OutOfBoundsException.
    TransportableItemPtr Item(int32_t index) const;
    void setItem(int32_t index, TransportableItemPtr item);
    void Remove(int32_t index);

private:
    void checkIndex(int32_t index) const;

    std::vector<TransportableItemPtr> Values;
};
