// The control strip and its controls: layout and hit tests, the pointer
// areas of the prompter, presses, drags and releases on buttons and the
// slider, tooltips after a rest, the cue toggle, the actions, and redrawing.

#include "PrompterFixture.h"
#include "RecordingPrompterWindow.h"
#include "ScriptToken.h"

#include "app/pictures/HIDPIPicture.h"
#include "platform/draw/Picture.h"
#include "prompter/strip/ZRB_clsTimeout.h"
#include "prompter/strip/clsPrompterButton.h"
#include "prompter/strip/clsPrompterSlider.h"
#include "prompter/strip/clsPrompterToolbar.h"

#include <QElapsedTimer>
#include <cmath>
#include <QTest>

// Works the control strip with pointer events and action ids and checks what reaches the prompter,
// the window and the script. Events given to the prompter pass its visibility and area tests
// before the strip sees them; events given to the strip directly skip those tests. The strip then
// picks the control under the pointer, and a button release or a slider commit ends in
// ControlAction. The constructor lays out 1000 px of text and builds a 600 by 50 strip, visible
// while prompting has not started. Tooltip and timer tests wait in real time and need the Qt event
// loop to run.
class clsPrompterStripTest : public PrompterFixture {
protected:
    clsPrompterStripTest()
    {
        addParagraphs(10, 5); // 1000 px of text
        compose();
        makeStrip({});
    }
    // Replaces the strip, so references to the old strip or its controls end here and must be
    // fetched again. An empty cueSetting is accepted and gives cue style 2. InitSpeedSlider comes
    // last because it needs the new strip and the Speed set just before; the slider then stands at
    // 2.5.
    void makeStrip(std::function<int32_t()> cueSetting)
    {
        prompter.SetToolbar(std::make_unique<clsPrompterToolbar>(prompter, std::move(cueSetting)));
        strip().setHeight(50);
        strip().setWidth(600);
        prompter.AutoHide = true; // visible while not started
        prompter.Speed = 0.5;
        prompter.InitSpeedSlider();
    }
    clsPrompterToolbar& strip() { return *prompter.Toolbar(); }
    clsPrompterSlider& slider() { return *strip().Slider(); }
    static std::vector<uint32_t> named(const char* name, float w, float h)
    {
        return HIDPIPicture::imageNamed(QString::fromLatin1(name), -1)->pictureValue(w, h)->pixels();
    }
};

// Controls adjoin, each left edge being the previous left plus width (8 + 38 = 46), except for
// gaps of 10 px before 386 and 16 px before 464. They are 40 px high in a strip of 50, so the
// lowest rows hold no control.
TEST_F(clsPrompterStripTest, ControlsStandInTheirOrderAndHitTestingUsesHalfOpenEdges)
{
    struct Expected {
        int32_t id;
        int32_t left;
        int32_t width;
    };
    const Expected table[] = {{1, 8, 38},   {0, 46, 38},   {2, 84, 38},   {6, 122, 38},  {10, 160, 31},
                              {4, 191, 154}, {11, 345, 31}, {7, 386, 31}, {8, 417, 31}, {9, 464, 44}};
    ASSERT_EQ(strip().Controls().size(), std::size(table));
    for (size_t i = 0; i < std::size(table); ++i) {
        const auto& c = *strip().Controls()[i];
        EXPECT_EQ(c.ControlID(), table[i].id) << i;
        EXPECT_EQ(c.Left(), table[i].left) << i;
        EXPECT_EQ(c.Width(), table[i].width) << i;
        EXPECT_EQ(c.Top(), 0) << i;
        EXPECT_EQ(c.Height(), 40) << i;
        EXPECT_EQ(c.Toolbar, &strip()) << i;
    }
    // A new strip has no picture yet and must ask for one.
    EXPECT_TRUE(strip().IsUpdateRequired());

    struct Hit {
        int32_t x, y;
        clsPrompterControl* control;
    };
    // The left and top edges belong to a control, the right and bottom edges do not. The slider
    // starts at 191, so 190 is still the button before it; the last control covers 464 to 507, so
    // 508 hits nothing.
    const Hit hits[] = {{191, 0, &slider()},          {190, 0, strip().FitToTimeButton()},
                        {0, 0, nullptr},              {507, 39, strip().Controls()[9].get()},
                        {508, 0, nullptr},            {8, 40, nullptr},
                        {8, 39, strip().PlayButton()}};
    for (const Hit& h : hits) {
        strip().MouseMove(h.x, h.y); // the control under the pointer becomes the active one
        EXPECT_EQ(strip().ActiveControl(), h.control) << h.x << "," << h.y;
    }
}

