// The prompter's top speed and speed step have no control in the Preferences
// window (its two sliders are never shown); they are set in the settings
// file, and the window's OK keeps what was set there.

#include "preferences/winPreferences.h"

#include "app/settings/ZRB_Preferences.h"
#include "app/ui/ZRB_ccOKCancel.h"

#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

TEST(PreferencesSpeedSettings, OkKeepsWhatTheSettingsFileHolds)
{
    const struct {
        double overallSpeed, acceleration;  // stored
        double keptSpeed, keptAcceleration;  // after OK
    } cases[] = {
        {0.15, 0.08, 0.15, 0.08},
        {0.123, 0.456, 0.123, 0.456},  // finer than the sliders' hundredths
        {0.0, 1.0, 0.0, 1.0},
        {1.7, -3.0, 0.15, 0.08},  // unusable values read, and are written, as the defaults
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.overallSpeed);
        ZRB_Preferences::Reset();
        ZRB_Preferences::setDoubleValue("OverallSpeed", c.overallSpeed);
        ZRB_Preferences::setDoubleValue("Acceleration", c.acceleration);
        winPreferences window;
        window.Display();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_FALSE(window.sldOverallSpeed()->isVisible());
        EXPECT_FALSE(window.sldAcceleration()->isVisible());
        QTest::mouseClick(window.ZRB_ccOKCancel1()->OkButton(), Qt::LeftButton);
        EXPECT_DOUBLE_EQ(ZRB_Preferences::DoubleValue("OverallSpeed", -1), c.keptSpeed);
        EXPECT_DOUBLE_EQ(ZRB_Preferences::DoubleValue("Acceleration", -1), c.keptAcceleration);
    }
    ZRB_Preferences::Reset();
}
