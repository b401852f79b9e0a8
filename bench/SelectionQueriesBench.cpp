// The selection queries over a select-all of a 300-page script, asked as the
// editor asks them each time it refreshes its controls (the style toggles,
// alignment, font name and size, colours, link and shadow). Beside it, the
// cost of one copy of the selection as a fragment, which a query that copied
// the selected paragraphs would pay on every call.

#include "BenchDocument.h"
#include "textengine/document/FTSegment.h"
#include "textengine/paragraph/FTParagraph.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// About 150,000 words in 3,000 paragraphs of mixed runs: some 300 pages.
std::string queriedScript()
{
    std::string xml = "<root><Paragraphs>";
    unsigned word = 0;
    for (int p = 0; p < 3000; ++p) {
        xml += p % 40 == 0 ? "<FTParagraph a=\"2\">" : "<FTParagraph a=\"1\">";
        std::string run;
        const auto flush = [&](const char* attributes) {
            if (run.empty())
                return;
            xml += std::string("<FTStyleRun f=\"Liberation Sans\" s=\"12\" ") + attributes + " t=\"" + run + "\"/>";
            run.clear();
        };
        for (int w = 0; w < 50; ++w) {
            run += benchWord(word++);
            run += ' ';
            if (w % 11 == 5)
                flush("b=\"true\"");
            else if (w % 11 == 8)
                flush("i=\"true\" tc=\"0 0 160\"");
        }
        flush("");
        xml += "</FTParagraph>";
    }
    return xml + "</Paragraphs></root>";
}

struct SelectedScript : BenchDocument {
    SelectedScript()
    {
        document->setXML(queriedScript());
        const int32_t last = document->getParagraphCount() - 1;
        document->selectSegment(0, 0, last, document->getParagraph(last)->getLength());
    }
};

SelectedScript& selectedScript()
{
    static SelectedScript script;
    return script;
}

// The editor's refresh: every query once, in the forms the view passes.
void BM_SelectionQueriesRefresh(benchmark::State& state)
{
    FTDocument& d = *selectedScript().document;
    for (auto _ : state) {
        bool single = false;
        bool flag = false;
        Color a, b, c, e;
        bool u1 = false, u2 = false, u3 = false, u4 = false;
        double blur = 0, offset = 0, angle = 0, opacity = 0;
        benchmark::DoNotOptimize(d.selectionBold(false));
        benchmark::DoNotOptimize(d.selectionItalic(false));
        benchmark::DoNotOptimize(d.selectionUnderline(false));
        benchmark::DoNotOptimize(d.selectionStrikethrough(false));
        benchmark::DoNotOptimize(d.selectionSubscript(false));
        benchmark::DoNotOptimize(d.selectionSuperscript(false));
        benchmark::DoNotOptimize(d.selectionMarked(false));
        benchmark::DoNotOptimize(d.selectionAlignment(-1));
        benchmark::DoNotOptimize(d.selectionLineSpacing(-1.0));
        benchmark::DoNotOptimize(d.selectionFontName(Text()));
        benchmark::DoNotOptimize(d.selectionFontSize(-1));
        benchmark::DoNotOptimize(d.selectionOpacity(-1));
        benchmark::DoNotOptimize(d.selectionFontColor(single));
        benchmark::DoNotOptimize(d.selectionBackgroundColor(single));
        benchmark::DoNotOptimize(d.selectionIsBackgroundColorDefined(single));
        benchmark::DoNotOptimize(d.selectionHyperLink(flag));
        benchmark::DoNotOptimize(d.selectionHyperLinkColor(a, b, c, e, u1, u2, u3, u4));
        benchmark::DoNotOptimize(d.selectionShadow(a, blur, offset, angle, opacity, false));
    }
}
BENCHMARK(BM_SelectionQueriesRefresh)->Unit(benchmark::kMillisecond);

// One copy of the whole selection as a fragment.
void BM_SelectionFragmentCopy(benchmark::State& state)
{
    FTDocument& d = *selectedScript().document;
    FTInsertionOffset start = FTInsertionOffset::unset();
    FTInsertionOffset end = FTInsertionOffset::unset();
    d.getSelectionRange(start, end);
    for (auto _ : state) {
        const FTSegment fragment = d.getSegment(start, end);
        benchmark::DoNotOptimize(fragment.getNumberOfParagraphs());
    }
}
BENCHMARK(BM_SelectionFragmentCopy)->Unit(benchmark::kMillisecond);

} // namespace
