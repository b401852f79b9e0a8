// Composing and paginating a long script in page view: everything from
// scratch, and again after typing one character in a paragraph near the
// middle (only that paragraph is composed, and only the pages around it are
// refilled while its line count stays).

#include "BenchDocument.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/items/FTStyleRun.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct LongScript : BenchDocument {
    explicit LongScript(int paragraphs)
    {
        int word = 0;
        for (int i = 0; i < paragraphs; ++i) {
            auto paragraph = FTParagraph::create(&view, i, 0);
            document->addParagraph(paragraph);
            // Mixed formatting: plain, bold and larger runs, a page break now and then.
            for (int r = 0; r < 3; ++r) {
                Text text;
                for (int w = 0; w < 12 + (i * 7 + r) % 30; ++w) {
                    text += benchWordText(static_cast<unsigned>(word++));
                    text += U" ";
                }
                auto run = std::make_shared<FTStyleRun>(&view, text, true, -1);
                run->updateWithStyle(document->getDefaultParagraphStyle().get());
                run->bold = r == 1;
                run->setFontSize(r == 2 ? 18 : 12);
                paragraph->addObjectFast(run);
            }
            paragraph->updatePositions(true);
            paragraph->setPageBreak(i % 97 == 96);
        }
        composeAll();
    }

    void composeAll()
    {
        document->markAllParagraphsDirty();
        document->markAllPagesDirty();
        document->compose();
    }

};

void BM_ComposeFromScratch(benchmark::State& state)
{
    LongScript script(static_cast<int>(state.range(0)));
    for (auto _ : state)
        script.composeAll();
    state.counters["pages"] = script.document->getNumberOfPages();
}
BENCHMARK(BM_ComposeFromScratch)->Arg(1500)->Unit(benchmark::kMillisecond);

void BM_ComposeAfterOneCharacter(benchmark::State& state)
{
    LongScript script(static_cast<int>(state.range(0)));
    auto paragraph = script.document->getParagraph(script.document->getParagraphCount() / 2);
    for (auto _ : state) {
        state.PauseTiming();
        const int32_t offset = paragraph->getLength() - 3;
        paragraph->insertString(offset, U"x");
        paragraph->setComposeLinesHint(offset);
        paragraph->makeDirty();
        state.ResumeTiming();
        script.document->compose();
        state.PauseTiming();
        paragraph->deleteCharacter(offset + 1);
        paragraph->makeDirty();
        script.document->compose();
        state.ResumeTiming();
    }
    state.counters["pages"] = script.document->getNumberOfPages();
}
BENCHMARK(BM_ComposeAfterOneCharacter)->Arg(1500)->Unit(benchmark::kMicrosecond);

} // namespace
