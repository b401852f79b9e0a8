// The engine's composition and pagination beside Qt's QTextDocument laying
// out the same text (Liberation Sans, 1800 pixels wide, pages 2400 high):
// one-run paragraphs of 1,000 / 4,000 / 16,000 words, a keystroke in the
// middle of each, a script of about 95,000 words and a text the size of a
// Bible (about 790,000 words in 31,000 paragraphs) from scratch and after a
// size change of the whole text, the first layout of a script whose words
// were never measured before, and a formatted script of about 95,000 words
// (fonts, sizes, bold, italic and colours changing every few words and
// paragraphs) from scratch, in four families and in eight (several hundred
// faces). Every "Engine" bench has a "Qt" twin; the
// ratio engine / Qt of their times is printed after the table.
//
// Peak memory is measured by bench_composition_memory, one process per run.

#include "CompositionTexts.h"
#include "ScriptTexts.h"
#include "platform/text/TextMetrics.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kEditorSize = 12;
constexpr int kPrompterSize = 64;

const std::vector<std::string>& oneParagraph(int words)
{
    static std::map<int, std::vector<std::string>> made;
    auto& p = made[words];
    if (p.empty())
        p.push_back(proseWords(words, 7));
    return p;
}

const std::vector<std::string>& script() { static auto p = proseParagraphs(95000, 10, 120, 11); return p; }
const std::vector<std::string>& bible() { static auto p = proseParagraphs(790000, 8, 44, 13); return p; }

const std::vector<MixedParagraph>& mixedScript()
{
    static auto p = mixedParagraphs(95000, 10, 120, 17);
    return p;
}

const std::vector<MixedParagraph>& eightFamilyScript()
{
    static auto p = mixedParagraphs(95000, 10, 120, 17, eightFamilies());
    return p;
}

const std::vector<std::string>& textOf(int which)
{
    return which == 0 ? script() : bible();
}

// --- one-run paragraphs -------------------------------------------------------------

void BM_OneRun_Engine(benchmark::State& state)
{
    EngineText text(oneParagraph(static_cast<int>(state.range(0))), kEditorSize);
    for (auto _ : state)
        text.composeAll();
    state.counters["lines"] = text.document->getParagraph(0)->getLineCount();
}
void BM_OneRun_Qt(benchmark::State& state)
{
    QtText text(oneParagraph(static_cast<int>(state.range(0))), kEditorSize);
    for (auto _ : state)
        text.relayOut();
    state.counters["lines"] = text.document.firstBlock().layout()->lineCount();
}
BENCHMARK(BM_OneRun_Engine)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneRun_Qt)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_KeystrokeInOneRun_Engine(benchmark::State& state)
{
    EngineText text(oneParagraph(static_cast<int>(state.range(0))), kEditorSize);
    const int32_t offset = text.document->getParagraph(0)->getLength() / 2;
    for (auto _ : state) {
        text.type(0, offset);
        state.PauseTiming();
        text.untype(0, offset);
        state.ResumeTiming();
    }
}
void BM_KeystrokeInOneRun_Qt(benchmark::State& state)
{
    QtText text(oneParagraph(static_cast<int>(state.range(0))), kEditorSize);
    const int offset = text.document.characterCount() / 2;
    QTextCursor cursor(&text.document);
    for (auto _ : state) {
        cursor.setPosition(offset);
        cursor.insertText(QStringLiteral("x"));
        text.layOut();
        state.PauseTiming();
        cursor.deletePreviousChar();
        text.layOut();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeystrokeInOneRun_Engine)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeInOneRun_Qt)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// --- whole texts: 0 the script, 1 the Bible-sized text -------------------------------

