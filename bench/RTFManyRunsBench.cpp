// RTF import of one paragraph of many formatted words (every word a run of
// its own, bold, italic or plain): the bridge hands the paragraph's items to
// the paragraph as one range, so the time grows with the number of runs.

#include "BenchDocument.h"
#include "textengine/paragraph/FTParagraph.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string formattedWords(int words)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs24 ";
    for (int w = 0; w < words; ++w) {
        static const char* const looks[] = {"\\b ", "\\i ", "\\b0\\i0 "};
        rtf += looks[w % 3];
        rtf += benchWord(static_cast<unsigned>(w));
        rtf += ' ';
    }
    rtf += "\\par}";
    return rtf;
}

void BM_SetRTFOneParagraphOfRuns(benchmark::State& state)
{
    BenchDocument target;
    const std::string rtf = formattedWords(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        target.document->deleteAll();
        state.ResumeTiming();
        target.document->setRTF(rtf);
    }
    state.counters["items"] = target.document->getParagraph(0)->getItemCount();
}
BENCHMARK(BM_SetRTFOneParagraphOfRuns)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

} // namespace
