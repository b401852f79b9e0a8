#include "GuiSnap.h"
#include "app/windows/WindowMenuItem.h"
#include "app/windows/WindowMenuManager.h"
#include "app/windows/WindowMenuWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ColourWindow : public WindowMenuWindow {
public:
    ColourWindow(const QString& title, QColor colour, QRect where)
    {
        setWindowTitle(title);
        auto* fill = new QWidget(this);
        fill->setAutoFillBackground(true);
        QPalette p = fill->palette();
        p.setColor(QPalette::Window, colour);
        fill->setPalette(p);
        setCentralWidget(fill);
        setGeometry(where);
    }
    int opened = 0;

protected:
    void Open() override
    {
        // Raised after the base has listed the window.
        if (auto* menu = WindowMenuManager::windowMenu())
            for (QAction* a : menu->actions())
                if (auto* item = qobject_cast<WindowMenuItem*>(a); item && item->window() == this)
                    ++opened;
    }
};

// The Window menu as the application builds it: the fixed items, then the entries.
struct Menu {
    QMenu menu{QStringLiteral("Window")};
    QAction* minimize;
    QAction* zoom;
    Menu()
    {
        minimize = menu.addAction(QStringLiteral("Minimize"));
        minimize->setObjectName(QStringLiteral("WindowMinimize"));
        minimize->setEnabled(false);
        zoom = menu.addAction(QStringLiteral("Zoom Window"));
        zoom->setObjectName(QStringLiteral("WindowZoom"));
        menu.addSeparator();
        menu.addAction(QStringLiteral("Bring All to Front"))->setObjectName(QStringLiteral("WindowBringalltoFront"));
        menu.addSeparator();
        WindowMenuManager::setWindowMenu(&menu);
    }
    ~Menu() { WindowMenuManager::setWindowMenu(nullptr); }

    // Opens and closes the menu for real: the enabling pass runs.
    void open()
    {
        menu.popup(QPoint(1700, 900));
        QTest::qWait(30);
        menu.hide();
        QApplication::processEvents();
    }
    QList<WindowMenuItem*> entries() const
    {
        QList<WindowMenuItem*> list;
        for (QAction* a : menu.actions())
            if (auto* item = qobject_cast<WindowMenuItem*>(a))
                list << item;
        return list;
    }
    QStringList texts() const
    {
        QStringList t;
        for (auto* e : entries())
            t << e->text();
        return t;
    }
};

QColor screenAt(const QImage& screen, QPoint p) { return QColor(screen.pixel(p)); }

// Bound of every wait for the X server: generous, for a loaded machine.
constexpr int kSettle = 10000;

// Waits until the screen shows each colour at its point; the last picture is
// saved under the name.
bool screenShows(const std::vector<std::pair<QPoint, QColor>>& expected, const QString& name)
{
    QImage screen;
    const bool all = QTest::qWaitFor(
        [&] {
            screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            for (const auto& [point, colour] : expected)
                if (screenAt(screen, point) != colour)
                    return false;
            return true;
        },
        kSettle);
    saveSnap(screen, name);
    return all;
}

} // namespace

