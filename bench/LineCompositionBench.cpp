// Composing paragraphs into lines: a whole paragraph of many words, and the
// recomposition after typing one character near its end, which starts one
// line before the insertion instead of at the first line.

#include "textengine/FTDocument.h"
#include "textengine/FTParagraph.h"
#include "textengine/FormattedText.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

const char32_t* const kWords[] = {U"the", U"prompter", U"scrolls", U"while", U"talent", U"reads", U"every",
                                  U"line", U"smoothly", U"camera", U"cue", U"pause", U"breathe", U"and",
                                  U"continue", U"slowly"};

struct Script {
    explicit Script(int words)
    {
        view.setDefaultFont(U"Liberation Sans");
        view.setDefaultFontSize(12);
        document = std::make_shared<FTDocument>(&view);
        view.setDoc(document);
        paragraph = FTParagraph::create(&view, 0, 0);
        document->addParagraph(paragraph);
        Text text;
        for (int w = 0; w < words; ++w) {
            text += kWords[w % 16];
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

    FormattedText view;
    std::shared_ptr<FTDocument> document;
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
        script.paragraph->deleteCharacter(offset + 1);
        script.composeAll();
        state.ResumeTiming();
    }
    state.counters["lines"] = script.paragraph->getLineCount();
}
BENCHMARK(BM_ComposeAfterTyping)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
