#pragma once
// Menu handlers bound by item name. Names compare without regard to letter
// case, so a handler bound as "StyleStrikeThrough" serves the item named
// "StyleStrikethrough". A handler answers true when it dealt with the command;
// false lets the command travel on to the next table (the application's).

#include <QHash>
#include <QString>
#include <functional>

class MenuHandlerTable {
public:
    using Handler = std::function<bool()>;

    // Binds (or rebinds) the handler of the named item; an empty handler unbinds.
    void bind(const QString& name, Handler handler);
    bool has(const QString& name) const;
    // Runs the named item's handler: false when none is bound or it declined.
    bool invoke(const QString& name) const;

private:
    QHash<QString, Handler> m_handlers;
};
