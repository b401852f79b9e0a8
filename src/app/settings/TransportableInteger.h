#pragma once
// The "integer" kind of the settings file (type 2): a signed 32-bit integer;
// text beyond that range saturates.

#include "app/settings/TransportableItem.h"
#include <utility>

class TransportableInteger : public TransportableItem {
public:
    TransportableInteger() = default;
    explicit TransportableInteger(int32_t value) : Value(std::move(value)) {}
    explicit TransportableInteger(const pugi::xml_node& node) { Constructor(node); }

    pugi::xml_node AsXMLElement(pugi::xml_node parent) const override;
    void Constructor(const pugi::xml_node& node) override;
    int32_t Type() const override { return 2; }

    int32_t Value = 0;
};
