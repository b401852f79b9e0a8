// The prompter commands by key and by gesture in each run state, bindings
// read at every key, the cue move, and the frame timer on an injected clock.

#include "ContainerFixture.h"

#include "RecordingPrompterWindow.h"
#include "app/application/Velorin.h"
#include "app/input/mKeys.h"
#include "app/scripts/clsScriptManager.h"
#include "app/settings/mPreferences.h"
#include "prompter/windows/winTime.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <tuple>

namespace {

// Not read from the engine as one value: snap() works it out from IsRunning and IsStarted, and
// enter() brings the engine into it. Paused means started but not running.
enum class RunState { Stopped, Running, Paused };

const char* stateName(RunState s)
{
    return s == RunState::Stopped ? "stopped" : s == RunState::Running ? "running" : "paused";
}

// Taken before and after a command so that a check compares two readings instead of one reading
// with a fixed number. The closed flag comes from the holder's recorded calls, so it stays set
// until the holder is replaced or its calls are cleared.
struct Snapshot {
    RunState state;
    double speed;
    double position;
    int32_t pointer;
    bool closed;
};

} // namespace

// Starts with a long script placed at its middle, so that commands which move up and commands
// which move down both have room to show their effect.
class ContainerCommandsTest : public ContainerFixture {
protected:
    void SetUp() override { showScript(); }

    // Fills the page with twelve paragraphs and puts the position at half of TextEnd. The size of
    // 618 by 400 matters to other tests too: the mirrored cue is counted from that height of 400.
    void showScript()
    {
        std::string body;
        for (int i = 0; i < 12; ++i)
            body += "\\pard\\plain\\f0\\fs24 Paragraph number " + std::to_string(i)
                    + " holds words enough for two lines at least\\par";
        display(body);
        container().PrompterResized(618, 400);
        // The argument is elapsed milliseconds, as the frame timer passes it. A frame of zero time
        // asks for no scrolling, so the position set from TextEnd below is not carried on by the
        // speed.
        engine().AdvancePrompter(0);
        engine().setPosition(engine().TextEnd() / 2);
        engine().AdvancePrompter(0);
    }

    // A new holder for the script after one was closed.
    void reopen()
    {
        // Assigning the new holder destroys the closed one, so nothing taken from the old holder
        // may be used after this. The script has to be pointed at the new holder before
        // showScript() displays it again.
        holder = std::make_unique<RecordingHolder>();
        script->setPrompter(holder.get());
        editor->calls.clear();
        showScript();
    }

    // Reaches the state from whatever the previous case left. Stop comes first because
    // PromptToggle is relied on to start a stopped engine, and Pause then needs a running one.
    // Speed and PointerType are left as they are, which is why the checks compare them with the
    // reading before the command.
    void enter(RunState s)
    {
        engine().Stop();
        if (s != RunState::Stopped)
            engine().PromptToggle();
        if (s == RunState::Paused)
            engine().Pause();
        // Put back last, after the starts and stops, so that a case begins at the middle however
        // far the previous command moved the text.
        engine().setPosition(engine().TextEnd() / 2);
        engine().AdvancePrompter(0);
    }

    Snapshot snap()
    {
        // The order of the questions matters: a running engine is recognised first, so IsStarted
        // is left to tell a paused engine from a stopped one.
        const RunState s = engine().IsRunning() ? RunState::Running
                           : engine().IsStarted() ? RunState::Paused
                                                  : RunState::Stopped;
        return {s, engine().Speed, engine().Position(), engine().PointerType, holder->calls.contains("Close")};
    }
};

TEST_F(ContainerCommandsTest, EveryCommandByKeyAndByGestureInEachRunState)
{
    // Show/Hide Cue has neither a key nor a gesture by default.
    mKeys::SetKeyCode(mKeys::ShowHideCue, 'c');
    // The speed change expected from one Forward or Back. An acceleration of 1 gives 0.1125 +
    // 0.0125 = 0.125; an acceleration of 0 would still leave a step of 0.0125.
    const double step = mPreferences::Acceleration() * 0.1125 + 0.0125;
    using Check = std::function<std::string(const Snapshot& b, const Snapshot& a, bool byKey)>;
    // Leaves out the position and the pointer on purpose: the line, jump and cue commands change
    // one of those, and their checks add that condition themselves.
    auto same = [](const Snapshot& b, const Snapshot& a) {
        return a.state == b.state && a.speed == b.speed && !a.closed;
    };
    // A check returns an empty string when the command did what it should and otherwise a short
    // text of what was expected, so a failed EXPECT_EQ against "" prints the reason.
    const std::vector<std::pair<int32_t, Check>> expectations = {
        {mKeys::Exit,
         [](const Snapshot& b, const Snapshot& a, bool byKey) -> std::string {
             // The key works in two stages: while running or paused it stops the prompter and
             // stays, and from stopped it leaves. The gesture leaves from any of the three states.
             const bool leaves = !byKey || b.state == RunState::Stopped;
             if (leaves)
                 return a.closed ? "" : "should leave prompting";
             return !a.closed && a.state == RunState::Stopped ? "" : "should stop and stay";
         }},
        {mKeys::Pause,
         [](const Snapshot& b, const Snapshot& a, bool) -> std::string {
             // A stopped prompter counts with the paused one here: both are expected to run after
             // the command, and a running one is expected to pause.
             const RunState want = b.state == RunState::Running ? RunState::Paused : RunState::Running;
             return a.state == want ? "" : "pause toggles";
         }},
        {mKeys::Forward,
         [step](const Snapshot& b, const Snapshot& a, bool) -> std::string {
             // Running is demanded whatever the state before, so a speed command also starts a
             // stopped or paused prompter. The tolerance of 1e-9 absorbs the rounding of adding
             // the step.
             return a.state == RunState::Running && std::abs(a.speed - (b.speed + step)) < 1e-9 ? "" : "faster";
         }},
        {mKeys::Back,
         [step](const Snapshot& b, const Snapshot& a, bool) -> std::string {
             return a.state == RunState::Running && std::abs(a.speed - (b.speed - step)) < 1e-9 ? "" : "slower";
         }},
        {mKeys::Reverse,
         [same](const Snapshot& b, const Snapshot& a, bool) -> std::string {
             // Reversing is a plain change of sign, so the speeds can be compared exactly: 0.7
             // becomes -0.7. When stopped or paused, neither state nor speed may change.
             if (b.state == RunState::Running)
                 return a.speed == -b.speed && a.state == b.state ? "" : "reverses while running";
             return same(b, a) ? "" : "no reverse unless running";
         }},
        {mKeys::PreviousLine,
         [same](const Snapshot& b, const Snapshot& a, bool) -> std::string {
             return same(b, a) && a.position < b.position ? "" : "one line up";
         }},
        {mKeys::NextLine,
         [same](const Snapshot& b, const Snapshot& a, bool) -> std::string {
             return same(b, a) && a.position > b.position ? "" : "one line down";
         }},
        {mKeys::PreviousCuePoint,
         [same](const Snapshot& b, const Snapshot& a, bool) -> std::string { return same(b, a) ? "" : "state kept"; }},
        {mKeys::NextCuePoint,
         [same](const Snapshot& b, const Snapshot& a, bool) -> std::string { return same(b, a) ? "" : "state kept"; }},
        {mKeys::JumpToStart,
         [same](const Snapshot& b, const Snapshot& a, bool) -> std::string {
             return same(b, a) && a.position == 0 ? "" : "to the start";
         }},
        {mKeys::JumpToEnd,
         [same](const Snapshot& b, const Snapshot& a, bool) -> std::string {
             // Asks for a later position than the middle, not for an exact end, while the jump to
             // the start must land on exactly 0.
             return same(b, a) && a.position > b.position ? "" : "to the end";
         }},
        {mKeys::ShowHideCue,
         [same](const Snapshot& b, const Snapshot& a, bool) -> std::string {
             // Comparing the two zero tests with != holds when exactly one of the pointers is 0.
             // The cue must therefore go from none to some pointer or back, and a change from one
             // non-zero type to another does not count.
             return same(b, a) && (a.pointer == 0) != (b.pointer == 0) ? "" : "cue toggles";
         }},
    };
    int runs = 0;
    for (const auto& [command, check] : expectations) {
        for (bool byKey : {true, false}) {
            const int32_t key = mKeys::GetKeyCode(command);
            const mKeys::enMouse gesture = mKeys::GetMouseCode(command);
            // Skips the way of calling that has no binding: a negative key code for the key pass,
            // None for the gesture pass. A command can thus be tried by key, by gesture, by both
            // or by neither.
            if (byKey ? key < 0 : gesture == mKeys::None)
                continue;
            for (RunState s : {RunState::Stopped, RunState::Running, RunState::Paused}) {
                // The case before may have been an exit that closed the holder. The recorded Close
                // would make later snapshots read as closed, so a new holder is needed first.
                if (holder->calls.contains("Close"))
                    reopen();
                enter(s);
                const Snapshot before = snap();
                if (byKey)
                    container().HandleKeyCode(key);
                else
                    container().HandleMouse(gesture);
                const Snapshot after = snap();
                // The message names the command, the way it was called and the state before it, as
                // one line of code serves all combinations.
                EXPECT_EQ(check(before, after, byKey), "")
                    << mKeys::CommandName(command).toStdString() << (byKey ? " by key" : " by gesture") << " when "
                    << stateName(s);
                ++runs;
            }
        }
    }
    // Without this the test would pass with nothing checked if the bindings were all empty and the
    // loop skipped every pair.
    EXPECT_GT(runs, 0);

    // The Exit gesture leaves at once, also from a running prompter.
    if (holder->calls.contains("Close"))
        reopen();
    // Binds the gesture explicitly, so this case does not rest on which gesture the exit has by
    // default.
    mKeys::SetMouseCode(mKeys::Exit, mKeys::LeftClick);
    enter(RunState::Running);
    container().HandleMouse(mKeys::LeftClick);
    EXPECT_TRUE(holder->calls.contains("Close"));
}

