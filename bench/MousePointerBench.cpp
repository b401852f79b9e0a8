// The text view's mouse over a 300-page script, scrolled to its middle: the
// pointer rule for one mouse move, and one drag-selection step per mouse
// move (the caret found, the selection set and the visible pages redrawn).

#include "BenchDocument.h"

#include <benchmark/benchmark.h>

namespace {

struct OpenScript {
    OpenScript()
    {
        view.tickClock = [] { return int64_t(0); };
        openBenchView(view, vbar);
        addBenchScript(view);
        view.updateFull();
        view.vScrollTo(vbar->maximum() / 2);
        view.callGotFocus();
    }

    FormattedText view;
    FTScrollbar* vbar = nullptr;
};

// Kept to the end of the program: its widgets must not outlive the application.
OpenScript& openScript()
{
    static OpenScript* script = new OpenScript;
    return *script;
}

void BM_PointerRule(benchmark::State& state)
{
    OpenScript& s = openScript();
    state.counters["pages"] = s.view.getDoc()->getNumberOfPages();
    int step = 0;
    for (auto _ : state) {
        // Over text, between lines and in the margins, down the visible page.
        const int x = 20 + (step * 37) % 560;
        const int y = 10 + (step * 13) % 560;
        s.view.setMousePointer(x, y);
        ++step;
    }
}
BENCHMARK(BM_PointerRule)->Unit(benchmark::kMicrosecond);

void BM_DragSelectionStep(benchmark::State& state)
{
    OpenScript& s = openScript();
    s.view.callMouseDown(200, 100);
    int step = 0;
    for (auto _ : state) {
        // The mouse goes down the view a line at a time and back up.
        const int y = 120 + (step % 40) * 10;
        s.view.callMouseDrag(150 + (step % 7) * 20, y);
        ++step;
    }
    s.view.callMouseUp(150, 120);
}
BENCHMARK(BM_DragSelectionStep)->Unit(benchmark::kMicrosecond);

} // namespace
