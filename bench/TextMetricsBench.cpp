// Measuring text through Graphics: the hot path of line composition.

#include "platform/Graphics.h"
#include "platform/Picture.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

static void BM_StringWidthSameFont(benchmark::State& state)
{
    Picture scratch(1, 1);
    Graphics& g = scratch.graphics();
    g.setTextFont(QStringLiteral("Liberation Sans"));
    g.setTextSize(24);
    const Text line = U"The quick brown fox jumps over the lazy dog while the prompter scrolls on.";
    for (auto _ : state)
        benchmark::DoNotOptimize(g.stringWidth(line));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_StringWidthSameFont);

static void BM_StringWidthAlternatingFonts(benchmark::State& state)
{
    Picture scratch(1, 1);
    Graphics& g = scratch.graphics();
    g.setTextFont(QStringLiteral("Liberation Sans"));
    const Text word = U"prompter";
    bool big = false;
    for (auto _ : state) {
        g.setTextSize(big ? 36 : 12);
        big = !big;
        benchmark::DoNotOptimize(g.stringWidth(word));
    }
}
BENCHMARK(BM_StringWidthAlternatingFonts);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
