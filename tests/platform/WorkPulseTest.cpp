// WorkPulse: long work's ticks reach the installed handler at most once a
// period, never from inside the handler, and only while installed. The
// cases count calls against steps that each outlast the period (a sleep
// longer than it), so a loaded machine changes no count.

#include "platform/system/WorkPulse.h"

#include "platform/system/GuiThread.h"
#include "platform/text/TextMetrics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Longer than the handler's period (about 30 ms).
constexpr int kStepMs = 45;

// One step of slow work: long enough for the handler's period to pass,
// then one tick that says so.
void slowStep()
{
    QThread::msleep(kStepMs);
    WorkPulse::tick(WorkPulse::BigStep);
}

void slowSteps(int n)
{
    for (int i = 0; i < n; ++i)
        slowStep();
}

TEST(WorkPulse, EachSlowStepReachesTheHandlerOnceAndOnlyWhileItIsInstalled)
{
    int calls = 0;
    slowSteps(2);  // no handler: nothing happens
    {
        WorkPulse::Scope scope([&] { ++calls; });
        slowSteps(4);
        EXPECT_EQ(calls, 4);
    }
    slowSteps(2);
    EXPECT_EQ(calls, 4) << "the scope is gone";
}

// Small steps read the clock once every 64 and call the handler at most once
// a period however fast they come.
TEST(WorkPulse, SmallStepsReachTheHandlerAtMostOnceAPeriod)
{
    int calls = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    WorkPulse::Scope scope([&] { ++calls; });
    // Few small steps, however slow, add up to less than one clock reading.
    for (int i = 0; i < 3; ++i) {
        QThread::msleep(kStepMs);
        WorkPulse::tick();
    }
    EXPECT_LE(calls, 1);
    calls = 0;
    elapsed.restart();
    // Many fast steps: the handler comes, but not once per step.
    long long ticks = 0;
    while (calls < 3 && elapsed.elapsed() < 20000) {
        WorkPulse::tick();
        ++ticks;
    }
    ASSERT_EQ(calls, 3) << "small steps must reach the handler in the end";
    EXPECT_GE(ticks, 3 * 64);
    // Three calls, each a period after the one before: two periods at least.
    EXPECT_GE(elapsed.elapsed(), 2 * 29);
}

// An inner scope stands in for the outer one while it lasts; opened and
// closed from the outer handler (work started from the event loop of other
// work), it leaves the outer handler's ticks off until that handler returns:
// the outer handler is never entered again from inside itself.
TEST(WorkPulse, NestedScopesNeverReenterTheOuterHandler)
{
    int outer = 0;
    int inner = 0;
    // How deep inside itself the outer handler runs.
    int depth = 0;
    int deepest = 0;
    {
        bool openInner = false;
        WorkPulse::Scope scope([&] {
            deepest = std::max(deepest, ++depth);
            if (depth > 1) {
                --depth;  // entered from inside itself: noted, and back
                return;
            }
            ++outer;
            if (openInner) {
                WorkPulse::Scope nested([&] {
                    ++inner;
                    slowSteps(2);  // the inner handler's own ticks: not re-entered either
                });
                slowSteps(3);
            }
            // The outer handler's own work ticks after the inner scope ended.
            slowSteps(3);
            --depth;
        });
        slowSteps(2);
        EXPECT_EQ(outer, 2);
        {
            // A scope beside the work (not inside a handler) stands in for it.
            WorkPulse::Scope nested([&] { ++inner; });
            slowSteps(2);
            EXPECT_EQ(inner, 2);
            EXPECT_EQ(outer, 2) << "the nested handler stands in for the outer one";
        }
        slowSteps(1);
        EXPECT_EQ(outer, 3) << "the outer handler is back";

        inner = 0;
        openInner = true;
        slowStep();
        EXPECT_EQ(outer, 4) << "one step, one call of the outer handler";
        EXPECT_EQ(inner, 3) << "the inner scope's steps reach the inner handler";
        openInner = false;
        slowSteps(2);
        EXPECT_EQ(outer, 6) << "the outer handler's ticks come back once it returned";
    }
    EXPECT_EQ(deepest, 1) << "the outer handler was entered from inside itself";
    EXPECT_EQ(depth, 0);
    slowSteps(2);
    EXPECT_EQ(outer, 6);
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
    slowSteps(2);  // the scope is gone: nothing throws
}

// What waits for the end of long work (a held window close, a view's long
// layout, a prompter's new size) runs once it ends, in order, and not for a
// context gone meanwhile. One that fails passes its failure on to the event
// loop, and the others after it still run. The waiting requests are
// delivered as the event loop delivers them, one pass at a time.
TEST(WorkPulse, WhatWaitsForTheEndOfWorkRunsInOrderAlsoAfterOneFails)
{
    QObject context;
    auto gone = std::make_unique<QObject>();
    std::vector<int> ran;
    {
        const WorkPulse::Work work;
        EXPECT_TRUE(WorkPulse::underWay());
        WorkPulse::afterWork(&context, [&] { ran.push_back(1); });
        WorkPulse::afterWork(&context, [&] {
            ran.push_back(2);
            throw std::runtime_error("the layout failed");
        });
        WorkPulse::afterWork(gone.get(), [&] { ran.push_back(3); });
        WorkPulse::afterWork(&context, [&] { ran.push_back(4); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        EXPECT_TRUE(ran.empty()) << "nothing runs while the work is under way";
        gone.reset();
    }
    EXPECT_FALSE(WorkPulse::underWay());
    EXPECT_THROW(QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall), std::runtime_error);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 4})) << "the request after the failed one ran, the one whose context went did not";
}

// The log's warnings while the object lives.
class WarningLog {
public:
    WarningLog() : m_previous(qInstallMessageHandler(record)) { lines().clear(); }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    static QStringList& lines()
    {
        static QStringList all;
        return all;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg)
            lines() << text;
    }
    QtMessageHandler m_previous;
};

// Long work never nests, in a release build as in a debug one: a Work asked
// for while another is under way (from its event loop, where a timer would
// ask) is refused and says so in the log. The one under way stays the only
// one: the refused one's end ends nothing, and what waits for the end of
// long work runs once the first is over, not when the refused one goes.
TEST(WorkPulse, ASecondWorkAskedForWhileOneRunsIsRefusedAndNeverNests)
{
    const WarningLog log;
    QObject context;
    int ranAfter = 0;
    bool asked = false;
    bool refused = false;
    bool underWayAfterRefused = false;
    {
        const WorkPulse::Work work;
        ASSERT_FALSE(work.refused());
        WorkPulse::afterWork(&context, [&] { ++ranAfter; });
        // The work's event loop, as a load's handler runs it, and a timer
        // that asks for long work of its own from there.
        QTimer::singleShot(0, &context, [&] {
            {
                const WorkPulse::Work second;
                refused = second.refused();
            }
            underWayAfterRefused = WorkPulse::underWay();
            asked = true;
        });
        WorkPulse::Scope scope([] { QCoreApplication::processEvents(); });
        QElapsedTimer waited;
        waited.start();
        while (!asked && waited.elapsed() < 10000)
            slowStep();
        ASSERT_TRUE(asked);
        EXPECT_TRUE(refused) << "long work started inside other long work";
        EXPECT_TRUE(underWayAfterRefused) << "the refused work's end ended the one under way";
        EXPECT_TRUE(WorkPulse::underWay());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        EXPECT_EQ(ranAfter, 0) << "what waits for the end of the work ran before its end";
    }
    EXPECT_FALSE(WorkPulse::underWay());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(ranAfter, 1);
    ASSERT_EQ(WarningLog::lines().size(), 1) << WarningLog::lines().join('\n').toStdString();
    EXPECT_TRUE(WarningLog::lines().front().contains(QLatin1String("refused")));

    // Once it is over, long work starts again.
    const WorkPulse::Work next;
    EXPECT_FALSE(next.refused());
}

// The state of the GUI thread that takes no lock stops the program when
// another thread reaches it, in every build (here: the long-work gate, and
// the faces text is measured in).
TEST(GuiThreadDeathTest, StateOfTheGuiThreadReachedFromAnotherThreadStopsTheProgram)
{
    GuiThread::check("the test's state");  // the GUI thread itself: nothing happens
    EXPECT_DEATH(std::thread([] { (void)WorkPulse::underWay(); }).join(), "long-work gate used outside the GUI thread");
    QtTextMetrics metrics;
    const FontSpec font{QStringLiteral("Liberation Sans"), 12};
    EXPECT_GT(metrics.width(font, U"canoe"), 0.0);
    EXPECT_DEATH(std::thread([&] { (void)metrics.width(font, U"canoe"); }).join(),
                 "text metrics' faces used outside the GUI thread");
}

} // namespace