// A held key's repeat is no new press for what switches (exit, pause,
// reverse, the cue shown or hidden): it changes nothing. What steps (speed,
// lines, cue points, the ends) does at the repeat what the press does.
TEST_F(ContainerCommandsTest, AHeldKeysRepeatRunsOnlyTheCommandsThatStep)
{
    // The loop goes through the commands from 0 to CommandCount - 1 and asserts a key for each, so
    // the cue command needs one before it starts.
    mKeys::SetKeyCode(mKeys::ShowHideCue, 'c');
    // The commands not listed here are taken as stepping ones, so a command added later is
    // expected to repeat unless it is put in this list.
    const std::vector<int32_t> switches{mKeys::Exit, mKeys::Pause, mKeys::Reverse, mKeys::ShowHideCue};
    for (int32_t command = 0; command < mKeys::CommandCount; ++command) {
        const bool switchesSomething = std::find(switches.begin(), switches.end(), command) != switches.end();
        const int32_t key = mKeys::GetKeyCode(command);
        ASSERT_GE(key, 0) << mKeys::CommandName(command).toStdString();
        for (RunState s : {RunState::Stopped, RunState::Running, RunState::Paused}) {
            SCOPED_TRACE(mKeys::CommandName(command).toStdString() + " when " + stateName(s));
            // What the press does from this state, and what the repeat does
            // from the same state (the speed and the cue's pointer are kept
            // from run to run: each is compared with where it started).
            const auto change = [&](bool repeat) {
                // An exit in the run before may have closed the holder. Reopening here, inside the
                // helper, lets the press and the repeat start from the same open show.
                if (holder->calls.contains("Close"))
                    reopen();
                enter(s);
                const Snapshot before = snap();
                container().HandleKeyCode(key, repeat);
                const Snapshot after = snap();
                // The speed enters as a difference in rounded millionths, so two runs from
                // different starting speeds compare equal despite floating-point noise: a step of
                // 0.125 becomes 125000. The position can be compared as it is because enter() puts
                // it back to the middle each time.
                return std::make_tuple(after.state, std::lround((after.speed - before.speed) * 1e6), after.position,
                                       after.pointer != before.pointer, after.closed);
            };
            // The press runs first and its outcome is the yardstick for the repeat of a stepping
            // command. Both runs call enter(s) themselves, so the press leaves only speed and
            // pointer behind.
            const auto pressed = change(false);
            enter(s);
            // The outcome of a key that does nothing: the entered state and position, no speed
            // difference, same pointer, not closed. If the press closed the holder, this is read
            // from the closed one and the repeat runs on a new one; the positions still agree
            // since showScript() lays out the same text at the same size.
            const auto unchanged = std::make_tuple(snap().state, 0L, snap().position, false, false);
            EXPECT_EQ(change(true), switchesSomething ? unchanged : pressed);
        }
    }
}

