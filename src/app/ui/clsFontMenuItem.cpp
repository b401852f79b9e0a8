#include "app/ui/clsFontMenuItem.h"

clsFontMenuItem::clsFontMenuItem(const QString& fontName, QObject* parent) : QAction(parent), m_fontName(fontName)
{
    // A single "&" would become a mnemonic and vanish from the shown name.
    setText(QString(fontName).replace(QLatin1Char('&'), QLatin1String("&&")));
    setCheckable(true);
    setEnabled(false);
    connect(this, &QAction::triggered, this, [this] { Event_Action(); });
}

bool clsFontMenuItem::Event_Action()
{
    if (formatFontAction)
        formatFontAction(m_fontName);
    return false;
}
