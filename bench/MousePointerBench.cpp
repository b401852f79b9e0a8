// The text view's mouse over a 300-page script, scrolled to its middle: the
// pointer rule for one mouse move, and one drag-selection step per mouse
// move (the caret found, the selection set and the visible pages redrawn).

#include "BenchDocument.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FTScrollbar.h"

#include <benchmark/benchmark.h>

namespace {

struct OpenScript {
    OpenScript()
    {
        view.resize(800, 600);
        view.setDefaultFont(U"Liberation Sans");
        view.setDefaultFontSize(12);
        view.tickClock = [] { return int64_t(0); };
        view.GetVerticalScrollbar = [this] {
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
        view.vScrollTo(vbar->maximum() / 2);
        view.callGotFocus();
    }

    FormattedText view;
    FTScrollbar* vbar = nullptr;
};

// Kept to the end of the program: its widgets must not outlive the application.
OpenScript& openScript()
{
    static OpenScript* script = new OpenScript;
    return *script;
}

void BM_PointerRule(benchmark::State& state)
{
    OpenScript& s = openScript();
    state.counters["pages"] = s.view.getDoc()->getNumberOfPages();
    int step = 0;
    for (auto _ : state) {
        // Over text, between lines and in the margins, down the visible page.
        const int x = 20 + (step * 37) % 560;
        const int y = 10 + (step * 13) % 560;
        s.view.setMousePointer(x, y);
        ++step;
    }
}
BENCHMARK(BM_PointerRule)->Unit(benchmark::kMicrosecond);

void BM_DragSelectionStep(benchmark::State& state)
{
    OpenScript& s = openScript();
    s.view.callMouseDown(200, 100);
    int step = 0;
    for (auto _ : state) {
        // The mouse goes down the view a line at a time and back up.
        const int y = 120 + (step % 40) * 10;
        s.view.callMouseDrag(150 + (step % 7) * 20, y);
        ++step;
    }
    s.view.callMouseUp(150, 120);
}
BENCHMARK(BM_DragSelectionStep)->Unit(benchmark::kMicrosecond);

} // namespace
