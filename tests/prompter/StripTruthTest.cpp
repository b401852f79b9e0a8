// The strip tells the truth: its slider and thumb follow the engine's speed
// after reverse, fit-to-time and speed keys past the slider's end; a time
// that cannot be fitted is said so; a dialog opened from the strip leaves
// no tooltip behind; the speed settings of the preferences reach the
// engine.

#include "ContainerFixture.h"

#include "app/input/mKeys.h"
#include "app/settings/mPreferences.h"
#include "app/ui/ZRB.h"
#include "app/ui/ZRB_ccOKCancel.h"
#include "prompter/windows/CNumbersOnly.h"
#include "prompter/strip/clsPrompterButton.h"
#include "prompter/strip/clsPrompterSlider.h"
#include "prompter/strip/clsPrompterToolbar.h"
#include "prompter/windows/winTime.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <functional>

// Runs a real prompter container over thirty paragraphs and checks that the strip's controls agree
// with the engine behind them. Tests change the speed by key, by fitting to a time, through the
// time dialog or through the preferences, then compare the engine's speed with the slider's value
// and thumb position. The fixture displays the text and sizes the prompter before each test, as
// the remaining time and the button positions are read from that layout.
class StripTruthTest : public ContainerFixture {
protected:
    void SetUp() override
    {
        std::string body;
        for (int i = 0; i < 30; ++i)
            body += "\\pard\\plain\\f1\\fs24 Paragraph number " + std::to_string(i)
                    + " holds words enough for two lines at least\\par";
        display(body);
        container().PrompterResized(618, 400);
        engine().AdvancePrompter(0);
    }

    clsPrompterToolbar& strip() { return *engine().Toolbar(); }
    clsPrompterSlider& slider() { return *strip().Slider(); }

    // The slider shows Speed x 5 and its thumb stands on the track.
    std::string sliderTruth()
    {
        // Returns an empty string when all is well and otherwise a description, so a failed
        // comparison prints the numbers at fault. A speed of -0.5, for example, must show as -2.5.
        const double shown = slider().Value();
        if (std::abs(shown - engine().Speed * 5) > 1e-9)
            return "slider " + std::to_string(shown) + " for speed " + std::to_string(engine().Speed);
        const int32_t x = slider().XPositionFromValue(shown);
        const int32_t trackStart = slider().Left() + 20;
        const int32_t trackEnd = slider().XPositionFromValue(slider().Maximum());
        if (x < trackStart || x > trackEnd)
            return "thumb at " + std::to_string(x) + " off the track " + std::to_string(trackStart) + "-"
                   + std::to_string(trackEnd);
        return "";
    }
};

TEST_F(StripTruthTest, TheSliderAndItsThumbFollowTheEnginesSpeedInsideTheTrack)
{
    struct Step {
        const char* name;
        std::function<void()> act;
        double speed; // the engine's speed after it
    };
    const auto key = [this](int32_t command, int times) {
        // The inner function copies the command and the count, since it runs from the table long
        // after key has returned.
        return [this, command, times] {
            for (int i = 0; i < times; ++i)
                container().HandleKeyCode(mKeys::GetKeyCode(command));
        };
    };
    const double start = engine().Speed;
    // The speeds in the table follow from this start, so a different one ends the test here.
    ASSERT_EQ(start, 0.5);
    // The steps build on each other and must keep their order. At the default step of 0.0215 the
    // whole range from -1 to 1 takes 94 presses, so 400 run well past either end and show that the
    // speed stops there.
    const Step steps[] = {
        {"play", key(mKeys::Pause, 1), 0.5},
        {"reverse while running", key(mKeys::Reverse, 1), -0.5},
        {"reverse again", key(mKeys::Reverse, 1), 0.5},
        {"fit to a time the highest speed cannot reach", [this] { engine().FitSpeedToTimeRemaining(1); }, 1.0},
        {"Faster at the top", key(mKeys::Forward, 3), 1.0},
        {"Slower far past the bottom", key(mKeys::Back, 400), -1.0},
        {"Faster far past the top", key(mKeys::Forward, 400), 1.0},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_NEAR(engine().Speed, step.speed, 1e-9) << step.name;
        EXPECT_EQ(sliderTruth(), "") << step.name;
    }
    // A fit the speed can reach shows its own speed.
    const int32_t slow = engine().ShortestTimeRemainingSec() * 4;
    engine().FitSpeedToTimeRemaining(slow);
    EXPECT_NEAR(engine().Speed, 0.25, 0.01);
    EXPECT_EQ(sliderTruth(), "") << "fit to " << slow << " s";
}

