// One paragraph of megabytes of text, as a long transcript pasted without a
// paragraph break leaves it: read from RTF, composed into lines and cut into
// pages. Plain (one run) and formatted (a bold word now and then, so many
// runs). Doubling the text should at most double the time.

#include "BenchDocument.h"
#include "textengine/paragraph/FTParagraph.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string onlyParagraph(size_t megabytes, bool formatted)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs24 ";
    const size_t size = megabytes * 1000000;
    rtf.reserve(size + 200);
    for (unsigned w = 0; rtf.size() < size; ++w) {
        if (formatted && w % 10 == 9) {
            rtf += "{\\b ";
            rtf += benchWord(w);
            rtf += "} ";
        } else {
            rtf += benchWord(w);
            rtf += ' ';
        }
    }
    return rtf + "\\par}";
}

void composeOneParagraph(benchmark::State& state, bool formatted)
{
    BenchDocument target;
    const std::string rtf = onlyParagraph(static_cast<size_t>(state.range(0)), formatted);
    for (auto _ : state) {
        state.PauseTiming();
        target.document->deleteAll();
        state.ResumeTiming();
        target.document->setRTF(rtf);
        target.document->compose();
    }
    const auto paragraph = target.document->getParagraph(0);
    state.counters["items"] = paragraph->getItemCount();
    state.counters["lines"] = paragraph->getLineCount();
    state.counters["pages"] = target.document->getNumberOfPages();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rtf.size()));
}

void BM_HugeParagraphPlain(benchmark::State& state) { composeOneParagraph(state, false); }
BENCHMARK(BM_HugeParagraphPlain)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HugeParagraphFormatted(benchmark::State& state) { composeOneParagraph(state, true); }
BENCHMARK(BM_HugeParagraphFormatted)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
