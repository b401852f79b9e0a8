// The engine's motion, ends, speed steps, states and elapsed time.

#include "PrompterFixture.h"
#include "ScriptToken.h"

#include "app/pictures/HIDPIPicture.h"
#include "platform/draw/Picture.h"
#include "prompter/strip/clsPrompterButton.h"
#include "prompter/strip/clsPrompterSlider.h"
#include "prompter/strip/clsPrompterToolbar.h"

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

// Feeds the prompter ticks in milliseconds by hand instead of running a live clock, so the
// expected positions can be worked out on paper. The constructor lays out 10000 px of text; a test
// then sets the position and Speed, calls Resume, feeds AdvancePrompter and reads back position,
// state, elapsed time and the line at the cue. A tick of 0 moves nothing but refreshes the
// measured text end and the cue line, so it follows a change of text or position. The strip is
// added only by tests that need it, and a second fixture without text covers the empty document.
class clsPrompterMotionTest : public PrompterFixture {
protected:
    clsPrompterMotionTest()
    {
        addParagraphs(100, 5); // 500 lines of 20 px: 10000 px of text
        compose();
    }
    void withStrip()
    {
        prompter.SetToolbar(std::make_unique<clsPrompterToolbar>(prompter));
        prompter.Toolbar()->setHeight(50);
    }
    // With w left at 0 the picture comes at its own size. The play button shows picPause that way
    // but picPlay at 25 by 25, so a comparison has to ask for the size the button uses.
    static std::vector<uint32_t> namedPixels(const char* name, float w = 0, float h = 0)
    {
        auto image = HIDPIPicture::imageNamed(QString::fromLatin1(name), -1);
        auto picture = w > 0 ? image->pictureValue(w, h) : image->pictureValue();
        return picture->pixels();
    }
};

// The ticks of a case are summed and compared with one multiplication, so how the time was cut up
// must not matter. The 600 steady ticks make 10 s, which is 1872 px at Speed 1 and well short of
// the end; a case that reached an end would pause or wrap and no longer fit the formula.
TEST_F(clsPrompterMotionTest, PositionIsSpeedTimesElapsedTimeWhateverTheTicks)
{
    struct Case {
        const char* name;
        double speed;
        double start;
        std::vector<double> ticks;
    };
    std::vector<double> steady(600, 1000.0 / 60);
    std::vector<double> jittered;
    for (int i = 0; i < 500; ++i)
        jittered.push_back(i % 7 == 0 ? 48.3 : (i % 3 == 0 ? 1.1 : 6.944));
    const Case cases[] = {
        {"steady 60 Hz", 1, 0, steady},
        {"late, early and long ticks", 0.37, 0, {0, 16.7, 50.2, 1.3, 0.01, 2000, 33.3, 16.6}},
        {"jittered 144 Hz", 0.4, 0, jittered},
        {"backwards", -0.5, 9000, {16.7, 100, 5, 250, 0.5}},
        {"slowest key step", 0.0215, 0, steady},
    };
    // The slowest case moves 0.0215 * 187.2 / 60 = 0.067 px a tick and must still arrive at 40.248
    // px. Rounding the stored position to whole pixels would leave it at 0.
    for (const Case& c : cases) {
        prompter.setPosition(c.start);
        prompter.Speed = c.speed;
        prompter.Resume();
        for (double ms : c.ticks)
            prompter.AdvancePrompter(ms);
        const double total = std::accumulate(c.ticks.begin(), c.ticks.end(), 0.0);
        EXPECT_NEAR(prompter.Position(), c.start + c.speed * 187.2 * total / 1000, 1e-9) << c.name;
        EXPECT_TRUE(prompter.IsRunning()) << c.name;
        prompter.Stop();
    }
    // The Part's figures: 1000 ms at Speed 1 is 187.2 px, at -0.5 back 93.6 px.
    prompter.setPosition(500);
    prompter.Speed = 1;
    prompter.Resume();
    prompter.AdvancePrompter(1000);
    EXPECT_DOUBLE_EQ(prompter.Position(), 687.2);
    prompter.Speed = -0.5;
    prompter.AdvancePrompter(1000);
    EXPECT_DOUBLE_EQ(prompter.Position(), 593.6);
}

// A tick of 1000 ms at Speed 1 is 187.2 px, so 9990 would become 10177.2 and 10 would become
// -177.2 going back. The position lands exactly on the end or on 0 in both modes: the overshoot is
// dropped, not carried over a wrap.
TEST_F(clsPrompterMotionTest, EndsStopOrWrapInBothDirections)
{
    struct Case {
        const char* name;
        bool loop;
        double start;
        double speed;
        double expectPosition;
        bool expectRunning;
        double expectSpeed;
        // The position as a fraction of the text, 0 at the start and 1 at the end.
        double expectScriptPosition;
    };
    const Case cases[] = {
        {"forward past the end stops at the end", false, 9990, 1, 10000, false, 0, 1},
        {"backward past the start stops at 0", false, 10, -1, 0, false, 0, 0},
        {"forward past the end wraps to 0", true, 9990, 1, 0, true, 1, 0},
        {"backward past the start wraps to the end", true, 10, -1, 10000, true, -1, 1},
    };
    for (const Case& c : cases) {
        prompter.ContinuousLoop = c.loop;
        prompter.setPosition(c.start);
        // Set again for each case, because stopping at an end leaves Speed at 0.
        prompter.Speed = c.speed;
        prompter.Resume();
        prompter.AdvancePrompter(1000);
        EXPECT_EQ(prompter.Position(), c.expectPosition) << c.name;
        EXPECT_EQ(prompter.IsRunning(), c.expectRunning) << c.name;
        // Reaching an end only pauses: prompting counts as started until Stop is called.
        EXPECT_TRUE(prompter.IsStarted()) << c.name;
        EXPECT_EQ(prompter.Speed, c.expectSpeed) << c.name;
        EXPECT_EQ(prompter.ScriptPosition(), c.expectScriptPosition) << c.name;
        prompter.Stop();
    }
}

TEST_F(clsPrompterMotionTest, StateChangesShowOnThePlayButtonAndTheSlider)
{
    withStrip();
    clsPrompterButton& play = *prompter.Toolbar()->PlayButton();
    prompter.Speed = 0.5;
    // Copies Speed to the slider in the slider's units, five times the speed: 0.5 becomes 2.5.
    prompter.InitSpeedSlider();
    EXPECT_EQ(prompter.Toolbar()->CurrentSpeed(), 2.5);

    prompter.Faster(); // a speed key starts a stopped prompter
    EXPECT_TRUE(prompter.IsRunning());
    EXPECT_DOUBLE_EQ(prompter.Speed, 0.5215);
    EXPECT_EQ(play.Icon()->pixels(), namedPixels("picPause"));
    EXPECT_DOUBLE_EQ(prompter.Toolbar()->CurrentSpeed(), 0.5215 * 5);

    prompter.PromptToggle();
    EXPECT_TRUE(prompter.IsStarted());
    EXPECT_FALSE(prompter.IsRunning());
    EXPECT_EQ(play.Icon()->pixels(), namedPixels("picPlay", 25, 25));

    prompter.Slower(); // resumes a paused prompter
    EXPECT_TRUE(prompter.IsRunning());
    EXPECT_DOUBLE_EQ(prompter.Speed, 0.5);
    prompter.Stop();
    EXPECT_FALSE(prompter.IsStarted());
    EXPECT_EQ(play.Icon()->pixels(), namedPixels("picPlay", 25, 25));

    // Steps stop at +-1, the slider's ends (+-5 shown), and cross zero freely.
    prompter.Speed = 0.99;
    // One step is 0.0215, so 0.99 would become 1.0115 and is cut to 1. The exact comparison shows
    // that the limit itself is stored, not a value close to it.
    prompter.Faster();
    EXPECT_EQ(prompter.Speed, 1);
    EXPECT_EQ(prompter.Toolbar()->Slider()->Value(), 5);
    prompter.Speed = -0.99;
    prompter.Slower();
    EXPECT_EQ(prompter.Speed, -1);
    EXPECT_EQ(prompter.Toolbar()->Slider()->Value(), -5);
    // 0.01 - 0.0215 = -0.0115, shown as -0.0575: the step is not held at 0 when the direction
    // turns.
    prompter.Speed = 0.01;
    prompter.Slower();
    EXPECT_DOUBLE_EQ(prompter.Speed, -0.0115);
    EXPECT_DOUBLE_EQ(prompter.Toolbar()->CurrentSpeed(), -0.0575);
}

