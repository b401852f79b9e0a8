/*
 * Finds scripts by pointer identity, not by content, in one linear search that Remove also uses;
 * removing an entry moves each later one down by one.
 */
#include "app/scripts/clsScriptList.h"

#include "platform/system/Errors.h"

void clsScriptList::Add(const std::shared_ptr<clsScript>& script) { m_aroScript.push_back(script); }

int32_t clsScriptList::IndexOf(const clsScript* script) const
{
    for (size_t i = 0; i < m_aroScript.size(); ++i)
        if (m_aroScript[i].get() == script)
            return static_cast<int32_t>(i);
    return -1;
}

std::shared_ptr<clsScript> clsScriptList::Item(int32_t index) const
{
    // A negative index must stop here, as the cast to size_t below would make it huge.
    if (index < 0 || index >= ItemCount())
        throw OutOfBoundsException("clsScriptList::Item");
    return m_aroScript[size_t(index)];
}

void clsScriptList::Remove(const clsScript* script)
{
    const int32_t index = IndexOf(script);
    if (index >= 0)
        m_aroScript.erase(m_aroScript.begin() + index);
}
