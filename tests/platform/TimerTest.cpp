/*
 * Drives Timer through the Qt event loop and reads Clock around a measured wait. The helpers pump
 * events on the test's own thread, for a fixed time or until a condition holds, and the tests then
 * check how often the action ran and what mode the timer is left in. Waiting on after a stop shows
 * that nothing fires late.
 */
#include "platform/system/Clock.h"
#include "platform/system/Timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {
void runEventsFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs the event loop until the condition holds or a generous limit passes,
// so that a busy machine only makes the test slower, never wrong.
template <class Condition> void runEventsUntil(Condition done, int limitMs = 5000)
{
    QElapsedTimer t;
    t.start();
    // Passing the limit reports nothing here; the caller's checks afterwards must show it.
    while (!done() && t.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
} // namespace

TEST(Timer, SingleFiresOnceThenTurnsOff)
{
    Timer timer;
    int fired = 0;
    timer.action = [&] { ++fired; };
    timer.setPeriod(5);
    timer.setMode(Timer::Mode::Single);
    runEventsUntil([&] { return timer.mode() == Timer::Mode::Off; });
    // Six further periods of 5 ms, in which a repeating timer would push the count past 1.
    runEventsFor(30);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(timer.mode(), Timer::Mode::Off);
}

TEST(Timer, MultipleRepeatsUntilTurnedOff)
{
    Timer timer;
    int fired = 0;
    timer.action = [&] { ++fired; };
    timer.setPeriod(5);
    timer.setMode(Timer::Mode::Multiple);
    runEventsUntil([&] { return fired >= 3; });
    EXPECT_GE(fired, 3);
    timer.setMode(Timer::Mode::Off);
    const int stopped = fired;
    runEventsFor(30);
    EXPECT_EQ(fired, stopped);
}

TEST(Timer, SubclassAnswersTheActionHook)
{
    struct Counting : Timer {
        int n = 0;
        void Action() override { ++n; }
    } timer;
    timer.setPeriod(1);
    timer.setMode(Timer::Mode::Single);
    runEventsUntil([&] { return timer.mode() == Timer::Mode::Off; });
    EXPECT_EQ(timer.n, 1);
}

TEST(Clock, MicrosecondsAndTicksAdvance)
{
    const double before = Clock::microseconds();
    runEventsFor(20);  // at least this long, however busy the machine
    const double after = Clock::microseconds();
    // One millisecond of slack below the 20 ms wait, which QElapsedTimer measured, not Clock.
    EXPECT_GE(after - before, 19000.0);
    EXPECT_GE(Clock::ticks(), 0);
}
