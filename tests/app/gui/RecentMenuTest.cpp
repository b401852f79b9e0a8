// The Open Recent submenu on screen: its entries newest first, the separator
// and "Clear Menu" below them; clicking an entry opens its file through the
// application, clicking "Clear Menu" empties the submenu.

#include "GuiSnap.h"
#include "scripts/ScriptWindowFakes.h"

#include "app/application/Velorin.h"
#include "app/recents/mRecents.h"
#include "app/scripts/ScriptDialogs.h"
#include "app/scripts/ScriptWindows.h"
#include "app/ui/clsRecentMenu.h"

#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// How many pixels of the rectangle differ clearly from its top-left pixel.
int inkIn(const QImage& image, const QRect& r)
{
    const QColor ground = image.pixelColor(r.topLeft());
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) + std::abs(c.blue() - ground.blue()) > 90)
                ++ink;
        }
    return ink;
}

void clickItem(QMenu& menu, QAction* action)
{
    menu.popup(QPoint(200, 200));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
    QCoreApplication::processEvents();
}

TEST(RecentMenu, EntriesOnScreenOpenTheirFiles)
{
    QTemporaryDir temp;
    std::vector<QPointer<FakeEditorWindow>> editors;
    ScriptWindows::setEditorFactory([&]() -> IScriptEditorWindow* {
        editors.push_back(new FakeEditorWindow);
        return editors.back();
    });
    ScriptDialogs::alert = [](int, const QString&, const QString&, const QString&, const QString&, const QString&) { return 1; };
    Velorin app;
    QMenu menu(QStringLiteral("Open Recent"));
    mRecents::setMenu(&menu);

    const QStringList names = {"Morning Show.txt", "Evening News.txt"};
    for (const QString& name : names) {
        QFile f(temp.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Good evening.");
        f.close();
        mRecents::AddRecent(f.fileName(), true);
    }

    menu.popup(QPoint(200, 200));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QImage image = snap(&menu, QStringLiteral("recent-menu"));
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), "Evening News");
    EXPECT_EQ(items[1]->text(), "Morning Show");
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->text(), "Clear Menu");
    // Top to bottom in that order, each entry showing its text.
    for (int i = 0; i + 1 < items.size(); ++i)
        EXPECT_LT(menu.actionGeometry(items[i]).top(), menu.actionGeometry(items[i + 1]).top());
    for (QAction* a : {items[0], items[1], items[3]})
        EXPECT_GT(inkIn(image, menu.actionGeometry(a)), 20) << a->text().toStdString();
    menu.hide();

    // Clicking the second entry opens (imports) its file into a new editor.
    clickItem(menu, items[1]);
    flushDeletes();
    ASSERT_EQ(editors.size(), 1u);
    ASSERT_TRUE(editors[0]);
    EXPECT_EQ(editors[0]->windowTitle(), "* Morning Show");
    EXPECT_EQ(editors[0]->plainText, TextUtil::fromUtf8("Good evening."));
    // ...and moves it to the top.
    EXPECT_EQ(mRecents::aroRecents()[0]->text(), "Morning Show");

    clickItem(menu, mRecents::oClearMenu());
    flushDeletes();
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_TRUE(mRecents::aroRecents().empty());

    for (auto& e : editors)
        if (e)
            e->Close();
    flushDeletes();
    mRecents::setMenu(nullptr);
    ScriptWindows::setEditorFactory({});
    ScriptDialogs::restoreDefaults();
}

} // namespace
