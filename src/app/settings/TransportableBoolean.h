/*
 * Holds one truth value that is read from and written to a "boolean" element.
 */
#pragma once
// The "boolean" kind of the settings file (type 4).

#include "app/settings/TransportableItem.h"
#include <utility>

class TransportableBoolean : public TransportableItem {
public:
    TransportableBoolean() = default;
    explicit TransportableBoolean(bool value) : Value(std::move(value)) {}
    // Value is already false when Constructor runs, so an empty element gives false.
    explicit TransportableBoolean(const pugi::xml_node& node) { Constructor(node); }

    pugi::xml_node AsXMLElement(pugi::xml_node parent) const override;
    void Constructor(const pugi::xml_node& node) override;
    int32_t Type() const override { return 4; }

    bool Value = false;
};
