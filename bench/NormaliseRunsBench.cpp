// Normalising one paragraph of many neighbouring runs of one format (what
// revision marks leave of a Word file): they become one run in one pass, so
// the time grows with the number of runs. Saving normalises every paragraph.

#include "BenchDocument.h"
#include "textengine/paragraph/FTParagraph.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::shared_ptr<FTParagraph> paragraphOfRuns(BenchDocument& target, int runs)
{
    auto paragraph = FTParagraph::create(&target.view, 0, 0);
    for (int i = 0; i < runs; ++i) {
        auto run = std::make_shared<FTStyleRun>(&target.view, benchWordText(static_cast<unsigned>(i)) + U" ", true, -1);
        run->updateWithStyle(target.document->getDefaultParagraphStyle().get());
        paragraph->addObjectFast(run);
    }
    return paragraph;
}

void BM_NormaliseSameFormatRuns(benchmark::State& state)
{
    BenchDocument target;
    int32_t items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::shared_ptr<FTParagraph> paragraph = paragraphOfRuns(target, static_cast<int>(state.range(0)));
        state.ResumeTiming();
        paragraph->optimizeParagraph();
        state.PauseTiming();
        items = paragraph->getItemCount();
        paragraph.reset();
        state.ResumeTiming();
    }
    state.counters["items after"] = items;
}
BENCHMARK(BM_NormaliseSameFormatRuns)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace
