/*
 * Builds a toolbar item and repaints its toolbar when the enabled state really changes.
 */
#include "editor/controls/clsToolbarItem.h"

#include "editor/controls/clsToolbar.h"

clsToolbarItem::clsToolbarItem(enToolbarItemType type, const Text& caption, std::shared_ptr<Picture> icon,
                               std::shared_ptr<Picture> iconDisabled)
    : eType(type), sCaption(caption), pictIcon(std::move(icon)), pictIconDisabled(std::move(iconDisabled))
{
    setEnabled(true);
}

void clsToolbarItem::setEnabled(bool enabled)
{
    if (enabled == m_bEnabled)
        return;
    m_bEnabled = enabled;
    // Null before Append and after the toolbar closes; then only the flag changes.
    if (oToolbar)
        oToolbar->update();
}
