// Spell checking a whole script the way the editor's background pass does:
// every paragraph of a script of some 300 pages (3,000 paragraphs of 50
// words, about one word in fifty misspelled) through the shared checker and
// the en_US dictionary.

#include "editor/spelling/SpellCheckUtilities.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Builds a repeatable pseudo-random script and times the spell checker over it. The text is
// generated once and shared, so the whole-script and single-paragraph timings read the same
// paragraphs. Both fetch the shared checker before their loops, which keeps its setup out of the
// timing, while the last benchmark times that setup by resetting first.
std::vector<Text> scriptParagraphs(int paragraphs, int wordsPerParagraph)
{
    // Positions matter: the loop below picks out "teh" and "recieve" as indices 24 and 25.
    static const char* const words[] = {
        "the",      "prompter", "scrolls",  "while",     "talent",   "reads",   "every",    "line",
        "smoothly", "camera",   "cue",      "pause",     "breathe",  "and",     "continue", "slowly",
        "don't",    "it's",     "Tuesday",  "audience",  "studio",   "director", "morning", "evening",
        "teh",      "recieve",  "1984",     "2nd",       "broadcast", "anchor", "weather", "tonight"};
    constexpr unsigned kWords = sizeof words / sizeof words[0];
    std::vector<Text> out;
    unsigned seed = 7;
    for (int p = 0; p < paragraphs; ++p) {
        std::string text;
        for (int w = 0; w < wordsPerParagraph; ++w) {
            // Unsigned arithmetic wraps, and the fixed starting seed gives the same text on every
            // run.
            seed = seed * 1103515245u + 12345u;
            // The low bits of such a generator repeat quickly (the lowest five every 32 steps), so
            // the index comes from the upper half.
            unsigned index = (seed >> 16) % kWords;
            // The two misspellings come up one time in fifty.
            if ((index == 24 || index == 25) && ((seed >> 8) & 7) != 0)
                index = (index + 3) % kWords;
            // A comma precedes words 9, 18, 27 and so on; word 0 gets no separator.
            if (w > 0)
                text += (w % 9 == 0) ? ", " : " ";
            text += words[index];
        }
        text += '.';
        out.push_back(TextUtil::fromUtf8(text));
    }
    return out;
}

const std::vector<Text>& script()
{
    static const std::vector<Text> paragraphs = scriptParagraphs(3000, 50);
    return paragraphs;
}

void SpellCheckParagraph_WholeScript(benchmark::State& state)
{
    SSCESpellChecker& checker = SpellCheckUtilities::getSpellChecker();
    size_t misspelled = 0;
    for (auto _ : state) {
        // Restarted each iteration, so the counter reports one pass rather than a sum over all
        // iterations.
        misspelled = 0;
        for (const Text& paragraph : script())
            misspelled += SpellCheckUtilities::misspelledWords(checker, paragraph).size();
        benchmark::DoNotOptimize(misspelled);
    }
    state.counters["paragraphs"] = static_cast<double>(script().size());
    state.counters["misspelled"] = static_cast<double>(misspelled);
}
BENCHMARK(SpellCheckParagraph_WholeScript)->Unit(benchmark::kMillisecond);

void SpellCheckParagraph_One(benchmark::State& state)
{
    SSCESpellChecker& checker = SpellCheckUtilities::getSpellChecker();
    const Text& paragraph = script()[42];
    for (auto _ : state)
        benchmark::DoNotOptimize(SpellCheckUtilities::misspelledWords(checker, paragraph));
}
BENCHMARK(SpellCheckParagraph_One)->Unit(benchmark::kMicrosecond);

void SpellCheckUtilities_FirstChecker(benchmark::State& state)
{
    for (auto _ : state) {
        // Inside the timed loop, so the reset's own cost is included.
        SpellCheckUtilities::reset();
        benchmark::DoNotOptimize(&SpellCheckUtilities::getSpellChecker());
    }
}
BENCHMARK(SpellCheckUtilities_FirstChecker)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform when constructed; a value already set is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
