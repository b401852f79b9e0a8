// One scroll step of an opened text view over a 300-page script: the bar
// moves by one wheel notch and the view redraws its picture (no layout);
// and the same in the script editor's view of a script of one 100,000-word
// paragraph, where only the lines in sight may cost anything.

#include "BenchDocument.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FTScrollbar.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ViewScrollStep(benchmark::State& state)
{
    FormattedText view;
    view.resize(800, 600);
    view.setDefaultFont(U"Liberation Sans");
    view.setDefaultFontSize(12);
    FTScrollbar* vbar = nullptr;
    view.GetVerticalScrollbar = [&] {
        vbar = new FTScrollbar(Qt::Vertical);
        vbar->resize(15, 100);
        return vbar;
    };
    view.openControl();
    auto doc = view.getDoc();
    // About 300 pages: paragraphs of one line with the default space after.
    for (int i = 0; i < 16800; ++i) {
        auto p = std::make_shared<FTParagraph>(&view, doc->getParagraphCount());
        Text text;
        for (unsigned w = 0; w < 8; ++w)
            text += benchWordText(i + w) + U" ";
        auto r = std::make_shared<FTStyleRun>(&view, text, true, -1);
        r->updateWithStyle(doc->getDefaultParagraphStyle().get());
        p->addObjectFast(r);
        p->updatePositions(true);
        doc->addParagraph(p);
        p->makeDirty();
    }
    view.updateFull();
    state.counters["pages"] = doc->getNumberOfPages();
    const int step = 3 * 4;  // one notch of three lines, times the wheel factor
    int position = vbar->maximum() / 2;
    for (auto _ : state) {
        position = position + step > vbar->maximum() ? 0 : position + step;
        view.vScrollTo(position);
    }
}
BENCHMARK(BM_ViewScrollStep)->Unit(benchmark::kMicrosecond);

void BM_ViewScrollStepInOneLongParagraph(benchmark::State& state)
{
    FormattedText view;
    view.resize(800, 600);
    view.setDefaultFont(U"Liberation Sans");
    view.setDefaultFontSize(12);
    FTScrollbar* vbar = nullptr;
    view.GetVerticalScrollbar = [&] {
        vbar = new FTScrollbar(Qt::Vertical);
        vbar->resize(15, 100);
        return vbar;
    };
    view.openControl();
    // The script editor's mode: one endless page.
    view.setEditViewMode(view.EditViewMargin);
    auto doc = view.getDoc();
    Text text;
    for (unsigned w = 0; w < 100000; ++w)
        text += benchWordText(w * 7 + w / 16) + U" ";
    auto p = std::make_shared<FTParagraph>(&view, 0);
    auto r = std::make_shared<FTStyleRun>(&view, text, true, -1);
    r->updateWithStyle(doc->getDefaultParagraphStyle().get());
    p->addObjectFast(r);
    p->updatePositions(true);
    doc->addParagraph(p);
    p->makeDirty();
    view.updateFull();
    state.counters["lines"] = p->getLineCount();
    const int step = 3 * 4;
    int position = vbar->maximum() / 2;
    for (auto _ : state) {
        position = position + step > vbar->maximum() ? 0 : position + step;
        view.vScrollTo(position);
    }
}
BENCHMARK(BM_ViewScrollStepInOneLongParagraph)->Unit(benchmark::kMicrosecond);

} // namespace
