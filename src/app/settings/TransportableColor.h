#pragma once
// The "color" kind of the settings file (type 7): "r,g,b" with each
// component 0-255; the colour is always opaque.

#include "app/settings/TransportableItem.h"
#include "platform/draw/Color.h"

#include <utility>

class TransportableColor : public TransportableItem {
public:
    TransportableColor() = default;
    explicit TransportableColor(Color value) : Value(std::move(value)) {}
    explicit TransportableColor(const pugi::xml_node& node) { Constructor(node); }

    pugi::xml_node AsXMLElement(pugi::xml_node parent) const override;
    void Constructor(const pugi::xml_node& node) override;
    int32_t Type() const override { return 7; }

    Color Value;
};
