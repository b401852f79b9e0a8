/*
 * Keeps an ordered list whose slots may be empty, and converts it to and from an "array" element
 * by leaving each child to TransportManager or to the item itself. Access by position goes through
 * checkIndex first.
 */
#include "app/settings/TransportableArray.h"

#include "app/settings/TransportManager.h"
#include "app/settings/TransportableString.h"
#include "platform/system/Errors.h"

#include <string>

pugi::xml_node TransportableArray::AsXMLElement(pugi::xml_node parent) const
{
    pugi::xml_node e = parent.append_child("array");
    // Positions can shift over a save and a load: a list of A, none, B is written as two elements
    // and comes back with B at 1 instead of 2.
    for (const TransportableItemPtr& item : Values)
        if (item)
            item->AsXMLElement(e);
    return e;
}

void TransportableArray::Constructor(const pugi::xml_node& node)
{
    Values.clear();
    for (pugi::xml_node child : node.children()) {
        if (TransportManager::isBlankText(child))
            continue;
        Values.push_back(TransportManager::DecodeTransportableItem(child));
    }
}

void TransportableArray::Append(TransportableItemPtr item)
{
    Values.push_back(std::move(item));
}

bool TransportableArray::HasString(std::string_view text) const
{
    // The cast gives null for an empty slot as well as for another kind, so both are passed over.
    for (const TransportableItemPtr& item : Values)
        if (auto s = std::dynamic_pointer_cast<TransportableString>(item); s && s->Value == text)
            return true;
    return false;
}

void TransportableArray::checkIndex(int32_t index) const
{
    // In an empty list every index is refused, 0 included.
    if (index < 0 || index >= Count())
        throw OutOfBoundsException("Array index " + std::to_string(index) + " outside 0 to "
                                   + std::to_string(Count() - 1));
}

TransportableItemPtr TransportableArray::Item(int32_t index) const
{
    checkIndex(index);
    return Values[static_cast<size_t>(index)];
}

void TransportableArray::setItem(int32_t index, TransportableItemPtr item)
{
    checkIndex(index);
    Values[static_cast<size_t>(index)] = std::move(item);
}

void TransportableArray::Remove(int32_t index)
{
    checkIndex(index);
    Values.erase(Values.begin() + index);
}
