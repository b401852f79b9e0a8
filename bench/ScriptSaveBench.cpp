// Saving a script: the time to make the script file's text of a composed
// document, for three scripts.
//   0  the text the size of a Bible (about 790,000 words in 31,000
//      paragraphs), one plain run a paragraph;
//   1  a script of about 95,000 words in runs of varied formats: fonts,
//      sizes, colours, bold, italic, underline, marked text, cue marks,
//      character and paragraph styles, tab stops and tabs;
//   2  the Bible-sized text in those varied formats.
// The scripts are read from their file text, as a script is opened, and
// composed at 12 points before the first save.

#include "CompositionTexts.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kFonts[] = {"Liberation Sans", "Liberation Serif", "Liberation Mono"};
const char* const kSizes[] = {"12", "14", "18", "24"};
const char* const kColors[] = {"", " tc=\"200 0 0\"", " tc=\"0 0 160\"", " tc=\"0 120 0\""};

void appendEscaped(std::string& xml, const std::string& text)
{
    for (const char c : text) {
        if (c == '&')
            xml += "&amp;";
        else if (c == '<')
            xml += "&lt;";
        else if (c == '"')
            xml += "&quot;";
        else
            xml += c;
    }
}

std::string header()
{
    return "<root><version c=\"bench\" ft=\"VL5S\" fv=\"5\" dt=\"\"/>"
           "<FTDocument bm=\"1\" lm=\"1\" pbc=\"255 255 255\" ph=\"11\" pw=\"8.5\" rm=\"1\" tm=\"1\"/>"
           "<ParagraphStyles><FTParagraphStyle n=\"\" sid=\"0\" f=\"Liberation Sans\" s=\"12\" as=\"0.15\"/>"
           "<FTParagraphStyle n=\"Heading\" sid=\"90001\" b=\"true\" s=\"20\" a=\"2\"/></ParagraphStyles>"
           "<CharacterStyles><FTCharacterStyle n=\"Stress\" sid=\"90002\" i=\"true\" tc=\"200 0 0\" tcd=\"true\"/>"
           "</CharacterStyles><Paragraphs>";
}

// One plain run a paragraph.
std::string plainScript(const std::vector<std::string>& paragraphs)
{
    std::string xml = header();
    for (const std::string& p : paragraphs) {
        xml += "<FTParagraph ls=\"1\" a=\"1\"><FTStyleRun f=\"Liberation Sans\" s=\"12\" t=\"";
        appendEscaped(xml, p);
        xml += "\"/></FTParagraph>";
    }
    return xml + "</Paragraphs></root>";
}

// The paragraphs cut into runs of two to nine words, each in a format drawn
// from a fixed pseudo-random sequence; now and then a cue mark of its own.
std::string mixedScript(const std::vector<std::string>& paragraphs)
{
    std::string xml = header();
    unsigned seed = 7;
    const auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    int index = 0;
    for (const std::string& p : paragraphs) {
        const bool heading = index % 40 == 0;
        const bool tabbed = index % 7 == 3;
        xml += "<FTParagraph ls=\"1\" a=\"";
        xml += heading ? "2\" ps=\"Heading\"" : "1\"";
        if (heading && index > 0)
            xml += " pb=\"true\"";
        if (tabbed)
            xml += " ts=\"1:1.5 1:3\"";
        xml += ">";
        size_t at = 0;
        int runs = 0;
        while (at < p.size()) {
            size_t end = at;
            for (unsigned words = 2 + next(8); words > 0 && end < p.size(); --words) {
                end = p.find(' ', end + 1);
                if (end == std::string::npos)
                    end = p.size();
            }
            if (end < p.size())
                ++end;  // the space goes with the run before it
            xml += "<FTStyleRun f=\"";
            xml += kFonts[next(3)];
            xml += "\" s=\"";
            xml += kSizes[next(4)];
            xml += "\"";
            xml += kColors[next(4)];
            if (next(4) == 0)
                xml += " b=\"true\"";
            if (next(5) == 0)
                xml += " i=\"true\"";
            if (next(9) == 0)
                xml += " u=\"true\"";
            if (next(13) == 0)
                xml += " m=\"true\" mc=\"255 255 0\"";
            if (next(17) == 0)
                xml += " cs=\"90002\"";
            xml += " t=\"";
            appendEscaped(xml, p.substr(at, end - at));
            xml += "\"/>";
            if (next(11) == 0)
                xml += "<FTStyleRun f=\"Liberation Sans\" s=\"24\" b=\"true\" tc=\"200 0 0\" t=\"*\"/>";
            if (tabbed && ++runs == 2)
                xml += "<FTTab/>";
            at = end;
        }
        xml += "</FTParagraph>";
        ++index;
    }
    return xml + "</Paragraphs></root>";
}

const std::vector<std::string>& script() { static auto p = proseParagraphs(95000, 10, 120, 11); return p; }
const std::vector<std::string>& bible() { static auto p = proseParagraphs(790000, 8, 44, 13); return p; }

struct SavedScript : BenchDocument {
    explicit SavedScript(int which)
    {
        document->setPageSize(kTextWidthPx / 72 + document->getLeftMargin() + document->getRightMargin(),
                              kPageHeightPx / 72 + document->getTopMargin() + document->getBottomMargin());
        document->setXML(which == 0 ? plainScript(bible()) : mixedScript(which == 1 ? script() : bible()));
        document->markAllParagraphsDirty();
        document->markAllPagesDirty();
        document->compose();
    }
};

void BM_SaveScript(benchmark::State& state)
{
    SavedScript saved(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = saved.document->getXML();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["paragraphs"] = saved.document->getParagraphCount();
    state.counters["saved_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_SaveScript)->ArgName("script")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
