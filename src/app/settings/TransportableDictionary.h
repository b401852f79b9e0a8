#pragma once
// The "dictionary" kind of the settings file (type 6): a table from text key
// to item, enumerated in the order the keys were first stored. An entry may
// hold none (an element the reader does not know); such entries are left
// out when the table is written. Keys compare exactly, letter case included.

#include "app/settings/TransportableItem.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class TransportableDictionary : public TransportableItem {
public:
    TransportableDictionary() = default;
    explicit TransportableDictionary(const pugi::xml_node& node) { Constructor(node); }

    pugi::xml_node AsXMLElement(pugi::xml_node parent) const override;
    // Throws XmlException when an entry has no "key" or an empty one.
    void Constructor(const pugi::xml_node& node) override;
    int32_t Type() const override { return 6; }

    // Entries, empty ones included.
    int32_t Count() const { return static_cast<int32_t>(pDict.size()); }
    bool HasKey(const std::string& key) const { return index.count(key) != 0; }
    // The key at a position of the enumeration order; outside 0 to Count() - 1
    // throws OutOfBoundsException.
    const std::string& Key(int32_t position) const;
    // The entry's item; none for a key without an entry or an empty entry.
    TransportableItemPtr Value(const std::string& key) const;
    // Creates the entry or replaces its item, whatever kind it held.
    void setValue(const std::string& key, TransportableItemPtr item);

private:
    std::vector<std::pair<std::string, TransportableItemPtr>> pDict;
    std::unordered_map<std::string, size_t> index;
};
