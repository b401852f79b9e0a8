#pragma once
// What the window tests of long work (loads, prompter copies, long layouts)
// share: a 10 ms timer that watches the event loop while a call runs. It
// counts its ticks, the longest gap between two, the ticks while the
// progress window shows and the most progress windows shown at once, and
// hands every tick the progress window (nullptr while none shows). Work
// that tells its steps (noteStep) is also counted: the most steps between
// two ticks.

#include "app/scripts/ScriptLoad.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

struct LoopWatch {
    int ticks = 0;
    qint64 longestGapMs = 0;
    qint64 tookMs = 0;
    int ticksWhileShown = 0;
    int mostProgressWindows = 0;
    int steps = 0;
    int mostStepsBetweenTicks = 0;
    // Called on every tick, with the progress window when it shows.
    std::function<void(QProgressDialog* shown)> onTick;

    // A step of the watched work (a stand-in slow step calls it).
    static void noteStep()
    {
        if (LoopWatch* w = running()) {
            ++w->steps;
            w->mostStepsBetweenTicks = std::max(w->mostStepsBetweenTicks, ++w->stepsSinceTick);
        }
    }

    static int progressWindowsShown()
    {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<QProgressDialog*>(w) && w->isVisible() ? 1 : 0;
        return n;
    }

    // The loop ran all through long work that showed progress: many ticks,
    // some of them with the progress window up, and no gap of anything like
    // the work's whole length, which a loop held by the work would show. The
    // bound on the gap is wide: a loaded machine may hold a process up for a
    // while (the OpenGL window's first frame alone has taken 0.7 s).
    // Where the work told its steps, the measure is theirs, not the clock's:
    // a loaded machine may stop the whole process for seconds (seen: 19 s
    // within a 30 s copy beside a disk hog), but a loop held by the work
    // would see all of the work's steps between two of its ticks.
    void expectLive() const
    {
        EXPECT_GE(ticks, 8);
        EXPECT_GE(ticksWhileShown, 1) << "the loop ran while the progress window showed";
        if (steps > 0)
            EXPECT_LT(mostStepsBetweenTicks, steps / 2) << "of " << steps << " steps";
        else
            EXPECT_LT(longestGapMs, std::max<qint64>(1000, tookMs / 2));
    }

    // Runs the call with the timer watching; `name` heads the line printed
    // with the figures.
    void run(const char* name, const std::function<void()>& call)
    {
        QTimer timer;
        timer.setInterval(10);
        QElapsedTimer sinceTick;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            stepsSinceTick = 0;
            longestGapMs = std::max(longestGapMs, sinceTick.elapsed());
            sinceTick.start();
            mostProgressWindows = std::max(mostProgressWindows, progressWindowsShown());
            QProgressDialog* progress = ScriptLoad::progressWindow();
            if (progress && !progress->isVisible())
                progress = nullptr;
            ticksWhileShown += progress ? 1 : 0;
            if (onTick)
                onTick(progress);
        });
        QElapsedTimer took;
        timer.start();
        sinceTick.start();
        took.start();
        LoopWatch* const outer = std::exchange(running(), this);
        call();
        running() = outer;
        tookMs = took.elapsed();
        timer.stop();
        std::printf("%s: %lld ms, %d ticks, longest gap between ticks %lld ms", name, static_cast<long long>(tookMs),
                    ticks, static_cast<long long>(longestGapMs));
        if (steps > 0)
            std::printf(", at most %d of %d steps between two ticks", mostStepsBetweenTicks, steps);
        std::printf("\n");
    }

private:
    int stepsSinceTick = 0;
    static LoopWatch*& running()
    {
        static LoopWatch* watch = nullptr;
        return watch;
    }
};
