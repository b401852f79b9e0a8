// The layout of a text the size of a Bible (about 790,000 words in 31,000
// paragraphs, Liberation Sans, 1800 pixels wide, pages 2400 high) as a
// prompter shows it: a size change of the whole text at 64 and 200 pixels,
// one typed character at 64 pixels (the time of one key: the character put
// in the middle of the text and its paragraph laid out and placed again;
// taking it out is not timed), and composition from scratch at 200 pixels.
// The second argument is the view: 0 page view (the prompter's), 1 normal
// view (one tall page). BM_TypedKey types through an opened view of 1920 by
// 1080 as a user does (the key press, then the update timer's layout and
// redraw), in page view (0) or in the editor's edit view (2).
//
// The live heap of the same text is printed by bench_composition_memory.

#include "CompositionTexts.h"

#include "textengine/undo/FTCUndoManager.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const std::vector<std::string>& bible()
{
    static const auto p = proseParagraphs(790000, 8, 44, 13);
    return p;
}

// The text at a size, laid out in page view or normal view.
std::unique_ptr<EngineText> bibleAt(int size, bool normalView)
{
    auto text = std::make_unique<EngineText>(bible(), size, false);
    if (normalView)
        text->view.setNormalViewMode();
    text->composeAll();
    return text;
}

// range(0): the size in pixels; range(1): 1 for normal view.
void BM_SizeChange(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const auto text = bibleAt(size, state.range(1) != 0);
    // Every run of every paragraph changes size, as the prompter's size box
    // does; a step up and back down again in turn.
    int now = size;
    for (auto _ : state) {
        now = now == size ? size + 8 : size;
        text->setSize(now);
    }
    state.counters["pages"] = static_cast<double>(text->document->getNumberOfPages());
}
BENCHMARK(BM_SizeChange)
    ->Args({64, 0})
    ->Args({200, 0})
    ->Args({64, 1})
    ->Args({200, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

void BM_Compose(benchmark::State& state)
{
    const auto text = bibleAt(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        text->composeAll();
    state.counters["pages"] = static_cast<double>(text->document->getNumberOfPages());
}
BENCHMARK(BM_Compose)->Args({200, 0})->Args({200, 1})->Args({64, 0})->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TypedCharacter(benchmark::State& state)
{
    const auto text = bibleAt(static_cast<int>(state.range(0)), state.range(1) != 0);
    const int32_t paragraph = text->document->getParagraphCount() / 2;
    const int32_t offset = text->document->getParagraph(paragraph)->getLength() / 2;
    for (auto _ : state) {
        text->type(paragraph, offset);
        state.PauseTiming();
        text->untype(paragraph, offset);
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(text->document->getParagraph(paragraph)->getLineCount());
}
BENCHMARK(BM_TypedCharacter)->Args({64, 0})->Args({64, 1})->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// range(0): the size in pixels; range(1): 0 page view, 2 edit view.
void BM_TypedKey(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    FTScrollbar* vbar = nullptr;
    FormattedText view;
    openBenchView(view, vbar);
    view.resize(1920, 1080);
    const std::shared_ptr<FTDocument> doc = view.getDoc();
    if (state.range(1) == 2)
        view.setEditViewMode(view.EditViewMargin);
    else
        doc->setPageSize(kTextWidthPx / 72 + doc->getLeftMargin() + doc->getRightMargin(),
                         kPageHeightPx / 72 + doc->getTopMargin() + doc->getBottomMargin());
    int32_t index = doc->getParagraphCount();
    for (const std::string& p : bible()) {
        auto paragraph = FTParagraph::create(&view, index++, 0);
        doc->addParagraph(paragraph);
        const Text text = TextUtil::fromUtf8(p);
        paragraph->addText(text, static_cast<int32_t>(text.size()));
        for (int32_t k = 0; k < paragraph->getItemCount(); ++k)
            if (auto run = std::dynamic_pointer_cast<FTStyleRun>(paragraph->getItem(k)))
                run->setFontSize(size);
    }
    view.updateFull();
    const int32_t paragraph = doc->getParagraphCount() / 2;
    const int32_t offset = doc->getParagraph(paragraph)->getLength() / 2;
    view.setInsertionPoint(paragraph, offset, true);
    view.updateDraw();
    int typed = 0;
    for (auto _ : state) {
        // Every 30 keys the typed text is taken out again (not timed).
        if (++typed % 30 == 0) {
            state.PauseTiming();
            doc->selectSegment(paragraph, offset, paragraph, offset + 29);
            view.deleteSelected();
            view.getUndoManager()->clear();
            view.setInsertionPoint(paragraph, offset, true);
            view.updateDraw();
            state.ResumeTiming();
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&view, &press);
        view.updateDraw();
    }
    state.counters["pages"] = static_cast<double>(doc->getNumberOfPages());
}
BENCHMARK(BM_TypedKey)->Args({64, 0})->Args({64, 2})->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
