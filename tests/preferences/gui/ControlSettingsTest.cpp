// The "Control Settings" window: its look, "Ok" and "Cancel" following the
// lower right corner, "Ok" keeping the changed bindings with a broadcast, and
// every other way out giving them back without one.

#include "preferences/ccPreferenceControls.h"
#include "preferences/winPreferencesControlSettings.h"

#include "ReloadProbe.h"
#include "app/gui/GuiSnap.h"
#include "app/input/mKeys.h"
#include "app/settings/ZRB_Preferences.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// Resets the stored preferences before and after each test, so bindings changed by one test never
// reach the next. The probe is a member, so it already exists when the constructor body runs and
// still exists during the reset in the destructor.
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
    // The two sampled pixels lie on either side of the button's left edge at x 537: 540 is 3
    // pixels inside it, 530 is 7 pixels outside.
    const QImage image = snap(&window, "winPreferencesControlSettings");
    // The "Ok" button's face differs from the window's background.
    EXPECT_NE(image.pixel(540, 456), image.pixel(530, 456));

    // Growing by 100 each way must move "Ok" from (537, 454) to (637, 554) with its size kept.
    // "Cancel" ends at 545 + 80 = 625, 12 pixels left of it. The editor does not grow along: its
    // 597 pixels with 20 on either side make up the old width of 637.
    window.resize(737, 587);
    EXPECT_EQ(window.btnOK()->geometry(), QRect(637, 554, 80, 20));
    EXPECT_EQ(window.btnCancel()->geometry(), QRect(545, 554, 80, 20));
    EXPECT_EQ(window.ccPreferenceControls1()->geometry(), QRect(20, 23, 597, 419));

    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(probe.reloads, 1);
}

// Show/Hide Cue-Point takes Left-Click from Pause/Resume, Scroll Backward
// loses Scroll-Wheel Up to Previous Cue-Point.
void changeBindings(winPreferencesControlSettings& window)
{
    ccPreferenceControls* editor = window.ccPreferenceControls1();
    editor->pmMouse(mKeys::ShowHideCue)->setCurrentIndex(mKeys::LeftClick);
    // A widget is visible only when its parents are, so the caller must have shown the window
    // before it changes the bindings.
    EXPECT_TRUE(editor->stTakenNote()->isVisible());
    editor->pmMouse(mKeys::PreviousCuePoint)->setCurrentIndex(mKeys::ScrollWheelUp);
    // The store has changed already, before "Ok" is pressed, so leaving any other way has
    // something to undo.
    EXPECT_EQ(mKeys::GetMouseCode(mKeys::Pause), mKeys::None);
    EXPECT_EQ(mKeys::GetMouseCode(mKeys::Back), mKeys::None);
}

TEST_F(ControlSettings, EveryWayButOkGivesBackTheBindingsWithoutABroadcast)
{
    // A binding of the store that is no default comes back too.
    mKeys::SetKeyCode(mKeys::Reverse, 'r');
    // Taken after the 'r' was stored, so the comparison below covers that binding too.
    const mKeys::Bindings before = mKeys::CurrentBindings();
    const std::pair<const char*, std::function<void(winPreferencesControlSettings&)>> ways[] = {
        {"Cancel", [](winPreferencesControlSettings& w) { QTest::mouseClick(w.btnCancel(), Qt::LeftButton); }},
        {"close box", [](winPreferencesControlSettings& w) { w.close(); }},
        {"Escape", [](winPreferencesControlSettings& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"Cancel after Defaults", [](winPreferencesControlSettings& w) {
             // Defaults replaces the 'r' as well, so "Cancel" has to go back to the bindings from
             // before the window opened, not to the defaults.
             QTest::mouseClick(w.ccPreferenceControls1()->pbKeyDefaults(), Qt::LeftButton);
             QTest::mouseClick(w.btnCancel(), Qt::LeftButton);
         }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        // Each way gets a fresh window but the same store and probe. Bindings that one way failed
        // to give back would show in the rounds after it too, and the reload count of 0 holds for
        // all rounds so far.
        winPreferencesControlSettings window;
        window.Load();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        changeBindings(window);
        leave(window);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.result(), QDialog::Rejected);
        const mKeys::Bindings after = mKeys::CurrentBindings();
        EXPECT_EQ(after.keys, before.keys);
        EXPECT_EQ(after.gestures, before.gestures);
        // The opposite of what changeBindings left behind, where Pause had None and ShowHideCue
        // had Left-Click.
        EXPECT_EQ(mKeys::GetMouseCode(mKeys::Pause), mKeys::LeftClick);
        EXPECT_EQ(mKeys::GetMouseCode(mKeys::ShowHideCue), mKeys::None);
        EXPECT_EQ(probe.reloads, 0);
    }
}

TEST_F(ControlSettings, OkKeepsTheBindings)
{
    winPreferencesControlSettings window;
    window.Load();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    changeBindings(window);
    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    EXPECT_EQ(mKeys::GetMouseCode(mKeys::ShowHideCue), mKeys::LeftClick);
    EXPECT_EQ(mKeys::GetMouseCode(mKeys::Pause), mKeys::None);
    EXPECT_EQ(mKeys::GetMouseCode(mKeys::PreviousCuePoint), mKeys::ScrollWheelUp);
    // Two gestures were changed, yet there is one broadcast, for "Ok" and not for each change.
    EXPECT_EQ(probe.reloads, 1);
}

} // namespace