void BM_FromScratch_Engine(benchmark::State& state)
{
    EngineText text(textOf(static_cast<int>(state.range(0))), kPrompterSize);
    for (auto _ : state)
        text.composeAll();
    state.counters["pages"] = text.document->getNumberOfPages();
}
void BM_FromScratch_Qt(benchmark::State& state)
{
    QtText text(textOf(static_cast<int>(state.range(0))), kPrompterSize);
    int pages = 0;
    for (auto _ : state)
        pages = (text.relayOut(), text.layOut());
    state.counters["pages"] = pages;
}
BENCHMARK(BM_FromScratch_Engine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FromScratch_Qt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The formatted script laid out again from scratch, as the plain texts are
// (its first layout in a process of its own is timed by
// bench_composition_memory).
void BM_MixedFromScratch_Engine(benchmark::State& state)
{
    EngineText text(mixedScript());
    for (auto _ : state)
        text.composeAll();
    state.counters["pages"] = text.document->getNumberOfPages();
    state.counters["words"] = mixedWordCount(mixedScript());
}
void BM_MixedFromScratch_Qt(benchmark::State& state)
{
    QtText text(mixedScript());
    int pages = 0;
    for (auto _ : state)
        pages = (text.relayOut(), text.layOut());
    state.counters["pages"] = pages;
    state.counters["words"] = mixedWordCount(mixedScript());
}
BENCHMARK(BM_MixedFromScratch_Engine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MixedFromScratch_Qt)->Unit(benchmark::kMillisecond)->Iterations(3);

// The formatted script with its paragraphs in eight families in turn (the
// URW base 35 and Noto fonts besides Liberation Sans) at many sizes: several
// hundred faces, each set up once and kept.
void BM_EightFamiliesFromScratch_Engine(benchmark::State& state)
{
    EngineText text(eightFamilyScript());
    for (auto _ : state)
        text.composeAll();
    state.counters["pages"] = text.document->getNumberOfPages();
    if (const auto* qt = dynamic_cast<const QtTextMetrics*>(&TextMetrics::active()))
        state.counters["faces"] = static_cast<double>(qt->keptFaces());
}
void BM_EightFamiliesFromScratch_Qt(benchmark::State& state)
{
    QtText text(eightFamilyScript());
    int pages = 0;
    for (auto _ : state)
        pages = (text.relayOut(), text.layOut());
    state.counters["pages"] = pages;
}
BENCHMARK(BM_EightFamiliesFromScratch_Engine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EightFamiliesFromScratch_Qt)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first layout of a script of about 95,000 words drawn from a vocabulary
// of 20,000, other words every time: neither engine has laid out, nor the
// fonts measured, any of it before.
constexpr int kFreshWords = 95000;
constexpr int kFreshVocabulary = 20000;

// Times the first layout of a new text per iteration (making and dropping
// the text is not timed); answers the last page count.
template <typename Make, typename LayOut>
int firstLayouts(benchmark::State& state, Make make, LayOut layOut)
{
    unsigned seed = 100;
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto text = make(freshParagraphs(kFreshWords, kFreshVocabulary, 10, 120, ++seed));
        state.ResumeTiming();
        pages = layOut(*text);
        state.PauseTiming();
        text.reset();
        state.ResumeTiming();
    }
    return pages;
}

