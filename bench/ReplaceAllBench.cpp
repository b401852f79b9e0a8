// Replace All of a word with a thousand occurrences in a script of some 300
// pages (4,200 paragraphs of 50 words), on an opened text view as the editor
// has it. The script is laid out afresh outside the timing before each run.

#include "BenchDocument.h"

#include "editor/search/clsScriptSearch.h"
#include "textengine/paragraph/FTParagraph.h"

#include <benchmark/benchmark.h>

namespace {

Text scriptText(int paragraphs, int wordsPerParagraph, int occurrences)
{
    Text text;
    const int every = paragraphs / occurrences;
    int placed = 0;
    for (int p = 0; p < paragraphs; ++p) {
        if (p > 0)
            text += U'\r';
        for (int w = 0; w < wordsPerParagraph; ++w) {
            if (w > 0)
                text += U' ';
            // One occurrence in every few paragraphs, in the middle of it.
            if (w == wordsPerParagraph / 2 && p % every == 0 && placed < occurrences) {
                text += U"Teleprompter";
                ++placed;
            } else {
                text += benchWordText(static_cast<unsigned>(p * 7 + w));
            }
        }
        text += U'.';
    }
    return text;
}

void BM_ReplaceAllThousandOccurrences(benchmark::State& state)
{
    FormattedText view;
    view.resize(800, 600);
    view.setDefaultFont(U"Liberation Sans");
    view.setDefaultFontSize(12);
    view.openControl();
    clsScriptSearch search{{[&] { return &view; }, {}, {}}};
    const Text text = scriptText(4200, 50, 1000);
    int32_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        view.setText(text);
        view.update(true, true);
        state.ResumeTiming();
        count = search.ReplaceAll(U"teleprompter", U"prompter");
        benchmark::DoNotOptimize(count);
    }
    state.counters["replaced"] = count;
    state.counters["pages"] = view.getDoc()->getNumberOfPages();
}
BENCHMARK(BM_ReplaceAllThousandOccurrences)->Unit(benchmark::kMillisecond)->Iterations(3);

// The search alone: Find Next through all thousand occurrences.
void BM_FindNextThroughThousandOccurrences(benchmark::State& state)
{
    FormattedText view;
    view.resize(800, 600);
    view.setDefaultFont(U"Liberation Sans");
    view.setDefaultFontSize(12);
    view.openControl();
    clsScriptSearch search{{[&] { return &view; }, {}, {}}};
    view.setText(scriptText(4200, 50, 1000));
    view.update(true, true);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(search.FindNext(U"teleprompter"));
    }
}
BENCHMARK(BM_FindNextThroughThousandOccurrences)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