// With Margin 30 the cue region covers columns 1 to 49, from the bottom of the visible strip down
// to the display's last row. Unlike the controls, the strip area counts its right and bottom edges
// as inside, so row 50 answers yes to both questions.
TEST_F(clsPrompterStripTest, StripAreaAndCueAdjustmentRegion)
{
    prompter.Margin = 30;
    struct Case {
        const char* name;
        int32_t x, y;
        bool inStrip;
        bool inRegion;
    };
    const Case stopped[] = {
        {"above the strip's bottom row", 10, 49, true, false},
        {"the strip's bottom row belongs to both", 10, 50, true, true},
        {"x = 0 is never in the region", 0, 200, false, false},
        {"the last column of the left margin", 49, 200, false, true},
        {"right of the left margin", 50, 200, false, false},
        {"the strip's right edge is inclusive", 600, 10, true, false},
        {"past the strip's right edge", 601, 10, false, false},
        {"the display's last row", 10, 399, false, true},
        {"below the display", 10, 400, false, false},
    };
    for (const Case& c : stopped) {
        EXPECT_EQ(prompter.InControlArea(c.x, c.y), c.inStrip) << c.name;
        EXPECT_EQ(prompter.InCueAdjustmentRegion(c.x, c.y), c.inRegion) << c.name;
    }
    prompter.Resume(); // running: no region; auto-hidden strip gone
    EXPECT_FALSE(prompter.InCueAdjustmentRegion(10, 200));
    EXPECT_FALSE(prompter.InControlArea(10, 10));
    prompter.Pause(); // paused: the region starts at the top, the strip stays hidden
    EXPECT_TRUE(prompter.InCueAdjustmentRegion(10, 0));
    EXPECT_FALSE(prompter.InControlArea(10, 10));
    // The point lies on the play button, but a hidden strip must not take the press.
    EXPECT_FALSE(prompter.MouseDown(20, 20));

    prompter.MouseMove(10, 100);
    // The form without arguments uses the pointer position recorded by the last MouseMove.
    // MouseExit sets MouseX to -1, which is outside the region.
    EXPECT_TRUE(prompter.InCueAdjustmentRegion());
    prompter.MouseExit();
    EXPECT_EQ(prompter.MouseX, -1);
    EXPECT_FALSE(prompter.InCueAdjustmentRegion());
}

// Builds its own prompter instead of the fixture's, which has a strip. The press, drag, release
// and cue toggle must all cope with there being none, and the pointer is still recorded.
TEST_F(clsPrompterStripTest, MiniPrompterWithoutStripOnlyRecordsThePointer)
{
    clsPrompter mini;
    mini.bMiniPrompter = true;
    // The region ends at the display's last row, so a display height is needed for the region
    // check below.
    mini.Height = 300;
    EXPECT_FALSE(mini.MouseDown(10, 10));
    mini.MouseDrag(10, 10);
    mini.MouseUp(10, 10);
    mini.MouseMove(12, 34);
    EXPECT_EQ(mini.MouseX, 12);
    EXPECT_EQ(mini.MouseY, 34);
    EXPECT_TRUE(mini.InCueAdjustmentRegion(5, 0)); // no strip: the region starts at y = 0
    mini.CueToggle();
    EXPECT_EQ(mini.PointerType, 0);
}

