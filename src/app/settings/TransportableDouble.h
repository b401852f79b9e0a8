/*
 * Holds one real number. Building it from a node runs this class's own Constructor, so a node
 * without content leaves the 0.0 that Value starts with.
 */
#pragma once
// The "double" kind of the settings file (type 3).

#include "app/settings/TransportableItem.h"
#include <utility>

class TransportableDouble : public TransportableItem {
public:
    TransportableDouble() = default;
    explicit TransportableDouble(double value) : Value(std::move(value)) {}
    explicit TransportableDouble(const pugi::xml_node& node) { Constructor(node); }

    pugi::xml_node AsXMLElement(pugi::xml_node parent) const override;
    void Constructor(const pugi::xml_node& node) override;
    int32_t Type() const override { return 3; }

    double Value = 0.0;
};
