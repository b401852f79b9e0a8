#include "platform/system/MenuItem.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// Find, Spelling > (Learn, Ignore [off]), -, Bold [checked]
MenuItem sampleMenu()
{
    MenuItem base;
    base.append(MenuItem(U"Find", 1));
    MenuItem& spelling = base.append(MenuItem(U"Spelling"));
    spelling.append(MenuItem(U"Learn", 2));
    spelling.append(MenuItem(U"Ignore", 3)).enabled = false;
    base.append(MenuItem(U"-"));
    base.append(MenuItem(U"Bold", 4)).checked = true;
    return base;
}

} // namespace

TEST(MenuItem, ShownWithQtAndFoundAgainFromTheChosenAction)
{
    const MenuItem base = sampleMenu();
    QMenu menu;
    base.addTo(menu);
    const QList<QAction*> top = menu.actions();
    ASSERT_EQ(top.size(), 4);
    EXPECT_EQ(top[0]->text(), "Find");
    ASSERT_TRUE(top[1]->menu());
    EXPECT_EQ(top[1]->text(), "Spelling");
    EXPECT_TRUE(top[2]->isSeparator());
    EXPECT_TRUE(top[3]->isChecked());

    const QList<QAction*> sub = top[1]->menu()->actions();
    ASSERT_EQ(sub.size(), 2);
    EXPECT_TRUE(sub[0]->isEnabled());
    EXPECT_FALSE(sub[1]->isEnabled());

    // Every action leads back to its item, submenus included.
    const std::vector<std::pair<QAction*, int>> expected = {{top[0], 1}, {sub[0], 2}, {sub[1], 3}, {top[3], 4}};
    for (const auto& [action, tag] : expected) {
        const MenuItem* item = base.itemFor(action);
        ASSERT_NE(item, nullptr) << tag;
        EXPECT_EQ(std::any_cast<int>(item->tag), tag);
    }
    // Actions it did not make, and the separator, lead nowhere.
    QAction foreign("Find");
    EXPECT_EQ(base.itemFor(&foreign), nullptr);
    EXPECT_EQ(base.itemFor(nullptr), nullptr);
    EXPECT_EQ(base.itemFor(top[2]), nullptr);
}

TEST(MenuItem, ItemsStayPutAndIndexesAreChecked)
{
    MenuItem base;
    MenuItem& first = base.append(MenuItem(U"One"));
    for (int i = 0; i < 100; ++i)
        base.append(MenuItem(U"More"));
    EXPECT_EQ(&first, &base.item(0));
    EXPECT_EQ(base.count(), 101);
    EXPECT_THROW(base.item(101), std::out_of_range);
    EXPECT_THROW(base.item(-1), std::out_of_range);
    // An action of a menu whose items changed since does not reach past them.
    QMenu menu;
    sampleMenu().addTo(menu);
    EXPECT_EQ(MenuItem().itemFor(menu.actions()[0]), nullptr);
}
