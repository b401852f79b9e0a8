#include "GuiSnap.h"
#include "app/menus/VelorinMenuBar.h"
#include "app/windows/WindowMenuWindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A window that takes the strikethrough and alignment commands and enables
// strikethrough (not auto-enabled) in its enabling pass.
class StyledWindow : public WindowMenuWindow {
public:
    QStringList got;
    StyledWindow()
    {
        setMenuBar(VelorinMenuBar::instance().createBar());
        setCentralWidget(new QLineEdit);
        resize(500, 200);
        for (const char* name : {"StyleStrikeThrough", "AlignmentCenter", "AlignmentLeft"})
            menuHandlers().bind(name, [this, name] {
                got << name;
                return true;
            });
    }

protected:
    void EnableMenuItems() override { VelorinMenuBar::instance().item("StyleStrikethrough")->setEnabled(true); }
};

} // namespace

TEST(MenuBarShortcuts, ReachTheFrontWindowsHandlersAfterItsEnablingPass)
{
    VelorinMenuBar& bar = VelorinMenuBar::instance();
    bar.enableMenuItems();
    ASSERT_FALSE(bar.item("StyleStrikethrough")->isEnabled());

    auto* window = new StyledWindow;
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* focus = window->centralWidget();
    focus->setFocus();
    const int passes = bar.enablingPasses();

    QTest::keyClick(focus, Qt::Key_J, Qt::ControlModifier);
    // As a US keyboard delivers Ctrl+{ and Ctrl+|: with Shift held.
    QTest::keyClick(focus, Qt::Key_Bar, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(focus, Qt::Key_BraceLeft, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window->got, (QStringList{"StyleStrikeThrough", "AlignmentCenter", "AlignmentLeft"}));
    EXPECT_GE(bar.enablingPasses(), passes + 3);
    // An ordinary key runs no pass.
    const int before = bar.enablingPasses();
    QTest::keyClick(focus, Qt::Key_A);
    EXPECT_EQ(bar.enablingPasses(), before);

    const QImage image = snap(window, "menubar-window");
    EXPECT_GT(window->menuBar()->height(), 10);
    window->close();
    QTest::qWait(20);

    // With no window of ours in front, strikethrough stays off.
    bar.enableMenuItems();
    EXPECT_FALSE(bar.item("StyleStrikethrough")->isEnabled());
}