TEST_F(ContainerCommandsTest, BindingsCountAtTheNextKeyAndTheLowerCommandWinsADoubledOne)
{
    enter(RunState::Stopped);
    container().HandleKeyCode('n');
    EXPECT_EQ(snap().position, engine().TextEnd() / 2) << "n is bound to nothing yet";
    // Changes the binding while the prompter is shown and without telling the container, so the
    // next key has to read the settings anew.
    mKeys::SetKeyCode(mKeys::NextLine, 'n');
    const double before = engine().Position();
    container().HandleKeyCode('n');
    EXPECT_GT(engine().Position(), before);
    const double moved = engine().Position();
    // Moving a command to another key frees the old one; if both still worked, the position would
    // go one line further.
    container().HandleKeyCode(']');
    EXPECT_EQ(engine().Position(), moved) << "the old key no longer runs it";

    // An edited settings file binds Space to Pause (1) and Reverse (4): Pause wins.
    ZRB_Preferences::setIntegerValue("Reverse_KeyCode", 32);
    enter(RunState::Running);
    const double speed = engine().Speed;
    // The two checks after this tell the commands apart: Pause ends the running, and an unchanged
    // speed shows that Reverse did not run as well, since it would have flipped the sign.
    container().HandleKeyCode(32);
    EXPECT_FALSE(engine().IsRunning());
    EXPECT_EQ(engine().Speed, speed);

    // No key (-1) runs nothing, although ShowHideCue holds -1.
    const int32_t pointer = engine().PointerType;
    container().HandleKeyCode(-1);
    // None is also the value a command without a gesture holds, so a plain comparison would find a
    // match here, just as -1 would among the keys.
    container().HandleMouse(mKeys::None);
    EXPECT_EQ(engine().PointerType, pointer);
}

TEST_F(ContainerCommandsTest, TheWheelsSignPicksTheCommandAndNoVerticalTurnRunsNothing)
{
    enter(RunState::Stopped);
    const double speed = engine().Speed;
    // Zero is what a turn without a vertical part gives. It must not fall into either direction,
    // and since both speed commands start a stopped prompter, IsStarted would show it.
    container().HolderMouseWheel(0);
    EXPECT_FALSE(engine().IsStarted());
    container().HolderMouseWheel(1);
    EXPECT_GT(engine().Speed, speed);
    // One turn up and two down end a step below the start. A single turn down would only bring the
    // speed back and could not prove the direction.
    container().HolderMouseWheel(-1);
    container().HolderMouseWheel(-1);
    EXPECT_LT(engine().Speed, speed);
}

