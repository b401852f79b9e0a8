#pragma once
// The writer's keyed tables of fonts and colours: text keys that compare
// without regard to letter case, text values, and the keys in the order they
// were first entered (which sets the numbering of the font and colour tables).

#include "platform/text/Text.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class RTFWriterDictionary {
public:
    // Adds the key with the value, or replaces the value of a key already
    // present (under any letter case; the first spelling is kept).
    void set(const Text& key, std::string value);
    // The value of the key; throws std::out_of_range when the key is absent.
    const std::string& lookup(const Text& key) const;
    bool hasKey(const Text& key) const;
    void remove(const Text& key);
    void clear();
    size_t count() const { return m_entries.size(); }
    // The keys, in the order they were first entered.
    std::vector<Text> keys() const;

private:
    std::vector<std::pair<Text, std::string>> m_entries;
    std::unordered_map<Text, size_t> m_index; // lower-cased key -> entry
};
