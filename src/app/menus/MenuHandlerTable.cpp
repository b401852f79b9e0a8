#include "app/menus/MenuHandlerTable.h"

void MenuHandlerTable::bind(const QString& name, Handler handler)
{
    if (handler)
        m_handlers.insert(name.toLower(), std::move(handler));
    else
        m_handlers.remove(name.toLower());
}

bool MenuHandlerTable::has(const QString& name) const { return m_handlers.contains(name.toLower()); }

bool MenuHandlerTable::invoke(const QString& name) const
{
    const auto it = m_handlers.constFind(name.toLower());
    if (it == m_handlers.constEnd())
        return false;
    // A copy: the handler may rebind its own name while it runs.
    const Handler handler = it.value();
    return handler();
}
