// One typed key in an opened text view over a 300-page script: the key goes
// through the view's key path (a key press through the mapping table, the
// typing step, the insertion) and then the update timer's work (the
// relayout of the changed paragraph and the redraw). The goal is under 1 ms
// per key.

#include "BenchDocument.h"
#include "CompositionTexts.h"
#include "textengine/undo/FTCUndoManager.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

namespace {

// range(0) 1: the update timer's relayout and redraw after each key; 0: the
// key path alone (the relayout then waits for the next untimed clean-up).
void BM_TypedKey(benchmark::State& state)
{
    const bool relayout = state.range(0) != 0;
    FTScrollbar* vbar = nullptr;
    FormattedText view;
    openBenchView(view, vbar);
    auto doc = view.getDoc();
    addBenchScript(view);
    view.updateFull();
    state.counters["pages"] = doc->getNumberOfPages();
    // Typing in the middle of the script, where the view shows it.
    view.setInsertionPoint(8400, 10, true);
    view.updateDraw();
    int typed = 0;
    for (auto _ : state) {
        // Every 60 keys the typed text is taken out again (not timed), so
        // that the paragraph does not grow without end.
        if (++typed % 60 == 0) {
            state.PauseTiming();
            doc->selectSegment(8400, 10, 8400, 69);
            view.deleteSelected();
            view.getUndoManager()->clear();
            view.setInsertionPoint(8400, 10, true);
            view.updateDraw();
            state.ResumeTiming();
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&view, &press);
        if (relayout)
            view.updateDraw();
    }
}
BENCHMARK(BM_TypedKey)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// One typed key in the middle of one long paragraph of Latin words with runs
// of Han (8,574 words, 22,878 ideographs), relaid out and redrawn: its line
// breaks are found again over the whole paragraph's text.
void BM_TypedKeyInHan(benchmark::State& state)
{
    FTScrollbar* vbar = nullptr;
    FormattedText view;
    openBenchView(view, vbar);
    addBenchParagraph(view, TextUtil::fromUtf8(latinWithHan(8574, 22878, 7)));
    view.updateFull();
    view.setInsertionPoint(0, 40000, true);
    view.updateDraw();
    int typed = 0;
    for (auto _ : state) {
        if (++typed % 60 == 0) {
            state.PauseTiming();
            view.getDoc()->selectSegment(0, 40000, 0, 40059);
            view.deleteSelected();
            view.getUndoManager()->clear();
            view.setInsertionPoint(0, 40000, true);
            view.updateDraw();
            state.ResumeTiming();
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&view, &press);
        view.updateDraw();
    }
}
} // namespace
BENCHMARK(BM_TypedKeyInHan)->Unit(benchmark::kMicrosecond);
