// One scroll step of an opened text view over a 300-page script: the bar
// moves by one wheel notch and the view redraws its picture (no layout);
// and the same in the script editor's view of a script of one 100,000-word
// paragraph, where only the lines in sight may cost anything.

#include "BenchDocument.h"

#include <benchmark/benchmark.h>

namespace {

// Scrolls by one notch of three lines, times the wheel factor, per iteration.
void scrollSteps(benchmark::State& state, FormattedText& view, FTScrollbar& vbar)
{
    const int step = 3 * 4;
    int position = vbar.maximum() / 2;
    for (auto _ : state) {
        position = position + step > vbar.maximum() ? 0 : position + step;
        view.vScrollTo(position);
    }
}

void BM_ViewScrollStep(benchmark::State& state)
{
    FTScrollbar* vbar = nullptr;
    FormattedText view;
    openBenchView(view, vbar);
    addBenchScript(view);
    view.updateFull();
    state.counters["pages"] = view.getDoc()->getNumberOfPages();
    scrollSteps(state, view, *vbar);
}
BENCHMARK(BM_ViewScrollStep)->Unit(benchmark::kMicrosecond);

void BM_ViewScrollStepInOneLongParagraph(benchmark::State& state)
{
    FTScrollbar* vbar = nullptr;
    FormattedText view;
    openBenchView(view, vbar);
    // The script editor's mode: one endless page.
    view.setEditViewMode(view.EditViewMargin);
    Text text;
    for (unsigned w = 0; w < 100000; ++w)
        text += benchWordText(w * 7 + w / 16) + U" ";
    const std::shared_ptr<FTParagraph> p = addBenchParagraph(view, text);
    view.updateFull();
    state.counters["lines"] = p->getLineCount();
    scrollSteps(state, view, *vbar);
}
BENCHMARK(BM_ViewScrollStepInOneLongParagraph)->Unit(benchmark::kMicrosecond);

} // namespace