TEST_F(clsPrompterStripTest, ButtonsActOnAReleaseInsideAfterAPressOnThem)
{
    clsPrompterButton& play = *strip().PlayButton();
    // Press, drag out and back, release inside: one toggle, on the release.
    EXPECT_TRUE(prompter.MouseDown(20, 20));
    EXPECT_TRUE(play.Pressed());
    EXPECT_FALSE(prompter.IsStarted());
    // This point lies over the next button (46 to 83), yet the play button keeps the drag: it only
    // shows as released, and it is pressed again once the pointer returns.
    prompter.MouseDrag(60, 20);
    EXPECT_FALSE(play.Pressed());
    prompter.MouseDrag(30, 39);
    EXPECT_TRUE(play.Pressed());
    prompter.MouseUp(30, 39);
    EXPECT_FALSE(play.Pressed());
    EXPECT_TRUE(prompter.IsRunning());
    EXPECT_EQ(strip().ActiveControl(), nullptr);

    // Press and release outside: nothing.
    prompter.Stop();
    ASSERT_TRUE(prompter.MouseDown(20, 20));
    // Row 45 is inside the strip but below the 40 px controls, so the release counts as outside
    // the button.
    prompter.MouseDrag(20, 45);
    prompter.MouseUp(20, 45);
    EXPECT_FALSE(prompter.IsStarted());

    // A disabled button takes no press; the drag and release go nowhere.
    play.setEnabled(false);
    EXPECT_FALSE(prompter.MouseDown(20, 20));
    EXPECT_FALSE(play.Pressed());
    prompter.MouseUp(20, 20);
    EXPECT_FALSE(prompter.IsStarted());
    // A press outside every control keeps the active control.
    strip().MouseMove(100, 10);
    clsPrompterControl* active = strip().ActiveControl();
    EXPECT_FALSE(strip().MouseDown(3, 3));
    EXPECT_EQ(strip().ActiveControl(), active);
}

// A value maps to L + 72 + 10.4 * value, rounded: 2.4 gives 96.96, so 97. Values beyond 5 either
// way are limited first, and NaN goes to the minimum.
TEST_F(clsPrompterStripTest, SliderGeometryAndCommits)
{
    const int32_t L = slider().Left();
    struct Pos {
        double value;
        int32_t x;
    };
    for (const Pos& p : {Pos{-5, L + 20}, Pos{0, L + 72}, Pos{5, L + 124}, Pos{2.4, L + 97}, Pos{6, L + 124},
                         Pos{-6.8, L + 20}, Pos{std::nan(""), L + 20}, Pos{1e300, L + 124}})
        EXPECT_EQ(slider().XPositionFromValue(p.value), p.x) << p.value;

    // Presses within 9 px of the thumb's centre column start a drag, at any height.
    slider().setValue(0);
    struct Press {
        int32_t x, y;
        bool taken;
    };
    for (const Press& p : {Press{L + 68, 1, true}, Press{L + 86, 39, true}, Press{L + 67, 20, false},
                           Press{L + 87, 20, false}}) {
        EXPECT_EQ(strip().MouseDown(p.x, p.y), p.taken) << p.x - L;
        strip().MouseExit();
    }

    struct Commit {
        const char* name;
        double start;
        int32_t pressX; // relative to L
        int32_t releaseX;
        int32_t releaseY;
        double value; // expected Value after the release; start when nothing commits
        bool acts;
    };
    const Commit commits[] = {
        {"release on the press point snaps to the thumb's pixel", 1.234, 90, 90, 20, 1.25, true},
        {"far right within the area commits the maximum", 0, 77, 250, 20, 5, true},
        {"far left within 100 px of the control commits the minimum", 0, 77, -99, 20, -5, true},
        {"100 px left of the control is outside", 0, 77, -100, 20, 0, false},
        {"the top row is outside", 0, 77, 120, 0, 0, false},
        {"the row below the control is outside", 0, 77, 120, 40, 0, false},
        {"the bottom row still commits", 0, 77, 77, 39, 0, true},
    };
    // At 1.234 the thumb's left edge is at 72 + 12.8, rounded to 85, with its centre at 90.
    // Releasing there reads the value back from the pixel: (85 - 72) / 10.4 = 1.25. A release
    // outside the area puts the starting value back.
    for (const Commit& c : commits) {
        slider().setValue(c.start);
        // A speed that no commit here produces, so an action that runs can be told from one that
        // does not, even when the committed value is 0.
        prompter.Speed = 0.123;
        ASSERT_TRUE(strip().MouseDown(L + c.pressX, 20)) << c.name;
        strip().MouseDrag(L + c.releaseX, c.releaseY);
        // A drag that leaves the area stops at once, before the release. The condition has no
        // limit on the right because no case goes beyond it; 250 is still accepted.
        EXPECT_EQ(slider().Dragging(), c.releaseY > 0 && c.releaseY < 40 && c.releaseX > -100) << c.name;
        strip().MouseUp(L + c.releaseX, c.releaseY);
        EXPECT_DOUBLE_EQ(slider().Value(), c.value) << c.name;
        EXPECT_FALSE(slider().Dragging()) << c.name;
        // The slider's action sets the prompter's speed from the value.
        EXPECT_DOUBLE_EQ(prompter.Speed, c.acts ? c.value / 5 : 0.123) << c.name;
    }
    EXPECT_EQ(clsPrompterSlider::ValueLabel(2.5), U"2.5");
    EXPECT_EQ(clsPrompterSlider::ValueLabel(0), U"0.0");
    EXPECT_EQ(clsPrompterSlider::ValueLabel(-1.2), U"-1.2");
    // Rounds to zero at one decimal, and the minus sign is dropped with it.
    EXPECT_EQ(clsPrompterSlider::ValueLabel(-0.04), U"0.0");
}

