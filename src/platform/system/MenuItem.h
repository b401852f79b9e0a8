#pragma once
// An item of a menu as the engine and its owners build contextual menus: a
// text, a free tag, enabled and checked states and the items of its submenu.
// An item whose text is "-" is a separator. The text view shows a built menu
// with Qt (addTo) and finds the chosen item again from the action Qt reports
// (itemFor), so that nothing below the view handles Qt's menu classes.

#include "platform/text/Text.h"

#include <any>
#include <deque>
#include <vector>

class QAction;
class QMenu;

class MenuItem {
public:
    explicit MenuItem(Text text = {}, std::any tag = {});

    Text text;
    std::any tag;
    bool enabled = true;
    bool checked = false;

    // Appends an item to this item's submenu and returns it; it stays where it
    // is while further items are appended.
    MenuItem& append(MenuItem item);
    int count() const { return static_cast<int>(m_items.size()); }
    // The item at the index of the submenu (from 0); a range failure beyond it.
    MenuItem& item(int index);
    const MenuItem& item(int index) const;
    bool isSeparator() const { return text == U"-"; }

    // Adds this item's submenu to the menu: separators, actions, and submenus
    // for items that have items.
    void addTo(QMenu& menu) const;
    // The item, at any depth of this item's submenu, whose action addTo made;
    // null for an action it did not make.
    const MenuItem* itemFor(const QAction* action) const;

private:
    void addItemsTo(QMenu& menu, const std::vector<int>& path) const;

    std::deque<MenuItem> m_items;
};
