#pragma once
// The ordered list of open scripts; it keeps the scripts it lists alive.

#include <cstdint>
#include <memory>
#include <vector>

class clsScript;

class clsScriptList {
public:
    // Appends the script at the end (no check for a script already listed).
    void Add(const std::shared_ptr<clsScript>& script);
    // The index of the first entry that is this very script; -1 when absent.
    int32_t IndexOf(const clsScript* script) const;
    // The script at the index; OutOfBoundsException outside 0 to ItemCount - 1.
    std::shared_ptr<clsScript> Item(int32_t index) const;
    int32_t ItemCount() const { return static_cast<int32_t>(m_aroScript.size()); }
    // Removes the entry found by IndexOf; nothing when absent.
    void Remove(const clsScript* script);
    void RemoveAll() { m_aroScript.clear(); }

private:
    std::vector<std::shared_ptr<clsScript>> m_aroScript;
};
