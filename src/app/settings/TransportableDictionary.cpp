/*
 * Keeps a table in the order its keys were first set: pDict holds the entries and index maps each
 * key to its position there. Reading goes through setValue entry by entry, so both stay in step,
 * and writing follows the order of pDict.
 */
#include "app/settings/TransportableDictionary.h"

#include "app/settings/TransportManager.h"
#include "platform/system/Errors.h"

#include <cstring>

pugi::xml_node TransportableDictionary::AsXMLElement(pugi::xml_node parent) const
{
    pugi::xml_node e = parent.append_child("dictionary");
    for (const auto& [key, item] : pDict) {
        // An empty key would read back as a broken file: it is left out,
        // like an empty entry.
        if (!item || key.empty())
            continue;
        pugi::xml_node entry = e.append_child("item");
        entry.append_child("key").append_child(pugi::node_pcdata).set_value(TransportManager::validUtf8(key).c_str());
        item->AsXMLElement(entry);
    }
    return e;
}

void TransportableDictionary::Constructor(const pugi::xml_node& node)
{
    // Cleared together, since a position left in index would point past the emptied pDict.
    pDict.clear();
    index.clear();
    // Every child is one entry, whatever its name: the last "key" child gives
    // the key, the last child of any other name the value.
    for (pugi::xml_node entry : node.children()) {
        if (TransportManager::isBlankText(entry))
            continue;
        pugi::xml_node keyNode;
        pugi::xml_node valueNode;
        for (pugi::xml_node part : entry.children()) {
            if (TransportManager::isBlankText(part))
                continue;
            if (std::strcmp(part.name(), "key") == 0)
                keyNode = part;
            else
                valueNode = part;
        }
        if (!keyNode)
            throw XmlException("A settings entry has no key");
        if (!keyNode.first_child())
            throw XmlException("A settings entry has an empty key");
        // An entry without a value element passes a null node, which decodes to none, so the key
        // stays with an empty item. A key that occurs twice keeps its first position and takes the
        // last value.
        setValue(keyNode.first_child().value(), TransportManager::DecodeTransportableItem(valueNode));
    }
}

const std::string& TransportableDictionary::Key(int32_t position) const
{
    if (position < 0 || position >= Count())
        throw OutOfBoundsException("Dictionary position " + std::to_string(position) + " outside 0 to "
                                   + std::to_string(Count() - 1));
    return pDict[static_cast<size_t>(position)].first;
}

TransportableItemPtr TransportableDictionary::Value(const std::string& key) const
{
    auto it = index.find(key);
    // None stands for a missing key and for an empty entry alike.
    return it == index.end() ? nullptr : pDict[it->second].second;
}

void TransportableDictionary::setValue(const std::string& key, TransportableItemPtr item)
{
    // The size before the insertion is the new entry's position: with two entries a third key gets
    // 2. Setting a known key replaces the item in place, and a null item keeps the key, which is
    // how SettingsStore still finds an emptied setting by its position.
    auto [it, inserted] = index.try_emplace(key, pDict.size());
    if (inserted)
        pDict.emplace_back(key, std::move(item));
    else
        pDict[it->second].second = std::move(item);
}
