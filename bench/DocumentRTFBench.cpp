// RTF in and out of a document: exporting a long script, loading it whole
// into an emptied document, and pasting it into the middle of a paragraph.
// Then loads that must stay near-linear: one paragraph of very many tab stops
// and a stylesheet of thousands of named styles.

#include "BenchDocument.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/items/FTStyleRun.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Builds a document of the given number of paragraphs once and keeps its RTF export beside it, so
// a bench can empty the document and load the same text again in every iteration.
struct Script : BenchDocument {
    explicit Script(int paragraphs)
    {
        for (int i = 0; i < paragraphs; ++i) {
            auto p = FTParagraph::create(&view, i, 0);
            p->addText(U"The prompter scrolls while the talent reads\tevery line smoothly, ", -1);
            auto run = std::make_shared<FTStyleRun>(&view, U"then pauses on a bold cue.", true, -1);
            run->bold = true;
            p->addObject(run);
            // Alignment cycles through 1, 2, 3 and the left margin through 0, 0.25, 0.5, 0.75, so
            // the pair repeats only every 12 paragraphs and neighbours always differ in paragraph
            // formatting.
            p->setAlignment(i % 3 + 1);
            p->setLeftMargin(0.25 * (i % 4));
            document->addParagraph(p);
        }
        // Taken after the loop so that it holds every paragraph; its size is also the byte count
        // behind the reported throughput.
        rtf = document->getRTF();
    }

    std::string rtf;
};

void BM_GetRTF(benchmark::State& state)
{
    Script script(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(script.document->getRTF());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.rtf.size()));
}
BENCHMARK(BM_GetRTF)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_SetRTF(benchmark::State& state)
{
    Script script(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Emptying the document is kept off the clock, so the time is that of setRTF alone.
        state.PauseTiming();
        script.document->deleteAll();
        state.ResumeTiming();
        script.document->setRTF(script.rtf);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.rtf.size()));
}
BENCHMARK(BM_SetRTF)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_InsertRtfString(benchmark::State& state)
{
    Script paste(static_cast<int>(state.range(0)));
    // The target stays at 200 paragraphs whatever the argument, so only the size of the paste
    // varies.
    Script target(200);
    for (auto _ : state) {
        // The target is rebuilt untimed in each iteration; otherwise earlier pastes would pile up
        // and later iterations would insert into an ever longer document. The insertion point is
        // set last, in the reloaded text.
        state.PauseTiming();
        target.document->deleteAll();
        target.document->setRTF(target.rtf);
        target.document->getInsertionPoint()->setInsertionPoint(100, 10, false, false);
        state.ResumeTiming();
        target.document->insertRtfString(paste.rtf);
    }
}
BENCHMARK(BM_InsertRtfString)->Arg(10)->Arg(500)->Unit(benchmark::kMillisecond);

// One paragraph with n tab stops, out of order.
std::string stopsRtf(int n)
{
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard";
    // 7919 is prime, so the stops are n distinct values from 1 to n unless n is a multiple of it.
    // For n = 10000 they start 1, 7920, 5839, 3758. The product stays within int up to n of about
    // 271,000.
    for (int i = 0; i < n; ++i)
        rtf += "\\tx" + std::to_string((i * 7919) % n + 1);
    return rtf + " a\\tab b\\par}";
}

// n paragraph and n character styles, each used once.
std::string stylesRtf(int n)
{
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}";
    // Paragraph styles take numbers 1 to n and character styles n + 1 to 2n, so no number is
    // defined twice.
    for (int i = 1; i <= n; ++i)
        rtf += "{\\s" + std::to_string(i) + "\\b\\fs28 Para " + std::to_string(i) + ";}";
    for (int i = 1; i <= n; ++i)
        rtf += "{\\*\\cs" + std::to_string(n + i) + "\\i Char " + std::to_string(i) + ";}";
    rtf += "}";
    // Paragraph styles are used in reverse order of definition, character styles in order: with n
    // = 2500 the first paragraph has s2500 and cs2501, the last s1 and cs5000.
    for (int i = 1; i <= n; ++i)
        rtf += "\\pard\\s" + std::to_string(n + 1 - i) + " {\\cs" + std::to_string(n + i) + " x}\\par";
    return rtf + "}";
}

// The RTF is made once, before the loop, so generating it is never timed.
void loadRtfBench(benchmark::State& state, std::string (*make)(int))
{
    BenchDocument bench;
    const std::string rtf = make(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        bench.document->deleteAll();
        state.ResumeTiming();
        bench.document->setRTF(rtf);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rtf.size()));
}

void BM_SetRTFTabStops(benchmark::State& state) { loadRtfBench(state, stopsRtf); }
BENCHMARK(BM_SetRTFTabStops)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_SetRTFNamedStyles(benchmark::State& state) { loadRtfBench(state, stylesRtf); }
BENCHMARK(BM_SetRTFNamedStyles)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