TEST_F(ContainerCommandsTest, ACueClickCountsFromTheOtherEdgeOnlyOnAVerticallyMirroredSingleScreen)
{
    struct Row {
        bool mirror, dual;
        int32_t expected;
    };
    // With the window 400 high, a click at 120 counts from the other edge as 400 - 120 = 280 when
    // mirrored on a single screen. The third row has the mirror on as well, yet dual screen mode
    // keeps 120.
    for (const Row& row : {Row{false, false, 120}, Row{true, false, 400 - 120}, Row{true, true, 120}}) {
        engine().MirrorVertical = row.mirror;
        // Captures the flag by value because the container keeps the function after this pass of
        // the loop, when the row is no longer the current one.
        container().dualScreenMode = [dual = row.dual] { return dual; };
        // Cleared in each pass so that the ResetDisplay found below belongs to this click and not
        // to an earlier row.
        holder->calls.clear();
        container().ChangeCuePosition(120);
        EXPECT_EQ(engine().CuePosition(), row.expected) << row.mirror << row.dual;
        EXPECT_EQ(prompterDoc()->TextStartOffset, row.expected);
        EXPECT_TRUE(holder->calls.contains("ResetDisplay"));
        EXPECT_NE(container().Timer(), nullptr) << "a new frame timer runs";
    }
}

TEST_F(ContainerCommandsTest, ExitWithNoScriptShownDoesNothing)
{
    // A separate holder whose container was never given a script, so the exit key and the exit
    // gesture find no show to end.
    RecordingHolder bare;
    bare.container->HandleKeyCode(27);
    bare.container->HandleMouse(mKeys::RightClick);
    EXPECT_FALSE(bare.calls.contains("Close"));
}

// --- the frame timer ------------------------------------------------------------------

TEST(clsPrompterTimerTest, TicksMeasureTheClockToTheMicrosecondAndTheFirstReadsTwice)
{
    RecordingPrompterWindow window;
    // The clock counts microseconds and starts far from zero. A timer that measured its first tick
    // from zero would report 5000 ms here instead of 0.
    double now = 5'000'000;
    clsPrompterTimer timer(&window, [&now] { return now; });
    timer.Event_Action();
    now += 16'000;
    timer.Event_Action();
    // One microsecond more than the step before: 16'001 must arrive as 16.001 ms, which a clock
    // cut to whole milliseconds would lose.
    now += 16'001;
    timer.Event_Action();
    // Two calls per tick, the advance before the drawing, so that a frame shows the position
    // reached in that same tick.
    const std::vector<std::string> expected = {"AdvancePrompter 0.000000", "Render", "AdvancePrompter 16.000000",
                                               "Render", "AdvancePrompter 16.001000", "Render"};
    EXPECT_EQ(window.calls, expected);
}

