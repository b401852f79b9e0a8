// Saving and loading a long script through the document's XML form: a few
// hundred pages of generated text with bold, italic, coloured and tabbed runs,
// named paragraph and character styles and page breaks. Then the shapes that
// must load in near-linear time too: one paragraph of very many tab stops or
// runs, and a style table of thousands of named styles.

#include "BenchDocument.h"
#include "textengine/paragraph/FTParagraph.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// About 150,000 words: some 300 pages at 12 points.
std::string generatedScript(int paragraphs, int wordsPerParagraph)
{
    std::string xml = "<root><version c=\"bench\" ft=\"VL5S\" fv=\"5\" dt=\"\"/>"
                      "<FTDocument bm=\"1\" lm=\"1\" pbc=\"255 255 255\" ph=\"11\" pw=\"8.5\" rm=\"1\" tm=\"1\"/>"
                      "<ParagraphStyles><FTParagraphStyle n=\"\" sid=\"0\" f=\"Liberation Sans\" s=\"12\" as=\"0.15\"/>"
                      "<FTParagraphStyle n=\"Heading\" sid=\"90001\" b=\"true\" s=\"20\" a=\"2\"/></ParagraphStyles>"
                      "<CharacterStyles><FTCharacterStyle n=\"Stress\" sid=\"90002\" i=\"true\" tc=\"200 0 0\" tcd=\"true\"/>"
                      "</CharacterStyles><Paragraphs>";
    unsigned word = 0;
    for (int p = 0; p < paragraphs; ++p) {
        const bool heading = p % 40 == 0;
        xml += "<FTParagraph ls=\"1\" a=\"";
        xml += heading ? "2\" ps=\"Heading\"" : "1\"";
        if (heading && p > 0)
            xml += " pb=\"true\"";
        if (p % 7 == 3)
            xml += " ts=\"1:1.5 1:3\"";
        xml += ">";
        std::string run;
        const auto flush = [&](const char* attributes) {
            if (run.empty())
                return;
            xml += std::string("<FTStyleRun f=\"Liberation Sans\" s=\"12\" ") + attributes + " t=\"" + run + "\"/>";
            run.clear();
        };
        for (int w = 0; w < wordsPerParagraph; ++w) {
            run += benchWord(word++);
            run += ' ';
            if (w % 11 == 5)
                flush("b=\"true\"");
            else if (w % 11 == 8)
                flush("i=\"true\" tc=\"0 0 160\"");
            else if (w % 17 == 16)
                flush("cs=\"90002\"");
            if (p % 7 == 3 && w % 20 == 10) {
                flush("");
                xml += "<FTTab/>";
            }
        }
        flush("");
        xml += "</FTParagraph>";
    }
    return xml + "</Paragraphs></root>";
}

struct Script : BenchDocument {
    Script()
    {
        document->setXML(generatedScript(3000, 50));
    }
};

void BM_GetXML(benchmark::State& state)
{
    Script script;
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = script.document->getXML();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["paragraphs"] = script.document->getParagraphCount();
}
BENCHMARK(BM_GetXML)->Unit(benchmark::kMillisecond);

void BM_SetXML(benchmark::State& state)
{
    Script script;
    const std::string text = script.document->getXML();
    for (auto _ : state)
        script.document->setXML(text);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["paragraphs"] = script.document->getParagraphCount();
}
BENCHMARK(BM_SetXML)->Unit(benchmark::kMillisecond);

// One paragraph whose "ts" lists n stops (out of order, as a hand-made file
// may), n style runs in one paragraph that alternate between plain and bold,
// or n named paragraph and character styles each used by one paragraph.
std::string stopsScript(int n)
{
    std::string stops;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            stops += ' ';
        stops += "1:" + std::to_string(((i * 7919) % n) * 0.01);
    }
    return "<root><Paragraphs><FTParagraph ls=\"1\" a=\"1\" ts=\"" + stops
           + "\"><FTStyleRun f=\"Liberation Sans\" s=\"12\" t=\"a\"/><FTTab/></FTParagraph></Paragraphs></root>";
}

