/*
 * Turns a tree of menu items into Qt menus and leads a chosen Qt action back to the item it came
 * from. The two directions share a path of indexes, stored as a property on each plain action.
 * Because the path holds positions and not pointers, the tree must keep its order between building
 * the menu and looking an action up.
 */
#include "platform/system/MenuItem.h"

#include <QAction>
#include <QMenu>
#include <QVariantList>

#include <stdexcept>

namespace {
// The property of the actions addTo makes: the path of indexes from the top item.
constexpr const char* kPathProperty = "velorinMenuPath";
} // namespace

MenuItem::MenuItem(Text text, std::any tag) : text(std::move(text)), tag(std::move(tag)) {}

MenuItem& MenuItem::append(MenuItem item)
{
    m_items.push_back(std::move(item));
    return m_items.back();
}

MenuItem& MenuItem::item(int index)
{
    if (index < 0 || index >= count())
        throw std::out_of_range("no menu item at index " + std::to_string(index));
    return m_items[static_cast<size_t>(index)];
}

const MenuItem& MenuItem::item(int index) const { return const_cast<MenuItem*>(this)->item(index); }

void MenuItem::addTo(QMenu& menu) const { addItemsTo(menu, {}); }

void MenuItem::addItemsTo(QMenu& menu, const std::vector<int>& path) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        const MenuItem& item = m_items[i];
        std::vector<int> here = path;
        // The index counts separators too, since it is the position in m_items: the third item of
        // the submenu at index 1 gets the path 1, 2.
        here.push_back(static_cast<int>(i));
        // Tested before the count, so items appended to a separator are not shown.
        if (item.isSeparator()) {
            menu.addSeparator();
        } else if (item.count() > 0) {
            QMenu* sub = menu.addMenu(TextUtil::toQString(item.text));
            sub->setEnabled(item.enabled);
            item.addItemsTo(*sub, here);
        } else {
            QAction* action = menu.addAction(TextUtil::toQString(item.text));
            action->setEnabled(item.enabled);
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
            QVariantList steps;
            for (int step : here)
                steps.append(step);
            action->setProperty(kPathProperty, steps);
        }
    }
}

const MenuItem* MenuItem::itemFor(const QAction* action) const
{
    if (!action)
        return nullptr;
    const QVariant path = action->property(kPathProperty);
    // Separators and submenu entries carry no path, so their actions end here.
    if (!path.isValid())
        return nullptr;
    const MenuItem* at = this;
    for (const QVariant& step : path.toList()) {
        const int index = step.toInt();
        if (index < 0 || index >= at->count())
            return nullptr;
        at = &at->m_items[static_cast<size_t>(index)];
    }
    // An empty path never leaves the starting item, which counts as not found.
    return at == this ? nullptr : at;
}
