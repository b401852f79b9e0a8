/*
 * Shows a list of items as a menu and answers the position of the chosen one in that list. Show
 * asks the installed shower first and falls back to a real QMenu when none is set.
 */
#include "editor/util/EditorPopupMenu.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPointer>

namespace {

EditorPopupMenu::Shower& popupShower()
{
    static EditorPopupMenu::Shower shower;
    return shower;
}

std::optional<int> execMenu(QWidget* parent, const std::vector<EditorPopupItem>& items)
{
    // No parent: a choice that closes the window cannot delete the menu mid-use.
    QMenu menu;
    Q_UNUSED(parent);
    std::vector<QAction*> actions;
    for (const EditorPopupItem& item : items) {
        if (item.caption == QLatin1String("-")) {
            actions.push_back(menu.addSeparator());
            continue;
        }
        QAction* action = menu.addAction(item.caption);
        // Only a checked item is made checkable; the others are plain actions.
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
        action->setEnabled(item.enabled);
        actions.push_back(action);
    }
    QAction* chosen = menu.exec(QCursor::pos());
    // Separators hold a place in actions too, so the answer indexes the caller's list: with "A",
    // "-", "B", choosing B gives 2.
    for (size_t i = 0; i < actions.size(); ++i)
        if (chosen && actions[i] == chosen)
            return static_cast<int>(i);
    return std::nullopt;
}

} // namespace

std::optional<int> EditorPopupMenu::Show(QWidget* parent, const std::vector<EditorPopupItem>& items)
{
    if (popupShower())
        return popupShower()(parent, items);
    return execMenu(parent, items);
}

void EditorPopupMenu::setShower(Shower shower) { popupShower() = std::move(shower); }
