// Measuring text through Graphics: the hot path of line composition; and
// setting up a face and measuring a paragraph of words new to it in fonts
// made hostile (tests/platform/MadeFonts.h) beside the fonts they were made
// from and beside Qt's own layout of the paragraph.

#include "MadeFonts.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "platform/text/ShapedText.h"
#include "platform/text/TextMetrics.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QTextLayout>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <map>
#include <string>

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

namespace {

// 0: the substitutions repeating offsets, 1: the overlapping kerning
// classes; 2 and 3: Liberation Sans and DejaVu Sans they were made from.
QString familyOf(int which)
{
    static std::map<int, QString> families;
    auto& family = families[which];
    if (family.isEmpty()) {
        if (which >= 2) {
            family = which == 2 ? QStringLiteral("Liberation Sans") : QStringLiteral("DejaVu Sans");
        } else {
            const QByteArray file = which == 0 ? MadeFonts::repeatingSubstitutions(QStringLiteral("Repeating Offsets"))
                                               : MadeFonts::overlappingKerningClasses(QStringLiteral("Overlapping Classes"));
            family = QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFontFromData(file)).value(0);
        }
    }
    return family;
}

// A paragraph of 3,943 made-up words, most of them different.
const std::u32string& newWords()
{
    static const std::u32string text = [] {
        std::u32string words;
        uint32_t seed = 3943;
        for (int w = 0; w < 3943; ++w) {
            seed = seed * 1103515245u + 12345u;
            if (w > 0)
                words += U' ';
            for (uint32_t k = 0, n = 2 + (seed >> 8) % 9; k < n; ++k) {
                seed = seed * 1103515245u + 12345u;
                words += static_cast<char32_t>(U'a' + (seed >> 16) % 26);
            }
        }
        return words;
    }();
    return text;
}

// The paragraph shaped whole in one face; "kept_MB" is the memory in use
// after one such run while the shaped paragraph is still there.
void BM_NewFaceParagraph(benchmark::State& state)
{
    const FontSpec font{familyOf(static_cast<int>(state.range(0))), 16, false, false};
    {
        const size_t before = mallinfo2().uordblks;
        const auto shaped = ShapedText::shape(font, newWords());
        benchmark::DoNotOptimize(shaped->size());
        state.counters["kept_MB"] = static_cast<double>(mallinfo2().uordblks - before) / (1 << 20);
    }
    for (auto _ : state) {
        const auto shaped = ShapedText::shape(font, newWords());
        benchmark::DoNotOptimize(shaped->prefix(shaped->size()));
    }
}
BENCHMARK(BM_NewFaceParagraph)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Qt's own layout of the same paragraph in one line.
void BM_NewFaceParagraphQtLayout(benchmark::State& state)
{
    QFont font(familyOf(static_cast<int>(state.range(0))));
    font.setPixelSize(16);
    const QString text = QString::fromUcs4(newWords().data(), static_cast<qsizetype>(newWords().size()));
    for (auto _ : state) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e9);
        layout.endLayout();
        benchmark::DoNotOptimize(line.naturalTextWidth());
    }
}
BENCHMARK(BM_NewFaceParagraphQtLayout)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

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
