// The engine's navigation on a laid-out document: the visible slices, the
// line at the cue, line and cue-point jumps, time remaining and fitting the
// speed to a time.

#include "PrompterFixture.h"

#include "textengine/paragraph/FTLine.h"

#include <vector>

class clsPrompterNavigationTest : public PrompterFixture {
protected:
    // Lines of 20 px, each a word of its own; "*" marks a cue point:
    //   0 plainword  20 cue*point  40 plainword | 60 plainword  80 plainword |
    //   100 second*cue  120 plainword | 140 plainword  160 last*line  (end 180)
    void buildCueDocument()
    {
        addParagraph(U"plainword cue*point plainword");
        addParagraph(U"plainword plainword");
        addParagraph(U"second*cue plainword");
        addParagraph(U"plainword last*line");
        compose();
    }
    void oneLineParagraphs(int n)
    {
        for (int i = 0; i < n; ++i)
            addParagraph(U"plainword");
        compose();
    }
    // Puts the offset at the cue and brings the frame state up to date.
    void at(double position)
    {
        prompter.setPosition(position);
        prompter.AdvancePrompter(0);
    }
    std::string lineAtCue() const
    {
        auto line = prompter.FindLine(prompter.CuePosition());
        return line ? TextUtil::toUtf8(TextUtil::trim(line->getText())) : "none";
    }
};

TEST_F(clsPrompterNavigationTest, LineJumps)
{
    buildCueDocument();
    struct Case {
        const char* name;
        double from;
        void (clsPrompter::*jump)();
        double to;
    };
    const Case cases[] = {
        {"next line from partway into a line", 47, &clsPrompter::GotoNextLine, 60},
        {"next line across paragraphs", 80, &clsPrompter::GotoNextLine, 100},
        {"next line on the last line does nothing", 165, &clsPrompter::GotoNextLine, 165},
        {"previous line on the first line goes to its top", 7, &clsPrompter::GotoPreviousLine, 0},
        {"previous line from partway into a later line goes to the line above", 47,
         &clsPrompter::GotoPreviousLine, 20},
        {"previous line from a line's top", 100, &clsPrompter::GotoPreviousLine, 80},
    };
    for (const Case& c : cases) {
        at(c.from);
        (prompter.*c.jump)();
        EXPECT_EQ(prompter.Position(), c.to) << c.name;
        // The line at the cue is up to date at once.
        EXPECT_EQ(prompter.LineTop(), 200 - static_cast<int>(c.to) % 20) << c.name;
    }
}

TEST_F(clsPrompterNavigationTest, CuePointJumps)
{
    buildCueDocument();
    struct Case {
        const char* name;
        double from;
        void (clsPrompter::*jump)();
        double to;
    };
    const Case cases[] = {
        {"next skips the cue point at the cue", 20, &clsPrompter::GotoNextCuePoint, 100},
        {"next from partway into a line", 5, &clsPrompter::GotoNextCuePoint, 20},
        {"next with no later cue point does nothing", 160, &clsPrompter::GotoNextCuePoint, 160},
        {"previous skips the cue point at the cue", 100, &clsPrompter::GotoPreviousCuePoint, 20},
        {"previous from the line after a cue point", 120, &clsPrompter::GotoPreviousCuePoint, 100},
        {"previous with no earlier cue point does nothing", 20, &clsPrompter::GotoPreviousCuePoint, 20},
    };
    for (const Case& c : cases) {
        at(c.from);
        (prompter.*c.jump)();
        EXPECT_EQ(prompter.Position(), c.to) << c.name;
    }
    at(160);
    EXPECT_EQ(lineAtCue(), "last*line");

    // Run off the end: the last frame with a line at the cue had the last
    // line partway past it. From below the end the search measures from the
    // end of the text and finds the very last line.
    at(170);
    at(180);
    EXPECT_EQ(lineAtCue(), "none");
    prompter.GotoPreviousCuePoint();
    EXPECT_EQ(prompter.Position(), 160);
    EXPECT_EQ(lineAtCue(), "last*line");
}