TEST_F(clsPrompterStripTest, SpeedPropertiesPassTheSliderValue)
{
    for (double v : {-5.0, 0.0, 5.0}) {
        slider().setValue(v);
        EXPECT_EQ(strip().PrompterSpeed(), v / 5);
    }
    strip().setPrompterSpeed(0.5);
    EXPECT_EQ(slider().Value(), 2.5);
    // Update clears the redraw request, so the check two lines on sees only what setCurrentSpeed
    // did.
    strip().Update();
    strip().setCurrentSpeed(2.5); // the present value: nothing changes
    EXPECT_FALSE(strip().IsUpdateRequired());
    // Setting the slider's value from code does not run its action, so Speed stays 0.5 where a
    // drag to -1.5 would make it -0.3.
    prompter.setCurrentSpeed(-1.5); // the window's ChangeSpeed moves the slider, not the speed
    EXPECT_EQ(slider().Value(), -1.5);
    EXPECT_EQ(prompter.Speed, 0.5);
    EXPECT_EQ(prompter.CurrentSpeed(), -1.5);
}

TEST_F(clsPrompterStripTest, TooltipShowsOnlyAfterASecondOfRest)
{
    clsPrompterButton& play = *strip().PlayButton();
    QElapsedTimer clock;
    // Moves every 300 ms keep postponing the tooltip.
    for (int i = 0; i < 4; ++i) {
        strip().MouseMove(20, 20);
        clock.start();
        QTest::qWait(300);
        EXPECT_TRUE(strip().Tooltip().empty()) << i;
    }
    strip().MouseMove(20, 20);
    clock.start();
    // The last move started the wait again, so the second is measured from there. The 3000 ms
    // limit keeps a tooltip that never comes from hanging the test.
    while (strip().Tooltip().empty() && clock.elapsed() < 3000)
        QTest::qWait(10);
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_EQ(strip().Tooltip(), U"Start prompting");
    EXPECT_EQ(strip().TooltipX(), play.Left());
    EXPECT_FALSE(play.TooltipPending());

    strip().Update();
    strip().ShowTooltip(play); // the tooltip already shown: nothing changes
    EXPECT_FALSE(strip().IsUpdateRequired());
    strip().MouseDown(20, 20); // a press hides it
    EXPECT_TRUE(strip().Tooltip().empty());
    strip().MouseUp(20, 20); // a release inside starts the wait again
    EXPECT_TRUE(play.TooltipPending());
    strip().MouseMove(21, 20);
    strip().MouseExit(); // leaving cancels it
    EXPECT_FALSE(play.TooltipPending());
    strip().Update();
    strip().HideTooltip(); // nothing shown: not dirty
    EXPECT_FALSE(strip().IsUpdateRequired());
}