TEST(clsPrompterTimerTest, TheTimerTicksByItselfAndAPresentedFrameTicksAtOnce)
{
    RecordingPrompterWindow window;
    clsPrompterTimer timer(&window);
    timer.FramePresented();
    EXPECT_TRUE(window.calls.empty()) << "a stopped timer does not tick";
    timer.Start(1);
    QElapsedTimer wait;
    wait.start();
    // Ticks arrive through the event loop, so it has to be turned by hand. Four recorded calls are
    // two ticks; the limit of five seconds keeps a timer that never ticks from hanging the test.
    while (window.calls.size() < 4 && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    EXPECT_GE(window.calls.size(), 4u);
    const size_t before = window.calls.size();
    timer.FramePresented();
    // No event is processed between the two readings, so the two new calls, one advance and one
    // drawing, can come only from FramePresented itself.
    EXPECT_EQ(window.calls.size(), before + 2);
    timer.Stop();
}

TEST_F(ContainerFixture, StartingTwiceKeepsOneTimerAndARestartNeverJumps)
{
    double now = 1'000'000;
    container().clock = [&now] { return now; };
    // Drops a timer that may already be running, so that the next start makes one after the test's
    // clock was put in place.
    container().StopAnimation();
    container().StartAnimation();
    clsPrompterTimer* first = container().Timer();
    ASSERT_NE(first, nullptr);
    container().StartAnimation();
    EXPECT_EQ(container().Timer(), first);
    first->Event_Action();
    now += 20'000;
    first->Event_Action();
    container().StopAnimation();
    EXPECT_EQ(container().Timer(), nullptr);
    // A stop with no timer left must be harmless; Timer() is already null at this point.
    container().StopAnimation();
    now += 5'000'000;
    container().StartAnimation();
    container().Timer()->Event_Action();
    // Three ticks were made by hand: the first timer's opening tick, its second one after 20'000
    // microseconds, which is 20 ms, and the opening tick of the new timer. A start makes a new
    // timer, so its first tick measures nothing from before.
    ASSERT_EQ(holder->advances.size(), 3u);
    EXPECT_DOUBLE_EQ(holder->advances[1], 20.0);
    EXPECT_DOUBLE_EQ(holder->advances[2], 0.0) << "the five seconds while stopped do not count";
}

TEST_F(ContainerFixture, NoFrameTimerRunsBeforeAHolderIsBound)
{
    // A container whose display has not bound itself yet (a mini prompter
    // made out of sight and never shown): a start asked now waits for the
    // binding, as every tick would have nothing to drive. A stop meanwhile
    // cancels the wait.
    for (const bool stoppedMeanwhile : {false, true}) {
        SCOPED_TRACE(stoppedMeanwhile ? "stopped before the binding" : "bound after the start");
        QWidget display;
        auto* unbound = new ccScriptPrompter(&display);
        unbound->StartAnimation();
        EXPECT_EQ(unbound->Timer(), nullptr);
        if (stoppedMeanwhile)
            unbound->StopAnimation();
        // The fixture's own holder serves as the window to bind, since it records the advances
        // that reach it. Both passes share it, which is why its advances are cleared at the end of
        // a pass.
        RecordingHolder* bound = holder.get();
        unbound->SetPrompterWindow(bound);
        // A timer must exist exactly when the start was not cancelled: after a start alone the
        // binding creates it, after a start and a stop it does not.
        EXPECT_EQ(unbound->Timer() != nullptr, !stoppedMeanwhile);
        if (unbound->Timer()) {
            EXPECT_TRUE(unbound->Timer()->IsActive());
            // One tick made by hand has to reach the window just bound, which shows that the
            // delayed timer drives the right one.
            unbound->Timer()->Event_Action();
            EXPECT_EQ(bound->advances.size(), 1u);
        }
        unbound->StopAnimation();
        bound->advances.clear();
    }
}

// A failed tick is reported and the ticks go on (the next one draws); a run
// of failed ticks long enough that nothing new reaches the screens ends the
// animation, reported once.
TEST_F(ContainerFixture, AFailedTickIsReportedAndTheTicksGoOnARunOfThemEndsTheAnimation)
{
    std::vector<std::string> reported;
    // The services are shared by the whole program, so the saved function is put back at the end.
    // The replacement captures a local list and must not outlive the test.
    auto saved = Velorin::services().reportBug;
    Velorin::services().reportBug = [&reported](const std::exception_ptr& e) {
        try {
            // An exception_ptr gives no access to its message; throwing it again is the way to
            // read the text.
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            reported.push_back(x.what());
        }
    };
    int failing = 1;
    // Throws as many times as the counter says and then lets frames through. The failure comes in
    // the advance, before the drawing, so a failed tick adds no render.
    holder->onAdvance = [&failing] {
        if (failing > 0) {
            --failing;
            throw std::runtime_error("broken frame");
        }
    };
    container().StartAnimation();
    ASSERT_NE(container().Timer(), nullptr);
    container().Timer()->Event_Action();
    ASSERT_NE(container().Timer(), nullptr);
    EXPECT_TRUE(container().Timer()->IsActive());
    EXPECT_EQ(reported, std::vector<std::string>{"broken frame"});
    EXPECT_EQ(holder->renders, 0);
    container().Timer()->Event_Action();
    EXPECT_EQ(holder->renders, 1) << "the tick after the failed one draws";

    // Large enough to keep the frames failing throughout the loop below. The good tick before it
    // ended the first run, so a new run is counted and reported from here.
    failing = 1000;
    // Timer() is asked again in every round because it turns null once the animation ends; a
    // pointer kept from before the loop could not show that.
    for (int i = 0; i < ccScriptPrompter::kFailedFramesToEnd && container().Timer(); ++i)
        container().Timer()->Event_Action();
    EXPECT_EQ(container().Timer(), nullptr);
    // One entry is from the single failed tick at the start, the other stands for the whole later
    // run, however many frames failed in it.
    EXPECT_EQ(reported, (std::vector<std::string>{"broken frame", "broken frame"})) << "one report per run";
    Velorin::services().reportBug = saved;
}

// A run of failed frames in the script's own prompter ends the show as the
// exit command does (the prompter closes, the editor comes back); in a
// holder that is not the script's prompter (the editor's mini prompter) the
// frames only stop, and nothing closes.
namespace {
// Counts the close events a window gets.
struct CloseCount : QObject {
    int closes = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison adds 1 for a close event and 0 for any other. Returning false lets the
        // event go on to the window, so counting does not change what the window does.
        closes += event->type() == QEvent::Close;
        return false;
    }
};
} // namespace