TEST_F(StripTruthTest, FitToTimeSaysWhenTheTimeCannotBeReachedAndOffersTheShortest)
{
    QStringList alerts;
    ZRB::setAlertHandler([&alerts](int, const QString& message, const QString& explanation) {
        // Message and explanation are joined in one string: the startsWith check below reads the
        // message, the endsWith check the explanation.
        alerts << message + " / " + explanation;
        return 1;
    });
    engine().GotoBeginning();
    const double before = engine().Speed;
    const int32_t shortest = engine().ShortestTimeRemainingSec();
    // Keeps the time asked for, one second less than the shortest, at 2 seconds or more, so it is
    // refused for being too short and not for being zero.
    ASSERT_GT(shortest, 2);
    {
        winTime dialog;
        dialog.Display(&engine(), nullptr);
        dialog.show();
        dialog.efMinutes()->setText("0");
        dialog.efSeconds()->setText(QString::number(shortest - 1));
        dialog.ZRB_ccOKCancel1()->OkButton()->click();
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_TRUE(alerts.front().startsWith("The rest of the script cannot be prompted in " + ZRB::FormatTime(shortest - 1)))
            << alerts.front().toStdString();
        EXPECT_TRUE(alerts.front().endsWith("At the highest speed it takes " + ZRB::FormatTime(shortest) + "."))
            << alerts.front().toStdString();
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        EXPECT_EQ(engine().Speed, before) << "nothing was capped silently";
        // After the refusal the fields hold the shortest time, which is why a second click on OK
        // needs no new input.
        EXPECT_EQ(winTime::TotalSeconds(dialog.efMinutes()->text(), dialog.efSeconds()->text()), shortest);

        // The offered time is reachable: OK again fits it, just under the top speed.
        dialog.ZRB_ccOKCancel1()->OkButton()->click();
        EXPECT_FALSE(dialog.isVisible());
        // Still the one alert from the first attempt.
        EXPECT_EQ(alerts.size(), 1);
        EXPECT_LE(engine().Speed, 1.0);
        EXPECT_GT(engine().Speed, 0.95);
        EXPECT_EQ(sliderTruth(), "");
    }
    // The handler refers to the local list of alerts, so it must be gone before that list is.
    ZRB::setAlertHandler({});
}

TEST_F(StripTruthTest, ADialogOpenedFromTheStripLeavesNoTooltipBehind)
{
    auto saved = ccScriptPrompter::preferencesHook();
    int opened = 0;
    // Counts the requests for the preferences instead of opening them. The hook outlives this
    // test, so the saved one is put back at the end.
    ccScriptPrompter::preferencesHook() = [&opened](QWidget*) { ++opened; };
    engine().AutoHide = true;
    for (clsPrompterButton* button : {strip().SettingsButton(), strip().FitToTimeButton()}) {
        ASSERT_NE(button, nullptr);
        const int32_t x = button->Left() + button->Width() / 2;
        const int32_t y = button->Top() + button->Height() / 2;
        strip().MouseMove(x, y);
        // The tooltip comes after a delay, so this keeps the event loop running until it appears.
        // Without a visible tooltip the checks after the click would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!strip().Tooltip().empty(), 10000);
        ASSERT_TRUE(strip().MouseDown(x, y));
        strip().MouseUp(x, y);
        EXPECT_TRUE(strip().Tooltip().empty());
        EXPECT_FALSE(button->TooltipPending()) << "no tooltip comes back under the dialog";
        // Closes whatever dialog the click opened before the next button is tried.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
    }
    // Only the settings button goes through the hook; fit-to-time does not.
    EXPECT_EQ(opened, 1);
    ccScriptPrompter::preferencesHook() = saved;
    // Deferred deletions wait for an event loop, so they are delivered here while the fixture's
    // objects still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(StripTruthTest, ThePreferencesSpeedSettingsReachTheEngine)
{
    ZRB_Preferences::setDoubleValue("OverallSpeed", 0.5);
    ZRB_Preferences::setDoubleValue("Acceleration", 1.0);
    // The engine takes the stored values on Reload. The top speed becomes 0.5 * 288 + 144 = 288
    // pixels a second.
    container().Reload();
    EXPECT_DOUBLE_EQ(engine().MaxSpeedPPS(), 0.5 * 288 + 144);
    const double speed = engine().Speed;
    engine().Slower();
    // One step at acceleration 1 is 0.1125 + 0.0125 = 0.125.
    EXPECT_NEAR(speed - engine().Speed, 1.0 * 0.1125 + 0.0125, 1e-12);
    // Out of range: the defaults.
    ZRB_Preferences::setDoubleValue("OverallSpeed", 40.0);
    ZRB_Preferences::setDoubleValue("Acceleration", -3.0);
    container().Reload();
    // A value out of range is replaced by its default and not cut to the nearest limit: 40 gives
    // 0.15, hence 187.2 pixels a second, and -3 gives 0.08.
    EXPECT_DOUBLE_EQ(engine().MaxSpeedPPS(), 0.15 * 288 + 144);
    EXPECT_DOUBLE_EQ(engine().Acceleration, 0.08);
}
