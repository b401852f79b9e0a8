// The "Control Settings" window: its look, "Ok" following the lower right
// corner, and the broadcast on "Ok" but not on the close box.

#include "preferences/ccPreferenceControls.h"
#include "preferences/winPreferencesControlSettings.h"

#include "ReloadProbe.h"
#include "app/gui/GuiSnap.h"
#include "app/input/mKeys.h"
#include "app/settings/ZRB_Preferences.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ControlSettings : public ::testing::Test {
protected:
    ControlSettings()
    {
        ZRB_Preferences::Reset();
        probe.show();
    }
    ~ControlSettings() override { ZRB_Preferences::Reset(); }
    ReloadProbe probe;
};

TEST_F(ControlSettings, OkBroadcastsAndFollowsTheCorner)
{
    winPreferencesControlSettings window;
    window.Load();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.size(), QSize(637, 487));
    EXPECT_EQ(window.windowTitle(), "Control Settings");
    EXPECT_EQ(window.ccPreferenceControls1()->bbKey(0)->text(), "Esc");
    EXPECT_EQ(window.btnOK()->geometry(), QRect(537, 454, 80, 20));
    EXPECT_TRUE(window.btnOK()->isDefault());
    const QImage image = snap(&window, "winPreferencesControlSettings");
    // The "Ok" button's face differs from the window's background.
    EXPECT_NE(image.pixel(540, 456), image.pixel(530, 456));

    window.resize(737, 587);
    EXPECT_EQ(window.btnOK()->geometry(), QRect(637, 554, 80, 20));
    EXPECT_EQ(window.ccPreferenceControls1()->geometry(), QRect(20, 23, 597, 419));

    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(probe.reloads, 1);
}

TEST_F(ControlSettings, TheCloseBoxKeepsTheChangeWithoutABroadcast)
{
    winPreferencesControlSettings window;
    window.Load();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.ccPreferenceControls1()->pmMouse(7)->setCurrentIndex(4);
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(probe.reloads, 0);
    EXPECT_EQ(mKeys::GetMouseCode(mKeys::PreviousCuePoint), mKeys::ScrollWheelUp);
    EXPECT_EQ(mKeys::GetMouseCode(mKeys::Back), mKeys::None);
}

} // namespace