// The timers fire through the event loop, so the waits use QTest::qWait, which keeps it running,
// rather than a plain sleep.
TEST(ZRB_clsTimeoutTest, CancelledNeverFiresResetWaitsAFullPeriodAndAHandlerMayDropItsTimer)
{
    int calls = 0;
    {
        ZRB_clsTimeout cancelled([&] { ++calls; }, 50);
        QTest::qWait(20);
        cancelled.Cancel();
        // 20 + 80 ms goes well past the 50 ms period, so a timer still alive would have fired by
        // now.
        QTest::qWait(80);
    }
    EXPECT_EQ(calls, 0);

    QElapsedTimer clock;
    ZRB_clsTimeout reset([&] { ++calls; }, 150);
    QTest::qWait(100);
    // At 100 of 150 ms only 50 were left; after the reset the full 150 must pass again. The check
    // accepts 140 to allow for timer granularity.
    reset.reset();
    clock.start();
    while (calls == 0 && clock.elapsed() < 1000)
        QTest::qWait(5);
    EXPECT_EQ(calls, 1);
    EXPECT_GE(clock.elapsed(), 140);

    // The handler lets go of the only reference to the timer calling it.
    std::shared_ptr<ZRB_clsTimeout> holder;
    // The running lambda is stored in the timer it releases, so destroying the timer at once would
    // destroy the lambda in the middle of its own call. ReleaseLater takes over the reference and
    // lets it go after the handler has returned.
    holder = std::make_shared<ZRB_clsTimeout>(
        [&] {
            ++calls;
            ZRB_clsTimeout::ReleaseLater(std::move(holder));
        },
        10);
    std::weak_ptr<ZRB_clsTimeout> watch = holder;
    QTest::qWait(100);
    EXPECT_EQ(calls, 2);
    // The weak reference shows that the timer was really destroyed and is not kept alive by the
    // delayed release.
    EXPECT_TRUE(watch.expired());
}

// A new strip starts with the cue on, so the first toggle turns it off and the second restores the
// style the setting gives. With setting 0 the button is disabled, which stops presses but not
// CueToggle or ControlAction; the state, tooltip and icon still alternate.
TEST_F(clsPrompterStripTest, CueToggleAlternatesAndFollowsTheSetting)
{
    struct Case {
        const char* name;
        std::function<int32_t()> setting;
        int32_t style;
        bool enabled;
    };
    const Case cases[] = {
        {"no setting: the arrow", {}, 2, true},
        {"a moving ball", [] { return 7; }, 7, true},
        {"cue setting 0: disabled, still alternating", [] { return 0; }, 0, false},
    };
    for (const Case& c : cases) {
        makeStrip(c.setting);
        // Taken after makeStrip, because the previous strip and its button are gone by then.
        clsPrompterButton& cue = *strip().ToggleCueButton();
        EXPECT_EQ(cue.Enabled(), c.enabled) << c.name;
        // No case uses style 5, so the 0 that follows must come from the toggle.
        prompter.PointerType = 5;
        prompter.CueToggle();
        EXPECT_EQ(prompter.PointerType, 0) << c.name;
        EXPECT_FALSE(strip().CueState()) << c.name;
        EXPECT_EQ(cue.ToolTip(), U"Turn Cue On") << c.name;
        EXPECT_EQ(cue.Icon()->pixels(), named("picCueOff", 25, 25)) << c.name;
        strip().ControlAction(clsPrompterToolbar::IdToggleCue);
        EXPECT_EQ(prompter.PointerType, c.style) << c.name;
        EXPECT_TRUE(strip().CueState()) << c.name;
        EXPECT_EQ(cue.ToolTip(), U"Turn Cue Off") << c.name;
        EXPECT_EQ(cue.Icon()->pixels(), named("picCueOn", 25, 25)) << c.name;
    }
}