// Of the ticks, only 250 and 125 fall between Resume and Stop, which gives 375. Stop keeps the
// total readable; it is Clear that sets it to 0.
TEST_F(clsPrompterMotionTest, ElapsedTimeCountsWhileStartedAndClearResetsIt)
{
    prompter.Speed = 0.1;
    prompter.AdvancePrompter(500); // stopped: not counted
    EXPECT_EQ(prompter.PromptTimeMs(), 0);
    prompter.Resume();
    prompter.AdvancePrompter(250);
    prompter.Pause();
    prompter.AdvancePrompter(125); // paused: counted
    EXPECT_EQ(prompter.PromptTimeMs(), 375);
    prompter.Stop();
    prompter.AdvancePrompter(1000);
    EXPECT_EQ(prompter.PromptTimeMs(), 375);

    prompter.Resume();
    // Clear has to end a paused session too. If it left the prompter started, the 100 ms tick
    // below would be counted, since paused time counts.
    prompter.Pause();
    prompter.Clear(); // stopped, time 0, the paused flag stays
    EXPECT_EQ(prompter.PromptTimeMs(), 0);
    EXPECT_FALSE(prompter.IsStarted());
    prompter.AdvancePrompter(100);
    EXPECT_EQ(prompter.PromptTimeMs(), 0);
}

// The strip shows when ShowControls is set, or when AutoHide is set and prompting has not started.
// With neither flag it stays hidden, and without a strip the controls take no height.
TEST_F(clsPrompterMotionTest, TheControlsShowByAutoHideAndShowControls)
{
    EXPECT_FALSE(prompter.AreControlsVisible()); // no strip
    EXPECT_EQ(prompter.ControlsHeight(), 0);
    withStrip();
    EXPECT_FALSE(prompter.AreControlsVisible());
    prompter.AutoHide = true;
    EXPECT_TRUE(prompter.AreControlsVisible());
    EXPECT_EQ(prompter.ControlsHeight(), 50);
    prompter.Resume();
    prompter.Pause();
    EXPECT_FALSE(prompter.AreControlsVisible()); // hidden once started, also while paused
    prompter.Stop();
    EXPECT_TRUE(prompter.AreControlsVisible());
    prompter.Resume();
    // AutoHide is still on and the prompter is running, so this shows that ShowControls wins over
    // hiding.
    prompter.ShowControls = true;
    EXPECT_TRUE(prompter.AreControlsVisible());
}

TEST_F(clsPrompterMotionTest, MiniPrompterTakesSliderUnitsAndReportsToTheEditor)
{
    std::vector<double> reported;
    prompter.bMiniPrompter = true;
    prompter.scriptLink.editorChangeSpeed = [&](const std::shared_ptr<clsScript>&, double v) {
        reported.push_back(v);
    };
    // In a mini prompter this call sets Speed itself, divided by 5: 2.5 becomes 0.5. With a strip
    // and no mini flag the same call moves just the slider.
    prompter.setCurrentSpeed(2.5);
    EXPECT_EQ(prompter.Speed, 0.5);
    prompter.setCurrentSpeed(0); // 0 leaves the speed
    EXPECT_EQ(prompter.Speed, 0.5);
    prompter.Pause(); // no script: nothing reported
    EXPECT_TRUE(reported.empty());
    prompter.setScript(makeScriptToken());
    prompter.Faster();
    // Only the last report is compared, so the number of reports a speed key makes is left open.
    ASSERT_FALSE(reported.empty());
    EXPECT_DOUBLE_EQ(reported.back(), 0.5215 * 5);
}

// Sameness goes by the script object: handing over the same pointer again must not throw the
// reader back to the top, while a second token starts from zero, including the measured text end.
TEST_F(clsPrompterMotionTest, AnotherScriptResetsTheScrollStateTheSameKeepsIt)
{
    const auto script = makeScriptToken();
    prompter.setScript(script);
    prompter.Speed = 1;
    prompter.Resume();
    prompter.AdvancePrompter(1000);
    prompter.setScript(script);
    EXPECT_DOUBLE_EQ(prompter.Position(), 187.2);
    EXPECT_EQ(prompter.PromptTimeMs(), 1000);
    prompter.setScript(makeScriptToken());
    EXPECT_EQ(prompter.Position(), 0);
    EXPECT_EQ(prompter.PromptTimeMs(), 0);
    EXPECT_EQ(prompter.TextEnd(), 0);
    EXPECT_EQ(prompter.ScriptPosition(), 0);
}