TEST_F(ContainerFixture, ARunOfFailedFramesEndsTheScriptsShowAndOnlyStopsAnyOtherHolder)
{
    auto saved = Velorin::services().reportBug;
    Velorin::services().reportBug = [](const std::exception_ptr&) {};
    // The script's prompter comes first because its case ends with a closed holder, which is
    // replaced for the second pass. After the second pass the loop breaks and the fixture keeps
    // its holder.
    for (const bool show : {true, false}) {
        SCOPED_TRACE(show ? "the script's prompter" : "another holder");
        holder->calls.clear();
        editor->calls.clear();
        CloseCount closing;
        holder->installEventFilter(&closing);
        display("\\pard\\plain\\f1\\fs24 One line\\par");
        // With null the script has no prompter, so the same holder, showing the same text, counts
        // as some other window.
        script->setPrompter(show ? holder.get() : nullptr);
        container().StartAnimation();
        ASSERT_NE(container().Timer(), nullptr);
        holder->onAdvance = [] { throw std::runtime_error("broken frame"); };
        for (int i = 0; i < ccScriptPrompter::kFailedFramesToEnd && container().Timer(); ++i)
            container().Timer()->Event_Action();
        EXPECT_EQ(container().Timer(), nullptr);
        // The end comes after the tick, with the next turn of the event loop.
        QCoreApplication::processEvents();
        // Compared with the flag itself, so one line demands the call in the first case and
        // forbids it in the second.
        EXPECT_EQ(holder->calls.contains(QStringLiteral("Close")), show);
        EXPECT_EQ(editor->calls.contains(QStringLiteral("DonePrompting")), show);
        if (!show) {
            EXPECT_EQ(closing.closes, 0) << "the holder's window stays";
        }
        holder->removeEventFilter(&closing);
        holder->onAdvance = nullptr;
        if (!show)
            break;
        // A new holder for the second case (the first one's container has
        // ended its show).
        holder = std::make_unique<RecordingHolder>();
    }
    Velorin::services().reportBug = saved;
}

TEST_F(ContainerCommandsTest, FitToTimeAndSettingsPauseAndOpenOverTheHolder)
{
    enter(RunState::Running);
    holder->ShowFitToTime();
    EXPECT_FALSE(engine().IsRunning());
    // Found as a child of the holder, which is how the test shows that the dialog opens over this
    // window.
    auto* dialog = holder->findChild<winTime*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->PrompterWindow(), holder.get());
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
    // An object handed to deleteLater goes away only when its deferred delete event is delivered.
    // No event loop runs here, so the event is delivered by hand before looking for the dialog
    // again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(holder->findChild<winTime*>(), nullptr) << "a dialog is not kept";

    std::vector<QWidget*> opened;
    auto saved = ccScriptPrompter::preferencesHook();
    // The hook is returned by reference and shared by all containers, so it can be replaced here
    // and has to be restored at the end.
    ccScriptPrompter::preferencesHook() = [&opened](QWidget* window) { opened.push_back(window); };
    enter(RunState::Running);
    holder->ShowSettings();
    EXPECT_FALSE(engine().IsRunning());
    EXPECT_EQ(opened, std::vector<QWidget*>{holder.get()});

    RecordingHolder bare; // no script shown: nothing happens
    // Set running first, so that a pause made without a script would be seen in the check below.
    bare.container->oPrompter().PromptToggle();
    bare.ShowSettings();
    EXPECT_TRUE(bare.container->oPrompter().IsRunning());
    EXPECT_EQ(opened.size(), 1u);
    ccScriptPrompter::preferencesHook() = saved;
}

TEST_F(ContainerCommandsTest, TheEnginesScriptLinkReachesTheScriptItsManagerAndItsEditor)
{
    clsPrompter::ScriptLink& link = engine().scriptLink;
    EXPECT_EQ(link.prompterWindow(script), holder.get());

    std::vector<std::pair<IScriptEditorWindow*, double>> speeds;
    auto saved = ccScriptPrompter::editorSpeedHook();
    ccScriptPrompter::editorSpeedHook() = [&speeds](IScriptEditorWindow* e, double v) { speeds.push_back({e, v}); };
    // The engine passes a script, and the hook must receive the editor that belongs to it together
    // with the unchanged speed.
    link.editorChangeSpeed(script, 2.5);
    EXPECT_EQ(speeds, (std::vector<std::pair<IScriptEditorWindow*, double>>{{editor.get(), 2.5}}));
    ccScriptPrompter::editorSpeedHook() = saved;

    // The next script of the manager's list takes this window.
    clsScriptManager manager;
    EditorStandIn nextEditor;
    auto next = std::make_shared<clsScript>();
    next->setEditor(&nextEditor);
    nextEditor.setScript(next);
    // The link runs both ways: the scripts need the manager to look for their neighbour, and the
    // manager needs them in its list in this order to know which one is next.
    script->ScriptManager = &manager;
    next->ScriptManager = &manager;
    manager.AddOpenScript(script);
    manager.AddOpenScript(next);
    // The window changes hands without closing: the container shows the next script, that script
    // takes the holder as its prompter, and the old script must let go of it. Going back below has
    // to undo the same three links.
    link.promptNextScript(script);
    EXPECT_EQ(container().Script(), next);
    EXPECT_EQ(next->Prompter(), holder.get());
    EXPECT_EQ(script->Prompter(), nullptr);
    link.promptPreviousScript(next);
    EXPECT_EQ(container().Script(), script);
    EXPECT_EQ(script->Prompter(), holder.get());

    link.stopPrompting(script);
    EXPECT_TRUE(holder->calls.contains("Close"));
    EXPECT_TRUE(editor->calls.contains("DonePrompting"));
    // The fixture's script outlives this test's local manager, so the list entries and the back
    // pointers are cleared before the manager and the second editor are destroyed.
    manager.RemoveOpenScript(next);
    manager.RemoveOpenScript(script);
    script->ScriptManager = nullptr;
    next->ScriptManager = nullptr;
    next->setEditor(nullptr);
}
