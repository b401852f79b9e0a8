// Reading fields nested inside each other's results, far past the reader's
// limit of open fields: the time grows with the size of the text, not with
// its square (compare the two sizes).

#include "rtf/RTFReader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string nestedLinkFields(int depth)
{
    std::string rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < depth; ++i)
        rtf += "{\\field{\\*\\fldinst HYPERLINK \"http://x.org\"}{\\fldrslt x";
    for (int i = 0; i < depth; ++i)
        rtf += "}}";
    return rtf + "\\par after}";
}

class CountingReader : public RTFReader {
public:
    size_t characters = 0;

protected:
    void TextSegment(const Text& text) override { characters += text.size(); }
};

void BM_RTFNestedFields(benchmark::State& state)
{
    const std::string rtf = nestedLinkFields(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CountingReader reader;
        reader.parse(rtf);
        benchmark::DoNotOptimize(reader.characters);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rtf.size()));
}
BENCHMARK(BM_RTFNestedFields)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