// The text end is cached and measured again after ResetDisplay. Ten more paragraphs of five 20 px
// lines add 1000 px.
TEST_F(clsPrompterMotionTest, ResetDisplayMeasuresAReloadedTextAgain)
{
    prompter.AdvancePrompter(0);
    EXPECT_EQ(prompter.TextEnd(), 10000);
    addParagraphs(10, 5); // a reload that makes the text 1000 px longer
    compose();
    prompter.AdvancePrompter(0);
    EXPECT_EQ(prompter.TextEnd(), 10000); // same width: not measured again by itself
    prompter.ResetDisplay();
    prompter.AdvancePrompter(0);
    EXPECT_EQ(prompter.TextEnd(), 11000);
    // 10990 lies beyond the old end of 10000. With the old measure still in use, the tick would
    // count as running off the end and pause.
    prompter.setPosition(10990);
    prompter.Speed = 1;
    prompter.Resume();
    prompter.AdvancePrompter(20); // 3.7 px: still inside the longer text
    EXPECT_TRUE(prompter.IsRunning());
    prompter.setPosition(5500);
    EXPECT_EQ(prompter.TimeRemainingSec(), 29); // 5500 / 187.2 = 29.4
}

TEST_F(clsPrompterMotionTest, LinePositionFollowsTheCueThroughTheLine)
{
    struct Case {
        double position;
        int32_t top;
        int32_t height;
        double linePosition;
    };
    // The cue at 200: the text's first line stands there at position 0.
    const Case cases[] = {{0, 200, 20, 0}, {10, 190, 20, 0.5}, {19.4, 181, 20, 0.95}, {20, 200, 20, 0}};
    for (const Case& c : cases) {
        prompter.setPosition(c.position);
        prompter.AdvancePrompter(0);
        EXPECT_EQ(prompter.LineTop(), c.top) << c.position;
        EXPECT_EQ(prompter.LineHeight(), c.height) << c.position;
        EXPECT_DOUBLE_EQ(prompter.LinePosition(), c.linePosition) << c.position;
    }
    // The text now begins at 300, below the cue. The 200 expected for LineTop is left from the
    // last case above, so the order of the two parts matters.
    prompter.setPosition(-100); // no line at the cue: the last line kept, position 1
    prompter.AdvancePrompter(0);
    EXPECT_EQ(prompter.LinePosition(), 1);
    EXPECT_EQ(prompter.LineTop(), 200);
}

// Adds no text and never composes, which the constructor of the motion fixture would do.
class clsPrompterEmptyTest : public PrompterFixture {};

TEST_F(clsPrompterEmptyTest, ADocumentNotComposedCountsAsEmptyText)
{
    prompter.Speed = 1;
    prompter.Resume();
    prompter.AdvancePrompter(100);
    EXPECT_EQ(prompter.TextEnd(), 0);
    EXPECT_EQ(prompter.Position(), 0);
    EXPECT_FALSE(prompter.IsRunning()); // a forward step pauses at 0
    EXPECT_EQ(prompter.LinePosition(), 1);
    prompter.GotoEnd();
    EXPECT_EQ(prompter.Position(), 0);
    // The pause at the end set Speed to 0, so it needs another value here to show that the fit,
    // with 0 px left to cover in 60 s, is what makes it 0.
    prompter.Speed = 0.3;
    prompter.FitSpeedToTimeRemaining(60);
    EXPECT_EQ(prompter.Speed, 0);
    EXPECT_EQ(prompter.TimeRemainingSec(), 0);
    prompter.GotoNextLine();
    prompter.GotoPreviousCuePoint();
    EXPECT_EQ(prompter.Position(), 0);
}

TEST_F(clsPrompterMotionTest, ASpeedOrTickThatIsNoNumberMovesNothing)
{
    prompter.setPosition(300);
    // The prompter keeps running through all the cases, so a position that stays at 300 is due to
    // the bad value and not to a pause.
    prompter.Resume();
    prompter.AdvancePrompter(0);
    struct Case {
        double speed;
        double ms;
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case& c : {Case{std::nan(""), 16}, Case{0.5, inf}, Case{0.5, std::nan("")}, Case{inf, 16}}) {
        prompter.Speed = c.speed;
        prompter.AdvancePrompter(c.ms);
        EXPECT_EQ(prompter.Position(), 300) << c.speed << " " << c.ms;
        EXPECT_EQ(prompter.LineTop(), 200) << c.speed << " " << c.ms;
        // 9700 px are left at 0.5 * 187.2 = 93.6 px/s, which is 103.6 s and rounds to 104. A speed
        // that is not finite gives 0.
        EXPECT_EQ(prompter.TimeRemainingSec(), std::isfinite(c.speed) ? 104 : 0) << c.speed << " " << c.ms;
    }
    // The two finite ticks of 16 ms count even though their speeds are unusable; the infinite and
    // NaN ticks add nothing.
    EXPECT_EQ(prompter.PromptTimeMs(), 32);
}
