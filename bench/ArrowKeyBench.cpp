// One arrow key in a short paragraph that mixes colour emoji, flags, ZWJ
// sequences, skin tones, Hebrew and Latin, whose line is shown out of its
// text's order: the key goes through the view's key path and the redraw.
// The caret's places of the line's pieces are asked of Qt once while the
// line keeps its pieces, not again for every key.

#include "BenchDocument.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

namespace {

const Text MixedParagraph =
    U"\U0001F44D\U0001F44D\U0001F1EA\U0001F1EA\U0001F1EA\U0001F1E9\U0001F469\U0001F469\U0001D400"
    U"\U0001F468\U0001F468\U0001F468\u2764\u2764\u2764b\u05D0\u05D0\u05D0aaaaaa\U0001F468\U0001F468"
    U"\U0001F600\U0001F600\U0001F1FA\U0001F1FA\U0001F1FA\U0001F1FA\U0001F1FA\U0001F1FA\u200D\u200D\u200D"
    U"\U0001F3FD\U0001F3FD\U0001F3FD\U0001F1FA\U0001F1FA\u200D\u200D\u200D\u200D";

void BM_ArrowKeyInMixedParagraph(benchmark::State& state)
{
    FTScrollbar* vbar = nullptr;
    FormattedText view;
    openBenchView(view, vbar);
    view.setText(MixedParagraph);
    view.updateFull();
    view.setInsertionPoint(0, 0, true);
    view.updateDraw();
    int moved = 0;
    bool right = true;
    for (auto _ : state) {
        // Across the paragraph and back again.
        if (++moved % 40 == 0)
            right = !right;
        QKeyEvent press(QEvent::KeyPress, right ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &press);
        view.updateDraw();
    }
}
BENCHMARK(BM_ArrowKeyInMixedParagraph)->Unit(benchmark::kMicrosecond);

} // namespace