TEST_F(clsPrompterStripTest, ActionsReachThePrompterTheWindowAndTheScript)
{
    RecordingPrompterWindow window;
    std::vector<std::string> scriptCalls;
    prompter.scriptLink.prompterWindow = [&](const std::shared_ptr<clsScript>&) { return &window; };
    prompter.scriptLink.stopPrompting = [&](const std::shared_ptr<clsScript>&) { scriptCalls.push_back("stop"); };
    prompter.scriptLink.promptNextScript = [&](const std::shared_ptr<clsScript>&) {
        scriptCalls.push_back("next");
    };
    prompter.scriptLink.promptPreviousScript = [&](const std::shared_ptr<clsScript>&) {
        scriptCalls.push_back("previous");
    };

    // Without a script: settings, fit, exit and the script moves do nothing
    // beyond clearing the prompter and going to the beginning.
    for (int32_t id : {6, 10, 9, 8, 7})
        strip().ControlAction(id);
    EXPECT_TRUE(window.calls.empty());
    EXPECT_TRUE(scriptCalls.empty());

    prompter.setScript(makeScriptToken());
    prompter.Resume();
    // The tick of 0 brings the text measure up to date before the tick that moves. The position
    // has to leave 0, or the return to the beginning checked below would prove nothing.
    prompter.AdvancePrompter(0);
    prompter.AdvancePrompter(2000);
    ASSERT_GT(prompter.Position(), 0);
    // Moving to another script clears the prompter as well as calling the link: prompting stops,
    // the time returns to 0 and the text goes to its start.
    strip().ControlAction(clsPrompterToolbar::IdNextScript);
    EXPECT_FALSE(prompter.IsStarted());
    EXPECT_EQ(prompter.PromptTimeMs(), 0);
    EXPECT_EQ(prompter.Position(), 0);
    strip().ControlAction(clsPrompterToolbar::IdPreviousScript);
    strip().ControlAction(clsPrompterToolbar::IdSettings);
    strip().ControlAction(clsPrompterToolbar::IdFitToTime);
    strip().ControlAction(clsPrompterToolbar::IdExit);
    // Neither 12 nor -1 is the id of a control, and both must pass without a trace in the two call
    // lists.
    strip().ControlAction(12);
    strip().ControlAction(-1);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"ShowSettings", "ShowFitToTime"}));
    EXPECT_EQ(scriptCalls, (std::vector<std::string>{"next", "previous", "stop"}));

    strip().ControlAction(clsPrompterToolbar::IdEnd);
    // The end of the text: 10 paragraphs of 5 lines at 20 px.
    EXPECT_EQ(prompter.Position(), 1000);
    strip().ControlAction(clsPrompterToolbar::IdBeginning);
    EXPECT_EQ(prompter.Position(), 0);
    strip().ControlAction(clsPrompterToolbar::IdPlay);
    EXPECT_TRUE(prompter.IsRunning());
}

// Version goes up by one per rebuilt picture, so it can tell whether Update did any work. Setters
// given the present value must not ask for a redraw.
TEST_F(clsPrompterStripTest, ThePictureIsRebuiltOnlyAfterAChange)
{
    EXPECT_EQ(strip().DisplayPicture(), nullptr);
    strip().Update();
    ASSERT_NE(strip().DisplayPicture(), nullptr);
    EXPECT_EQ(strip().DisplayPicture()->width(), 600);
    EXPECT_EQ(strip().DisplayPicture()->height(), 50);
    EXPECT_EQ(strip().Version(), 1);
    strip().Update();
    EXPECT_EQ(strip().Version(), 1);
    strip().setWidth(600);
    strip().setHeight(50);
    strip().PlayButton()->setEnabled(true);
    EXPECT_FALSE(strip().IsUpdateRequired());
    strip().NextScriptButton()->setEnabled(false);
    EXPECT_TRUE(strip().IsUpdateRequired());
    strip().Update();
    EXPECT_EQ(strip().Version(), 2);
    strip().setWidth(700);
    strip().Update();
    EXPECT_EQ(strip().Version(), 3);
    EXPECT_EQ(strip().DisplayPicture()->width(), 700);
    // The icon setter makes no such comparison and asks for a redraw even for the same object.
    strip().PlayButton()->setIcon(strip().PlayButton()->Icon()); // the same icon again still redraws
    EXPECT_TRUE(strip().IsUpdateRequired());
}

