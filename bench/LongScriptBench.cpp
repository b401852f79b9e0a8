// A long script of short paragraphs (3 to 9 words each, about one paragraph
// in 25 with a misspelled word) in an opened text view whose owner checks
// spelling: what one change costs there, which should not grow with the
// script.
//
//   - BM_LongScriptTypedKey: one typed key and the update timer's relayout
//     and redraw, in the middle of the script;
//   - BM_LongScriptSpellRedraw: the background spell pass's redraw after the
//     marks of a few paragraphs changed (as some 250 paragraphs checked in
//     250 ms give);
//   - BM_LongScriptIdleSpellTick: the editor's spell-check tick on a document
//     every paragraph of which is checked already;
//   - BM_LongScriptSpellPass: three seconds of the background pass over a
//     script none of whose paragraphs was checked, on the event loop: the
//     longest the loop waited (a tick, a redraw of the marks found).
//
// The argument is the number of paragraphs (2,000 against 200,000).
//
//   - BM_LongParagraphTypedKey: one typed key and its relayout in the middle
//     of a single paragraph of 1,000, 4,000 and 16,000 words, which should
//     cost no more than in proportion to the paragraph's length.

#include "BenchDocument.h"
#include "textengine/core/FTSpellCheckWord.h"
#include "textengine/document/FTSpellCheckTimer.h"
#include "textengine/paragraph/FTParagraphCounts.h"
#include "textengine/undo/FTCUndoManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Marks the word "teh" in every paragraph; its answers never change.
class SpellingView : public FormattedText {
public:
    std::optional<uint64_t> spellCheckVersion() const override { return 1; }

protected:
    std::vector<FTSpellCheckWord> raiseSpellCheckParagraph(const Text& text) override
    {
        std::vector<FTSpellCheckWord> words;
        for (size_t at = text.find(U"teh"); at != Text::npos; at = text.find(U"teh", at + 3))
            words.emplace_back(static_cast<int32_t>(at + 1), static_cast<int32_t>(at + 3));
        return words;
    }
};

struct LongScript {
    explicit LongScript(int paragraphs)
    {
        openBenchView(view, vbar);
        // One tall page, as the script editor lays its text out, in a column
        // a word or two wide (margins of 10 inches): each paragraph takes
        // several lines.
        view.setEditViewMode(10);
        doc = view.getDoc();
        unsigned seed = 11;
        for (int i = 0; i < paragraphs; ++i) {
            seed = seed * 1103515245u + 12345u;
            const unsigned words = 3 + (seed >> 16) % 7;
            Text text;
            for (unsigned w = 0; w < words; ++w) {
                if (w > 0)
                    text += U" ";
                text += (w == 1 && i % 25 == 7) ? Text(U"teh") : benchWordText(seed + w * 5);
            }
            addBenchParagraph(view, text + U".");
        }
        view.updateFull();
        // Every paragraph checked once, as after the first pass.
        doc->checkSpelling(false);
        view.updateDraw();
    }

    SpellingView view;
    FTScrollbar* vbar = nullptr;
    std::shared_ptr<FTDocument> doc;
};

// One script per size, made once for all the benchmarks.
LongScript& script(int paragraphs)
{
    static std::map<int, std::unique_ptr<LongScript>> scripts;
    auto& made = scripts[paragraphs];
    if (!made)
        made = std::make_unique<LongScript>(paragraphs);
    return *made;
}

void BM_LongScriptTypedKey(benchmark::State& state)
{
    LongScript& s = script(static_cast<int>(state.range(0)));
    const int32_t at = s.doc->getParagraphCount() / 2;
    s.view.setInsertionPoint(at, 2, true);
    s.view.updateDraw();
    int typed = 0;
    for (auto _ : state) {
        // Every 30 keys the typed text is taken out again (not timed).
        if (++typed % 30 == 0) {
            state.PauseTiming();
            s.doc->selectSegment(at, 2, at, 31);
            s.view.deleteSelected();
            s.view.getUndoManager()->clear();
            s.view.setInsertionPoint(at, 2, true);
            s.view.updateDraw();
            state.ResumeTiming();
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&s.view, &press);
        s.view.updateDraw();
    }
    state.counters["paragraphs"] = s.doc->getParagraphCount();
}
BENCHMARK(BM_LongScriptTypedKey)->Arg(2000)->Arg(200000)->Unit(benchmark::kMicrosecond);

void BM_LongScriptSpellRedraw(benchmark::State& state)
{
    LongScript& s = script(static_cast<int>(state.range(0)));
    const int32_t count = s.doc->getParagraphCount();
    s.view.setInsertionPoint(0, 0, true);
    s.view.updateDraw();
    int32_t next = count / 3;
    for (auto _ : state) {
        // Ten paragraphs further on get their marks changed (not timed).
        state.PauseTiming();
        for (int k = 0; k < 10; ++k) {
            const std::shared_ptr<FTParagraph> p = s.doc->getParagraph(next);
            next = (next + 25) % count;
            p->clearMisspelledIndicators();
        }
        state.ResumeTiming();
        s.view.update(true, true);
    }
    state.counters["paragraphs"] = count;
}
BENCHMARK(BM_LongScriptSpellRedraw)->Arg(2000)->Arg(200000)->Unit(benchmark::kMicrosecond);

void BM_LongScriptSpellPass(benchmark::State& state)
{
    LongScript& s = script(static_cast<int>(state.range(0)));
    double longest = 0;
    int32_t redrawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every mark gone and every paragraph unchecked, laid out again.
        s.doc->clearMisspelledIndicators();
        s.view.updateDraw();
        s.view.update(true, true);
        const uint64_t compositions = FTParagraphCounts::lineCompositions;
        state.ResumeTiming();
        s.doc->checkSpelling(true);
        QElapsedTimer pass;
        pass.start();
        while (pass.elapsed() < 3000) {
            QElapsedTimer wait;
            wait.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            longest = std::max(longest, static_cast<double>(wait.nsecsElapsed()) / 1e6);
        }
        state.PauseTiming();
        redrawn = static_cast<int32_t>(FTParagraphCounts::lineCompositions - compositions);
        if (FTSpellCheckTimer* timer = s.doc->getSpellCheckTimer())
            timer->setMode(Timer::Mode::Off);
        state.ResumeTiming();
    }
    state.counters["longest_ms"] = longest;
    state.counters["laid_out"] = redrawn;
    state.counters["paragraphs"] = s.doc->getParagraphCount();
}
BENCHMARK(BM_LongScriptSpellPass)->Arg(2000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LongScriptIdleSpellTick(benchmark::State& state)
{
    LongScript& s = script(static_cast<int>(state.range(0)));
    s.doc->checkSpelling(false);
    s.view.updateDraw();
    const uint64_t texts = FTParagraphCounts::spellCheckTexts;
    for (auto _ : state)
        s.doc->checkSpelling(true);
    state.counters["texts_per_tick"] =
        static_cast<double>(FTParagraphCounts::spellCheckTexts - texts) / static_cast<double>(state.iterations());
    FTSpellCheckTimer* timer = s.doc->getSpellCheckTimer();
    state.counters["pass_started"] = timer && timer->mode() != Timer::Mode::Off ? 1 : 0;
    state.counters["paragraphs"] = s.doc->getParagraphCount();
}
BENCHMARK(BM_LongScriptIdleSpellTick)->Arg(2000)->Arg(200000)->Unit(benchmark::kMicrosecond);

void BM_LongParagraphTypedKey(benchmark::State& state)
{
    const auto words = static_cast<unsigned>(state.range(0));
    SpellingView view;
    FTScrollbar* vbar = nullptr;
    openBenchView(view, vbar);
    // The script editor's margins (a tenth of an inch).
    view.setEditViewMode(0.1);
    Text text;
    for (unsigned w = 0; w < words; ++w)
        text += benchWordText(w * 7 + w / 16) + U" ";
    addBenchParagraph(view, text);
    view.updateFull();
    const std::shared_ptr<FTDocument> doc = view.getDoc();
    const int32_t at = doc->getParagraphCount() - 1;
    const auto middle = static_cast<int32_t>(text.size() / 2);
    view.setInsertionPoint(at, middle, true);
    view.updateDraw();
    int typed = 0;
    for (auto _ : state) {
        if (++typed % 30 == 0) {
            state.PauseTiming();
            doc->selectSegment(at, middle, at, middle + 29);
            view.deleteSelected();
            view.getUndoManager()->clear();
            view.setInsertionPoint(at, middle, true);
            view.updateDraw();
            state.ResumeTiming();
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&view, &press);
        view.updateDraw();
    }
    state.counters["lines"] = doc->getParagraph(at)->getLineCount();
}
BENCHMARK(BM_LongParagraphTypedKey)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

} // namespace
