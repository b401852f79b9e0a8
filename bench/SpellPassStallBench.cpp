// The first background spell pass over a long script, through the editor's
// own text view (ftcScriptEditor with its document, set up as the editor
// window sets it up, offscreen): the script is laid out, the pass is started
// as the editor's spell-check timer starts it, and the event loop runs for a
// few seconds of the pass. Reported: the longest single turn of the event
// loop (the longest the window stands still), the pass's redraws, and the
// paragraphs each redraw placed on the page (a redraw that places the whole
// script again stalls the window for as long as that takes).
//
// Scripts of 20,000 and 200,000 paragraphs of 12 words, about one word in
// ten misspelled, so that most paragraphs get a mark.

#include "editor/spelling/SpellCheckUtilities.h"
#include "editor/view/ftcScriptEditor.h"
#include "textengine/document/FTDocument.h"
#include "textengine/document/FTSpellCheckTimer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

Text scriptText(int paragraphs)
{
    static const char* const words[] = {"the",     "prompter", "scrolls", "while",    "talent",   "reads",
                                        "every",   "line",     "smoothly", "camera",  "cue",      "pause",
                                        "breathe", "and",      "continue", "slowly",  "studio",   "tonight",
                                        "teh",     "recieve"};
    constexpr unsigned kWords = sizeof words / sizeof words[0];
    std::string text;
    unsigned seed = 11;
    for (int p = 0; p < paragraphs; ++p) {
        if (p > 0)
            text += '\r';
        for (int w = 0; w < 12; ++w) {
            seed = seed * 1103515245u + 12345u;
            if (w > 0)
                text += ' ';
            text += words[(seed >> 16) % kWords];
        }
        text += '.';
    }
    return TextUtil::fromUtf8(text);
}

void BM_FirstSpellPassLongestStall(benchmark::State& state)
{
    const int paragraphs = static_cast<int>(state.range(0));
    constexpr qint64 kPassMs = 5000;
    double longestMs = 0;
    uint64_t redraws = 0;
    uint64_t placed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ftcScriptEditor view;
        view.setDefaultTabStop(0.5);
        view.EditViewMargin = 0.1;
        view.PageHeight = 11.0;
        view.PageWidth = 8.5;
        view.setDefaultFont(U"Arial");
        view.setDefaultFontSize(12);
        view.AllowBackgroundUpdates = true;
        view.AllowPictures = true;
        view.SpellCheckEnabled = true;
        view.Mode = 2;
        view.resize(900, 700);
        view.openControl();
        view.setText(scriptText(paragraphs));
        view.update(true, true);
        // The dictionaries are read once per process, when the first word
        // is checked: not a stall of the pass's redraws.
        SpellCheckUtilities::getSpellChecker();
        // What the layout left for the event loop (lines let go, the first
        // paint) is done before the pass starts.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        state.ResumeTiming();

        // The editor's spell-check timer asks for the pass; the document's
        // own timer then checks a paragraph a tick.
        view.checkSpelling(true);
        const uint64_t compositionsBefore = FTDocument::compositionCount();
        const uint64_t placedBefore = FTDocument::placedParagraphCount();
        QElapsedTimer pass;
        pass.start();
        longestMs = 0;
        while (pass.elapsed() < kPassMs) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            longestMs = std::max(longestMs, turn.nsecsElapsed() / 1e6);
        }
        redraws = FTDocument::compositionCount() - compositionsBefore;
        placed = FTDocument::placedParagraphCount() - placedBefore;
    }
    state.counters["paragraphs"] = paragraphs;
    state.counters["longest_stall_ms"] = longestMs;
    state.counters["redraws"] = static_cast<double>(redraws);
    state.counters["placed_per_redraw"] = redraws ? static_cast<double>(placed) / static_cast<double>(redraws) : 0;
}
BENCHMARK(BM_FirstSpellPassLongestStall)->Arg(20000)->Arg(200000)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