TEST_F(clsPrompterStripTest, IconVariantsKeepTheShapeAndTheTransparency)
{
    auto icon = std::make_shared<Picture>(Picture::fromPixels(2, 1, {0xFFC86432u, 0x00000000u}));
    // Two pixels are enough: an opaque colour shows the shading, and a fully transparent one shows
    // that the variants keep alpha 0.
    clsPrompterButton button(1, icon);
    const auto pressed = button.PressedIcon()->pixels();
    const auto disabled = button.DisabledIcon()->pixels();
    EXPECT_EQ(pressed[0], 0xFF8C4623u); // (200, 100, 50) at 70 %: (140, 70, 35)
    EXPECT_EQ(disabled[0], 0xFF7D7D7Du);
    EXPECT_EQ(pressed[1] >> 24, 0u);
    EXPECT_EQ(disabled[1] >> 24, 0u);

    // The half-transparent thumb: each mask value (255 - alpha) halfway to white.
    auto thumb = HIDPIPicture::imageNamed(QStringLiteral("picSliderWidget"), -1)->pictureValue(10, 11)->pixels();
    const auto ghost = slider().TransparentThumb()->pixels();
    ASSERT_EQ(ghost.size(), thumb.size());
    bool sawOpaque = false;
    for (size_t i = 0; i < thumb.size(); ++i) {
        const uint32_t mask = 255 - (thumb[i] >> 24);
        // Alpha is stored the other way round from the mask. An opaque pixel has mask 0, which
        // becomes 255 / 2 = 127 in whole numbers, so its alpha is 128; a fully transparent pixel
        // stays at mask 255.
        EXPECT_EQ(255 - (ghost[i] >> 24), mask + (255 - mask) / 2) << i;
        sawOpaque = sawOpaque || mask == 0;
    }
    EXPECT_TRUE(sawOpaque); // an opaque pixel becomes mask 127
}

TEST(clsPrompterStripCloseTest, AnExitThatClosesThePrompterFromItsOwnReleaseIsSafe)
{
    // The exit button's action stops prompting, which closes the window and
    // with it the prompter, its strip and the button being released.
    auto prompter = std::make_unique<clsPrompter>();
    prompter->SetToolbar(std::make_unique<clsPrompterToolbar>(*prompter));
    prompter->Toolbar()->setHeight(50);
    prompter->Toolbar()->setWidth(600);
    // AutoHide is not set here, so without this flag the strip would be hidden and the press below
    // would not reach it.
    prompter->ShowControls = true;
    // Needed for the exit to do anything: without a script the action does not call stopPrompting.
    prompter->setScript(makeScriptToken());
    int stops = 0;
    prompter->scriptLink.stopPrompting = [&](const std::shared_ptr<clsScript>& script) {
        ++stops;
        // Destroys the prompter while its own MouseUp is still on the call stack, so nothing on
        // the way back may touch the button, the strip or the prompter. The handler itself goes on
        // to use only its script argument.
        prompter.reset();
        EXPECT_NE(script, nullptr); // the script handed over outlives the prompter
    };
    // The press and release go through a plain pointer because the owning one is emptied during
    // the release; it must not be used after MouseUp. Column 480 lies on the last button, 464 to
    // 507.
    clsPrompter* raw = prompter.get();
    ASSERT_TRUE(raw->MouseDown(480, 20));
    raw->MouseUp(480, 20);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(prompter, nullptr);
}