void BM_FreshWords_Engine(benchmark::State& state)
{
    state.counters["pages"] = firstLayouts(
        state, [](const auto& paragraphs) { return std::make_unique<EngineText>(paragraphs, kPrompterSize, false); },
        [](EngineText& text) {
            text.composeAll();
            return static_cast<int>(text.document->getNumberOfPages());
        });
}
void BM_FreshWords_Qt(benchmark::State& state)
{
    state.counters["pages"] = firstLayouts(
        state, [](const auto& paragraphs) { return std::make_unique<QtText>(paragraphs, kPrompterSize, false); },
        [](QtText& text) { return text.layOut(); });
}
BENCHMARK(BM_FreshWords_Engine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FreshWords_Qt)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SizeChange_Engine(benchmark::State& state)
{
    EngineText text(textOf(static_cast<int>(state.range(0))), kPrompterSize);
    int size = kPrompterSize;
    for (auto _ : state) {
        size = size == kPrompterSize ? 72 : kPrompterSize;
        text.setSize(size);
    }
    state.counters["pages"] = text.document->getNumberOfPages();
}
void BM_SizeChange_Qt(benchmark::State& state)
{
    QtText text(textOf(static_cast<int>(state.range(0))), kPrompterSize);
    int size = kPrompterSize;
    int pages = 0;
    for (auto _ : state) {
        size = size == kPrompterSize ? 72 : kPrompterSize;
        text.setSize(size);
        pages = text.layOut();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_SizeChange_Engine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SizeChange_Qt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// --- other scripts ------------------------------------------------------------------

// One paragraph of 8,574 Latin words with 22,878 Han characters between them
// (Liberation Sans, the Han from the fallback font) at the prompter's size,
// and five paragraphs of 4,000 real words each in Greek, Russian, Hebrew,
// Arabic and Hindi (ScriptTexts.h): composed and paginated again per iteration (the
// text was laid out once before, as after loading).
const std::vector<std::string>& latinWithHanText()
{
    static const std::vector<std::string> p{latinWithHan(8574, 22878, 23)};
    return p;
}

const std::vector<std::string>& fiveScriptsText()
{
    static const std::vector<std::string> p = fiveScriptParagraphs(4000, 0);
    return p;
}

const std::vector<std::string>& scriptsText(int which) { return which == 0 ? latinWithHanText() : fiveScriptsText(); }

void BM_OtherScripts_Engine(benchmark::State& state)
{
    EngineText text(scriptsText(static_cast<int>(state.range(0))), kPrompterSize);
    for (auto _ : state)
        text.composeAll();
    int32_t lines = 0;
    for (int32_t i = 0; i < text.document->getParagraphCount(); ++i)
        lines += text.document->getParagraph(i)->getLineCount();
    state.counters["lines"] = lines;
}
void BM_OtherScripts_Qt(benchmark::State& state)
{
    QtText text(scriptsText(static_cast<int>(state.range(0))), kPrompterSize);
    for (auto _ : state)
        text.relayOut();
    int lines = 0;
    for (QTextBlock b = text.document.firstBlock(); b.isValid(); b = b.next())
        lines += b.layout()->lineCount();
    state.counters["lines"] = lines;
}
// Argument 0: Latin with Han; 1: the five scripts.
BENCHMARK(BM_OtherScripts_Engine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OtherScripts_Qt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first layout of such text: other characters every time (making and
// dropping the text is not timed), so that nothing of it was measured before.
std::vector<std::string> freshScriptsText(int which, unsigned seed)
{
    if (which == 0)
        return {latinWithHan(8574, 22878, seed)};
    // Other words of the texts each time (their 20,000 words in windows of 4,000).
    return fiveScriptParagraphs(4000, static_cast<int>(seed % 5) * 4000);
}

void BM_OtherScriptsFirst_Engine(benchmark::State& state)
{
    unsigned seed = 200;
    for (auto _ : state) {
        state.PauseTiming();
        auto text = std::make_unique<EngineText>(freshScriptsText(static_cast<int>(state.range(0)), ++seed),
                                                 kPrompterSize, false);
        state.ResumeTiming();
        text->composeAll();
        state.PauseTiming();
        text.reset();
        state.ResumeTiming();
    }
}
void BM_OtherScriptsFirst_Qt(benchmark::State& state)
{
    unsigned seed = 200;
    for (auto _ : state) {
        state.PauseTiming();
        auto text = std::make_unique<QtText>(freshScriptsText(static_cast<int>(state.range(0)), ++seed),
                                             kPrompterSize, false);
        state.ResumeTiming();
        text->layOut();
        state.PauseTiming();
        text.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OtherScriptsFirst_Engine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OtherScriptsFirst_Qt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps each run's time per iteration, to print engine / Qt after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.iterations > 0 && run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const
    {
        std::printf("\nengine / Qt (below 1: the engine is faster)\n");
        for (const auto& [name, t] : times) {
            const auto at = name.find("_Engine");
            if (at == std::string::npos)
                continue;
            std::string twin = name;
            twin.replace(at, 7, "_Qt");
            const auto qt = times.find(twin);
            if (qt != times.end() && qt->second > 0)
                std::printf("  %-40s %9.3f ms  Qt %9.3f ms  ratio %.2f\n", name.c_str(), t * 1e3, qt->second * 1e3,
                            t / qt->second);
        }
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