TEST_F(clsPrompterNavigationTest, JumpsPastAnEndStopThereOrWrap)
{
    buildCueDocument();
    // The cue above the text: no line there, so the jump goes by the line at
    // the cue of the last frame (top 0 at first), 200 px up: past the start.
    at(-30);
    prompter.Speed = 1;
    prompter.Resume();
    prompter.GotoPreviousLine();
    EXPECT_EQ(prompter.Position(), 0);
    EXPECT_FALSE(prompter.IsRunning());
    EXPECT_EQ(prompter.Speed, 0);

    prompter.ContinuousLoop = true;
    prompter.Stop();
    at(-30);
    prompter.Speed = 1;
    prompter.Resume();
    prompter.GotoPreviousLine();
    EXPECT_EQ(prompter.Position(), 180); // wrapped to the end, still running
    EXPECT_TRUE(prompter.IsRunning());

    // The beginning and the end are set directly, without pausing.
    prompter.GotoEnd();
    EXPECT_EQ(prompter.Position(), 180);
    EXPECT_EQ(prompter.ScriptPosition(), 1);
    EXPECT_TRUE(prompter.IsRunning());
    EXPECT_EQ(prompter.Speed, 1);
    prompter.GotoBeginning();
    EXPECT_EQ(prompter.Position(), 0);
    EXPECT_EQ(prompter.ScriptPosition(), 0);
}

TEST_F(clsPrompterNavigationTest, VisibleSlicesAcrossTheBlocksOfTwentyFive)
{
    oneLineParagraphs(60); // slice i from 20 i to 20 i + 20; blocks of 25 slices
    struct Case {
        double position;
        int32_t first;
        int32_t last;
    };
    // Display from position - 200 to position + 200; two spare slices below.
    const Case cases[] = {
        {0, 0, 11},       // top -200; the slice at 200 is the one whose top lies there: 9
        {700, 24, 46},    // top 500, the first slice of the second block
        {709.6, 25, 47},  // rounded to 710: top 510
        {1190, 49, 59},   // near the end: limited to the last slice
        {5000, 59, 59},
    };
    for (const Case& c : cases) {
        at(c.position);
        EXPECT_EQ(prompter.StartParagraph(), c.first) << c.position;
        EXPECT_EQ(prompter.EndParagraph(), c.last) << c.position;
    }
    at(1190);
    EXPECT_EQ(prompter.LineTop(), 190); // slice 59 at the cue
}

TEST_F(clsPrompterNavigationTest, SpaceBeforeAParagraphBelongsToItsFirstLine)
{
    // "plainword" 0..20; then 18 px of space and "gammaword" drawn at 38..58;
    // then "deltaword" at 58..78.
    addParagraph(U"plainword");
    addParagraph(U"gammaword", 16, 1, 0.25);
    addParagraph(U"deltaword");
    compose();
    at(45); // the cue on the drawn "gammaword"
    EXPECT_EQ(lineAtCue(), "gammaword");
    EXPECT_EQ(prompter.LineTop(), 200 - 25); // its box starts with the space above it
    EXPECT_EQ(prompter.LineHeight(), 38);
    at(60);
    EXPECT_EQ(lineAtCue(), "deltaword");
    at(5);
    prompter.GotoNextLine();
    EXPECT_EQ(prompter.Position(), 20);
    prompter.GotoNextLine();
    EXPECT_EQ(prompter.Position(), 58);
    EXPECT_EQ(lineAtCue(), "deltaword");
}

TEST_F(clsPrompterNavigationTest, TimeRemainingAndFitToTimeWithTheFigures)
{
    oneLineParagraphs(50); // 1000 px of text
    at(250);
    struct Case {
        double speed;
        int32_t seconds;
    };
    for (const Case& c : {Case{1, 4}, Case{-1, -4}, Case{0, 0}, Case{0.5, 8}}) {
        prompter.Speed = c.speed;
        EXPECT_EQ(prompter.TimeRemainingSec(), c.seconds) << c.speed;
    }
    prompter.Resume(); // the same whether running or not
    prompter.Speed = 1;
    EXPECT_EQ(prompter.TimeRemainingSec(), 4);

    // 5616 px left: 60 s need 93.6 px/s, half of 187.2; 30 s or less need more than the fastest.
    oneLineParagraphs(250); // now 6000 px
    prompter.Stop();
    prompter.setPosition(384);
    struct Fit {
        int32_t seconds;
        double speed;
    };
    for (const Fit& f : {Fit{60, 0.5}, Fit{30, 1}, Fit{10, 1}, Fit{120, 0.25}}) {
        prompter.Speed = 0.3;
        prompter.FitSpeedToTimeRemaining(f.seconds);
        EXPECT_DOUBLE_EQ(prompter.Speed, f.speed) << f.seconds;
    }
    EXPECT_FALSE(prompter.IsStarted()); // the fit does not start prompting
    // No time to fit into: the speed stays instead of a division by 0.
    for (int32_t s : {0, -5}) {
        prompter.Speed = 0.3;
        prompter.FitSpeedToTimeRemaining(s);
        EXPECT_EQ(prompter.Speed, 0.3) << s;
    }
}