TEST(WindowMenu, FollowsThreeWindowsThroughRetitleAndClose)
{
    Menu m;
    QPointer<ColourWindow> a = new ColourWindow(QStringLiteral("Alpha"), Qt::red, {100, 100, 300, 200});
    QPointer<ColourWindow> b = new ColourWindow(QStringLiteral("Beta & Co"), Qt::green, {200, 150, 300, 200});
    QPointer<ColourWindow> c = new ColourWindow(QStringLiteral("Alpha"), Qt::blue, {300, 200, 300, 200});
    for (ColourWindow* w : {a.data(), b.data(), c.data()}) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_EQ(w->opened, 1) << "listed before the window's own Open";
    }
    QTRY_COMPARE_WITH_TIMEOUT(m.entries().size(), 3, kSettle);
    // After the fixed items, in opening order; "&" is shown, not a mnemonic.
    EXPECT_EQ(m.menu.actions().indexOf(m.entries().front()), 5);
    EXPECT_EQ(m.texts(), (QStringList{"Alpha", "Beta && Co", "Alpha"}));

    // Showing a window again adds no second entry.
    a->hide();
    a->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(a.data()));
    QApplication::processEvents();
    EXPECT_EQ(m.entries().size(), 3);

    m.open();
    EXPECT_TRUE(m.minimize->isEnabled());
    EXPECT_FALSE(m.zoom->isEnabled());

    b->setWindowTitle(QStringLiteral("Beta renamed"));
    EXPECT_EQ(m.texts()[1], QStringLiteral("Beta && Co")) << "titles follow at the next opening";
    m.open();
    EXPECT_EQ(m.texts(), (QStringList{"Alpha", "Beta renamed", "Alpha"}));

    // The two entries titled alike each bring their own window to the front.
    const auto entries = m.entries();
    entries[2]->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(WindowMenuManager::frontToBack().front(), c.data(), kSettle);
    entries[0]->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(WindowMenuManager::frontToBack().front(), a.data(), kSettle);

    // A hidden window is shown by its entry.
    c->hide();
    entries[2]->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(c->isVisible(), kSettle);

    // Closing the middle window: its entry goes at the next opening only,
    // and the window itself is gone by then, never touched again.
    ASSERT_TRUE(b->close());
    QTRY_VERIFY_WITH_TIMEOUT(b.isNull(), kSettle);
    EXPECT_EQ(m.entries().size(), 3);
    m.open();
    QApplication::processEvents();
    EXPECT_EQ(m.texts(), (QStringList{"Alpha", "Alpha"}));
    EXPECT_EQ(m.entries()[0]->window(), a.data());
    EXPECT_EQ(m.entries()[1]->window(), c.data());

    a->close();
    c->close();
    QTRY_VERIFY_WITH_TIMEOUT(a.isNull() && c.isNull(), kSettle);
    m.open();
    EXPECT_TRUE(m.entries().isEmpty());
}

TEST(WindowMenu, BringAllToFrontKeepsTheOrder)
{
    Menu m;
    QWidget other; // not a document window: no entry, raised all the same
    other.setGeometry(20, 20, 120, 120);
    QPalette p = other.palette();
    p.setColor(QPalette::Window, Qt::yellow);
    other.setPalette(p);
    other.setAutoFillBackground(true);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    QPointer<ColourWindow> a = new ColourWindow(QStringLiteral("A"), Qt::red, {100, 100, 300, 200});
    QPointer<ColourWindow> b = new ColourWindow(QStringLiteral("B"), Qt::green, {200, 150, 300, 200});
    QPointer<ColourWindow> c = new ColourWindow(QStringLiteral("C"), Qt::blue, {300, 200, 300, 200});
    for (ColourWindow* w : {a.data(), b.data(), c.data()}) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    QTRY_COMPARE_WITH_TIMEOUT(m.entries().size(), 3, kSettle);

    // Put A in front through its entry: A, C, B, other.
    m.entries()[0]->trigger();
    const QList<QWidget*> order{a.data(), c.data(), b.data(), &other};
    QTRY_COMPARE_WITH_TIMEOUT(WindowMenuManager::frontToBack(), order, kSettle);

    // The X server restacks when it gets to it: each picture is awaited.
    const QPoint inAll(350, 250), inBandC(450, 320), inAandB(250, 180), inOtherAndA(120, 120);
    const std::vector<std::pair<QPoint, QColor>> ordered{
        {inAll, Qt::red}, {inBandC, Qt::blue}, {inAandB, Qt::red}, {inOtherAndA, Qt::red}};
    EXPECT_TRUE(screenShows(ordered, QStringLiteral("bring-all-before")));

    // The stacking is disturbed behind the manager's back: B and the other
    // window go on top.
    b->raise();
    other.raise();
    EXPECT_TRUE(screenShows({{inAll, Qt::green}, {inOtherAndA, Qt::yellow}}, QStringLiteral("bring-all-disturbed")));

    // Bring All to Front restores the recorded order, all windows raised.
    WindowMenuManager::BringAllToFront();
    QTRY_COMPARE_WITH_TIMEOUT(WindowMenuManager::frontToBack(), order, kSettle);
    EXPECT_TRUE(screenShows(ordered, QStringLiteral("bring-all-after")));

    for (ColourWindow* w : {a.data(), b.data(), c.data()})
        w->close();
    QTRY_VERIFY_WITH_TIMEOUT(a.isNull() && b.isNull() && c.isNull(), kSettle);
}

TEST(WindowMenu, MinimizeAndZoom)
{
    Menu m;
    QPointer<ColourWindow> w = new ColourWindow(QStringLiteral("Z"), Qt::cyan, {100, 100, 200, 150});
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
    EXPECT_FALSE(w->_WindowZoom_Action());
    QTRY_VERIFY(w->isMaximized());
    EXPECT_FALSE(w->_WindowMinimize_Action());
    QTRY_VERIFY(w->isMinimized());
    w->close();
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), kSettle);
}
