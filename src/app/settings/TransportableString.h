/*
 * Holds one text. Building it from a node runs Constructor, and since a childless element changes
 * nothing there, Value stays the empty string it began as.
 */
#pragma once
// The "string" kind of the settings file (type 1).

#include "app/settings/TransportableItem.h"
#include <string>
#include <utility>

class TransportableString : public TransportableItem {
public:
    TransportableString() = default;
    explicit TransportableString(std::string value) : Value(std::move(value)) {}
    explicit TransportableString(const pugi::xml_node& node) { Constructor(node); }

    pugi::xml_node AsXMLElement(pugi::xml_node parent) const override;
    void Constructor(const pugi::xml_node& node) override;
    int32_t Type() const override { return 1; }

    std::string Value;
};
