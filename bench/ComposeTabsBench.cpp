// Composing one paragraph of many tabs (a word and a tab, again and again)
// into lines: each line costs what its own items cost, so the time grows
// with the number of tabs.

#include "BenchDocument.h"
#include "textengine/paragraph/FTParagraph.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_ComposeTabs(benchmark::State& state)
{
    BenchDocument target;
    // The stops every half inch that an opened view sets.
    target.document->addDefaultTabStops(1, 0.5);
    auto paragraph = FTParagraph::create(&target.view, 0, 0);
    target.document->addParagraph(paragraph);
    Text text;
    for (int i = 0; i < state.range(0); ++i)
        text += benchWordText(static_cast<unsigned>(i)) + U"\t";
    paragraph->addText(text, static_cast<int32_t>(text.size()));
    for (auto _ : state) {
        paragraph->setComposeLinesHint(-1);
        paragraph->makeDirty();
        paragraph->composeLines();
    }
    state.counters["items"] = paragraph->getItemCount();
    state.counters["lines"] = paragraph->getLineCount();
}
BENCHMARK(BM_ComposeTabs)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace
