// Composing paragraphs into lines: a whole paragraph of many words, and the
// recomposition after typing one character near its end, which starts one
// line before the insertion instead of at the first line.

#include "BenchDocument.h"
#include "textengine/paragraph/FTParagraph.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Builds one paragraph of generated words and times its line composition with Google Benchmark.
// Script composes once while it is constructed, so both benchmarks start from finished lines. One
// repeats the full composition; the other times composeLines after an edit and takes that edit
// back untimed.
struct Script : BenchDocument {
    explicit Script(int words)
    {
        paragraph = FTParagraph::create(&view, 0, 0);
        document->addParagraph(paragraph);
        Text text;
        for (int w = 0; w < words; ++w) {
            text += benchWordText(static_cast<unsigned>(w));
            // A tab replaces the space after every 23rd word: of 50 words, those with w = 22 and w
            // = 45.
            text += w % 23 == 22 ? U"\t" : U" ";
        }
        paragraph->addText(text, static_cast<int32_t>(text.size()));
        composeAll();
    }

    void composeAll()
    {
        paragraph->setComposeLinesHint(-1);
        paragraph->makeDirty();
        paragraph->composeLines();
    }

    std::shared_ptr<FTParagraph> paragraph;
};

void BM_ComposeParagraph(benchmark::State& state)
{
    Script script(static_cast<int>(state.range(0)));
    for (auto _ : state)
        script.composeAll();
    state.counters["lines"] = script.paragraph->getLineCount();
}
BENCHMARK(BM_ComposeParagraph)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_ComposeAfterTyping(benchmark::State& state)
{
    Script script(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        const int32_t offset = script.paragraph->getLength() - 10;
        script.paragraph->insertString(offset, U"x");
        script.paragraph->setComposeLinesHint(offset);
        state.ResumeTiming();
        script.paragraph->composeLines();
        state.PauseTiming();
        // The inserted x has offset characters before it, so counted from one it is character
        // offset + 1.
        script.paragraph->deleteCharacter(offset + 1);
        // Composes the restored text in full, untimed, so the next iteration edits the same lines.
        script.composeAll();
        state.ResumeTiming();
    }
    state.counters["lines"] = script.paragraph->getLineCount();
}
BENCHMARK(BM_ComposeAfterTyping)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace
