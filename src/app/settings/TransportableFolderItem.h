#pragma once
// The "file" kind of the settings file (type 8): a reference to a file or
// folder, kept as its absolute path in UTF-8; an empty path stands for none.
// No setting uses this kind: it is read and written again as it stands.

#include "app/settings/TransportableItem.h"
#include <string>
#include <utility>

class TransportableFolderItem : public TransportableItem {
public:
    TransportableFolderItem() = default;
    explicit TransportableFolderItem(std::string value) : Value(std::move(value)) {}
    explicit TransportableFolderItem(const pugi::xml_node& node) { Constructor(node); }

    pugi::xml_node AsXMLElement(pugi::xml_node parent) const override;
    void Constructor(const pugi::xml_node& node) override;
    int32_t Type() const override { return 8; }

    std::string Value;
};
