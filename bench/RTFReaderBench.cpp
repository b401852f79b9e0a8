// Reading a long RTF script: the lexer alone, and the reader with a subclass
// that takes every event (the import's share of the work without the engine).

#include "rtf/RTFLexer.h"
#include "rtf/RTFReader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A script as the system's writer and a word processor write it: paragraph
// groups, formatted runs, accented letters as hex escapes, Unicode escapes
// and a link in every tenth paragraph.
std::string longScript(int paragraphs)
{
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                      "{\\f1\\froman\\fcharset0 Times New Roman;}}"
                      "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                      "{\\stylesheet{\\s0\\f0\\fs24 Normal;}{\\s1\\qc\\b\\fs36 Heading;}}\n";
    for (int i = 0; i < paragraphs; ++i) {
        rtf += "{\\pard \\qc \\sa120 \\sl360 \\slmult1 {\\f0 \\fs48 \\b Scene " + std::to_string(i) + ". }"
               "{\\f1 \\fs40 The caf\\'e9 was quiet; na\\'efve \\u8220\"words\\u8221\" filled the r\\'f4le, "
               "and the speaker paused \\emdash  then went on with the story.}";
        if (i % 10 == 0)
            rtf += "{\\field{\\*\\fldinst{HYPERLINK \"https://example.com/scene\"}}{\\fldrslt \\ul \\cf3 link}}";
        rtf += "\\par}\n";
    }
    return rtf + "}";
}

class CountingReader : public RTFReader {
public:
    size_t characters = 0;
    size_t paragraphs = 0;

protected:
    void TextSegment(const Text& text) override { characters += text.size(); }
    void NewParagraph() override { ++paragraphs; }
};

void BM_RTFLexer(benchmark::State& state)
{
    const std::string rtf = longScript(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        RTFLexer lexer(rtf);
        RTFLexer::Token token;
        size_t count = 0;
        while (lexer.NextToken(token))
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rtf.size()));
}
BENCHMARK(BM_RTFLexer)->Arg(2000);

void BM_RTFReader(benchmark::State& state)
{
    const std::string rtf = longScript(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CountingReader reader;
        reader.parse(rtf);
        benchmark::DoNotOptimize(reader.characters);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rtf.size()));
}
BENCHMARK(BM_RTFReader)->Arg(2000);

} // namespace

BENCHMARK_MAIN();
