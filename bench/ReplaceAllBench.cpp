// Replace All of a word with a thousand occurrences in a script of some 300
// pages (4,200 paragraphs of 50 words), on an opened text view as the editor
// has it; and of a word in every paragraph at two lengths of script, time per
// replacement. The script is laid out afresh outside the timing before each
// run.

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

// Replace All of a word found once in every paragraph of a script of short
// lines, at two lengths: the time per replacement stays the same when the
// script and its hits grow tenfold (each replacement once walked the whole
// script to find the paragraphs it marked).
void BM_ReplaceAllOncePerParagraph(benchmark::State& state)
{
    const int paragraphs = static_cast<int>(state.range(0));
    FormattedText view;
    view.resize(800, 600);
    view.setDefaultFont(U"Liberation Sans");
    view.setDefaultFontSize(12);
    view.Mode = 2;
    view.openControl();
    clsScriptSearch search{{[&] { return &view; }, {}, {}}};
    const Text text = scriptText(paragraphs, 12, paragraphs);
    double replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        view.setText(text);
        view.update(true, true);
        state.ResumeTiming();
        const int32_t count = search.ReplaceAll(U"teleprompter", U"prompter");
        replaced += count;
        benchmark::DoNotOptimize(count);
    }
    state.counters["paragraphs"] = paragraphs;
    state.counters["replaced"] = replaced / static_cast<double>(state.iterations());
    // Seconds per replacement.
    state.counters["per_hit"] = benchmark::Counter(replaced, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReplaceAllOncePerParagraph)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);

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
