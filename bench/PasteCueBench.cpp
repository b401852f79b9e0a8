// Paste of one word and the insertion of a cue point (the editor's Cue Point
// button: "*" through InsertTextWithUndo) in the middle of an opened script,
// at three lengths around the 95k-word script: 47.5k, 95k and 190k words.
// Both file one "Paste" step; what the step costs must follow what was
// inserted, not the script's length. Each insertion is undone outside the
// timing, so the script keeps its length.

#include "BenchDocument.h"
#include "textengine/undo/FTCUndoManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <benchmark/benchmark.h>

#include <functional>

namespace {

// Paragraphs of eight words.
void addScriptOfWords(FormattedText& view, int words)
{
    for (int i = 0; i < words / 8; ++i) {
        Text text;
        for (unsigned w = 0; w < 8; ++w)
            text += benchWordText(static_cast<unsigned>(i + w)) + U" ";
        addBenchParagraph(view, text);
    }
}

void runInsertion(benchmark::State& state, const std::function<void(FormattedText&)>& insert)
{
    const int words = static_cast<int>(state.range(0));
    FTScrollbar* vbar = nullptr;
    FormattedText view;
    openBenchView(view, vbar);
    auto doc = view.getDoc();
    addScriptOfWords(view, words);
    view.updateFull();
    const int32_t middle = doc->getParagraphCount() / 2;
    view.setInsertionPoint(middle, 10, true);
    view.updateDraw();
    for (auto _ : state) {
        insert(view);
        state.PauseTiming();
        view.getUndoManager()->undo();
        view.getUndoManager()->clear();
        view.setInsertionPoint(middle, 10, true);
        view.updateDraw();
        state.ResumeTiming();
    }
    state.counters["words"] = words;
    state.counters["pages"] = doc->getNumberOfPages();
}

void BM_PasteOneWord(benchmark::State& state)
{
    auto* mime = new QMimeData;
    mime->setText(QStringLiteral("teleprompter "));
    QGuiApplication::clipboard()->setMimeData(mime);
    runInsertion(state, [](FormattedText& view) { view.editPasteAction(); });
}
BENCHMARK(BM_PasteOneWord)->Arg(47500)->Arg(95000)->Arg(190000)->Unit(benchmark::kMicrosecond);

void BM_InsertCuePoint(benchmark::State& state)
{
    runInsertion(state, [](FormattedText& view) { view.InsertTextWithUndo(U"*"); });
}
BENCHMARK(BM_InsertCuePoint)->Arg(47500)->Arg(95000)->Arg(190000)->Unit(benchmark::kMicrosecond);

// For comparison: what each of the two used to cost on top, two copies of
// the whole script's XML taken to tell whether the document changed.
void BM_WholeScriptXmlTwice(benchmark::State& state)
{
    const int words = static_cast<int>(state.range(0));
    FTScrollbar* vbar = nullptr;
    FormattedText view;
    openBenchView(view, vbar);
    addScriptOfWords(view, words);
    view.updateFull();
    for (auto _ : state) {
        const bool same = view.getDoc()->getXML() == view.getDoc()->getXML();
        benchmark::DoNotOptimize(same);
    }
    state.counters["words"] = words;
}
BENCHMARK(BM_WholeScriptXmlTwice)->Arg(47500)->Arg(95000)->Arg(190000)->Unit(benchmark::kMicrosecond);

} // namespace
