// WorkPulse: long work's ticks reach the installed handler every few tens of
// milliseconds, never from inside the handler, and only while installed.

#include "platform/WorkPulse.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Ticks for at least ms milliseconds, as a long load does between its steps.
void tickFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        WorkPulse::tick();
}

TEST(WorkPulse, TicksReachTheHandlerOnlyWhileItIsInstalledAndNotFromInsideIt)
{
    int outer = 0;
    int inner = 0;
    tickFor(40);  // no handler: nothing happens
    {
        WorkPulse::Scope scope([&] {
            ++outer;
            tickFor(1);  // the handler's own work ticks too: not re-entered
        });
        tickFor(200);
        // One call per period of about 30 ms, not one per tick.
        EXPECT_GE(outer, 3);
        EXPECT_LE(outer, 8);
        {
            WorkPulse::Scope nested([&] { ++inner; });
            const int before = outer;
            tickFor(100);
            EXPECT_GE(inner, 1);
            EXPECT_EQ(outer, before) << "the nested handler stands in for the outer one";
        }
        const int before = outer;
        tickFor(100);
        EXPECT_GT(outer, before) << "the outer handler is back";
    }
    const int afterwards = outer;
    tickFor(100);
    EXPECT_EQ(outer, afterwards);
}

// Slow steps (a megabyte decoded each) reach the handler at every step once
// its period has passed; small steps read the clock once every 64.
TEST(WorkPulse, BigStepsReachTheHandlerWithoutWaitingForSixtyFourOfThem)
{
    int calls = 0;
    WorkPulse::Scope scope([&] { ++calls; });
    const auto slowSteps = [&](unsigned weight) {
        calls = 0;
        for (int i = 0; i < 5; ++i) {
            QThread::msleep(40);
            WorkPulse::tick(weight);
        }
        return calls;
    };
    EXPECT_LE(slowSteps(1), 1);
    EXPECT_GE(slowSteps(WorkPulse::BigStep), 4);
}

TEST(WorkPulse, AHandlerThatCancelsEndsTheWorkAndIsGoneAfterwards)
{
    bool cancel = false;
    int steps = 0;
    {
        WorkPulse::Scope scope([&] {
            if (cancel)
                throw WorkPulse::Cancelled();
        });
        cancel = true;
        EXPECT_THROW(
            {
                for (;;) {
                    ++steps;
                    WorkPulse::tick();
                    QThread::usleep(50);
                }
            },
            WorkPulse::Cancelled);
    }
    EXPECT_GT(steps, 0);
    tickFor(60);  // the scope is gone: nothing throws
}

} // namespace
