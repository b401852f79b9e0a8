/*
 * Keeps the entries in a vector, in order of entry, beside a hash index from the lower-cased key
 * to the position in that vector. Look-ups go through the index, while keys walks the vector, so
 * both must change together.
 */
#include "rtf/RTFWriterDictionary.h"

#include <stdexcept>

void RTFWriterDictionary::set(const Text& key, std::string value)
{
    const Text folded = TextUtil::lower(key);
    const auto it = m_index.find(folded);
    if (it != m_index.end()) {
        m_entries[it->second].second = std::move(value);
        return;
    }
    // The size before the insertion is the new entry's position, so the index is filled first.
    m_index.emplace(folded, m_entries.size());
    m_entries.emplace_back(key, std::move(value));
}

const std::string& RTFWriterDictionary::lookup(const Text& key) const
{
    const auto it = m_index.find(TextUtil::lower(key));
    if (it == m_index.end())
        throw std::out_of_range("RTF writer: key \"" + TextUtil::toUtf8(key) + "\" is not in the table");
    return m_entries[it->second].second;
}

bool RTFWriterDictionary::hasKey(const Text& key) const
{
    return m_index.count(TextUtil::lower(key)) != 0;
}

void RTFWriterDictionary::remove(const Text& key)
{
    const auto it = m_index.find(TextUtil::lower(key));
    if (it == m_index.end())
        return;
    const size_t removed = it->second;
    m_index.erase(it);
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(removed));
    // Entries behind the gap moved down by one: after removing position 1 of three, the index
    // entry 2 becomes 1.
    for (auto& entry : m_index)
        if (entry.second > removed)
            --entry.second;
}

void RTFWriterDictionary::clear()
{
    m_entries.clear();
    m_index.clear();
}

std::vector<Text> RTFWriterDictionary::keys() const
{
    std::vector<Text> out;
    out.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        out.push_back(entry.first);
    return out;
}