std::string runsScript(int n)
{
    std::string xml = "<root><Paragraphs><FTParagraph ls=\"1\" a=\"1\">";
    for (int i = 0; i < n; ++i)
        xml += std::string("<FTStyleRun f=\"Liberation Sans\" s=\"12\"") + (i % 2 ? " b=\"true\"" : "") + " t=\""
               + benchWord(static_cast<unsigned>(i)) + " \"/>";
    return xml + "</FTParagraph></Paragraphs></root>";
}

std::string stylesScript(int n)
{
    std::string xml = "<root><ParagraphStyles><FTParagraphStyle n=\"\" sid=\"0\" f=\"Liberation Sans\" s=\"12\"/>";
    for (int i = 0; i < n; ++i)
        xml += "<FTParagraphStyle n=\"Para " + std::to_string(i) + "\" sid=\"" + std::to_string(100000 + i)
               + "\" s=\"14\"/>";
    xml += "</ParagraphStyles><CharacterStyles>";
    for (int i = 0; i < n; ++i)
        xml += "<FTCharacterStyle n=\"Char " + std::to_string(i) + "\" sid=\"" + std::to_string(200000 + i)
               + "\" i=\"true\"/>";
    xml += "</CharacterStyles><Paragraphs>";
    for (int i = 0; i < n; ++i)
        xml += "<FTParagraph ls=\"1\" a=\"1\" ps=\"Para " + std::to_string(n - 1 - i)
               + "\"><FTStyleRun f=\"Liberation Sans\" s=\"12\" cs=\"" + std::to_string(200000 + n - 1 - i)
               + "\" t=\"x\"/></FTParagraph>";
    return xml + "</Paragraphs></root>";
}

void loadBench(benchmark::State& state, std::string (*make)(int))
{
    BenchDocument bench;
    const std::string text = make(static_cast<int>(state.range(0)));
    for (auto _ : state)
        bench.document->setXML(text);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_SetXMLTabStops(benchmark::State& state) { loadBench(state, stopsScript); }
BENCHMARK(BM_SetXMLTabStops)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_SetXMLRunsInOneParagraph(benchmark::State& state) { loadBench(state, runsScript); }
BENCHMARK(BM_SetXMLRunsInOneParagraph)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_SetXMLNamedStyles(benchmark::State& state) { loadBench(state, stylesScript); }
BENCHMARK(BM_SetXMLNamedStyles)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

// A script of a few hundred bytes holding one blank picture of 5,792 x 5,792 pixels
// (its "d" left out: a blank picture of that size): the time to save it and
// the size of the saved text, then the time to load that text again.
const std::string blankPictureScript =
    "<root><Paragraphs><FTParagraph ls=\"1\" a=\"1\"><FTStyleRun f=\"Liberation Sans\" s=\"12\" t=\"\"/>"
    "<FTPicture w=\"5792\" h=\"5792\" sw=\"400\" sh=\"400\"/><FTStyleRun f=\"Liberation Sans\" s=\"12\" t=\"\"/>"
    "</FTParagraph></Paragraphs></root>";

void BM_SaveBlankPicture(benchmark::State& state)
{
    BenchDocument bench;
    bench.view.AllowPictures = true;
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.document->setXML(blankPictureScript);  // a picture whose text is not built yet
        state.ResumeTiming();
        const std::string text = bench.document->getXML();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["saved_bytes"] = double(bytes);
}
BENCHMARK(BM_SaveBlankPicture)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadSavedBlankPicture(benchmark::State& state)
{
    BenchDocument bench;
    bench.view.AllowPictures = true;
    bench.document->setXML(blankPictureScript);
    const std::string saved = bench.document->getXML();
    for (auto _ : state)
        bench.document->setXML(saved);
    state.counters["saved_bytes"] = double(saved.size());
}
BENCHMARK(BM_LoadSavedBlankPicture)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
