/*
 * Answers one style hint itself, so that menus scroll, and passes the rest on.
 */
#include "app/ui/ScrollingMenuStyle.h"

ScrollingMenuStyle::ScrollingMenuStyle(QObject* owner) : QProxyStyle()
{
    // The base constructor takes a style, not an owner, so ownership is set here.
    setParent(owner);
}

int ScrollingMenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                  QStyleHintReturn* returnData) const
{
    if (hint == QStyle::SH_Menu_Scrollable)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
