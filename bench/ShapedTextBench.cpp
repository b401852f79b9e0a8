// Shaping paragraphs of real words of each script once and breaking them
// into lines of 1,800 pixels from what was kept (ShapedText), beside a
// plain Qt program doing the same work: a QTextLayout of each paragraph,
// laid out in lines of that width. Each script in its Noto face, at 16 and
// 64 pixels; the paragraphs are the first of the script's bench text (about
// 2,000 words). The counters give the memory ShapedText keeps per
// character, and KeptMemory the heap each keeps when every paragraph's
// ShapedText or laid-out QTextLayout is held at once (the layout with and
// without its glyphs kept).
//   bench_shaped_text [--benchmark_filter=...]

#include "ScriptTexts.h"

#include "platform/text/ShapedText.h"

#include <QApplication>
#include <QString>
#include <QTextLayout>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kLineWidth = 1800;
constexpr size_t kWords = 2000;

struct Paragraphs {
    std::vector<QString> qt;
    std::vector<std::u32string> ours;
    size_t characters = 0;
};

const Paragraphs& paragraphsOf(const ScriptText& script)
{
    static std::vector<std::pair<const ScriptText*, Paragraphs>> made;
    for (const auto& [s, p] : made)
        if (s == &script)
            return p;
    Paragraphs p;
    size_t words = 0;
    for (const std::string& paragraph : scriptTextParagraphs(script)) {
        const QString text = QString::fromStdString(paragraph);
        p.qt.push_back(text);
        p.ours.push_back(text.toStdU32String());
        p.characters += p.ours.back().size();
        words += static_cast<size_t>(text.count(u' ')) + 1;
        if (words >= kWords)
            break;
    }
    made.emplace_back(&script, std::move(p));
    return made.back().second;
}

FontSpec fontOf(const ScriptText& script, double size)
{
    FontSpec font;
    font.family = QString::fromLatin1(script.family);
    font.size = size;
    return font;
}

// The lines of a shaped paragraph: each ends at the last space (or, in a
// script written without spaces, the last safe cluster place) that leaves
// it no wider than the line, found from the kept advances; each line's
// width is then asked for, as a layout shows it.
double breakIntoLines(const ShapedText& shaped, bool withoutSpaces)
{
    const std::u32string_view text = shaped.characters();
    const int32_t n = shaped.size();
    double widths = 0;
    int32_t start = 0;
    while (start < n) {
        int32_t end = start;
        int32_t cut = start;
        const double from = shaped.prefix(start);
        for (int32_t k = start + 1; k <= n; ++k) {
            const bool place =
                k == n || (withoutSpaces ? shaped.isSafeToBreak(k) : text[static_cast<size_t>(k)] == U' ');
            if (!place)
                continue;
            if (shaped.prefix(k) - from > kLineWidth && cut > start)
                break;
            cut = k;
        }
        end = cut > start ? cut : n;
        widths += shaped.width(start, end);
        start = end;
        while (start < n && text[static_cast<size_t>(start)] == U' ')
            ++start;
    }
    return widths;
}

void shapedText(benchmark::State& state, const ScriptText* script, double size)
{
    const Paragraphs& p = paragraphsOf(*script);
    const FontSpec font = fontOf(*script, size);
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const std::u32string& paragraph : p.ours) {
            const auto shaped = ShapedText::shape(font, paragraph, ShapedText::Context{});
            benchmark::DoNotOptimize(breakIntoLines(*shaped, script->withoutSpaces));
            bytes += shaped->bytes();
        }
    }
    state.counters["bytes/char"] = static_cast<double>(bytes) / static_cast<double>(p.characters);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * p.characters));
}

void qtLayout(benchmark::State& state, const ScriptText* script, double size)
{
    const Paragraphs& p = paragraphsOf(*script);
    const QFont font = fontOf(*script, size).toQFont();
    for (auto _ : state) {
        for (const QString& paragraph : p.qt) {
            QTextLayout layout(paragraph, font);
            layout.beginLayout();
            double y = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(kLineWidth);
                line.setPosition(QPointF(0, y));
                y += line.height();
            }
            layout.endLayout();
            benchmark::DoNotOptimize(y);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * p.characters));
}

// The heap each keeps for the paragraphs, per character: every paragraph's
// ShapedText, or every paragraph's QTextLayout laid out, held at once
// (what a layout keeps to draw and place carets from).
size_t heapInUse() { return mallinfo2().uordblks; }

void keptMemory(benchmark::State& state, const ScriptText* script, double size)
{
    const Paragraphs& p = paragraphsOf(*script);
    const FontSpec font = fontOf(*script, size);
    const QFont qfont = font.toQFont();
    // Faces and fallbacks are set up before the count.
    for (const std::u32string& paragraph : p.ours)
        (void)ShapedText::shape(font, paragraph, ShapedText::Context{});
    double ours = 0;
    double qt = 0;
    double qtCached = 0;
    for (auto _ : state) {
        {
            const size_t before = heapInUse();
            std::vector<std::shared_ptr<const ShapedText>> kept;
            for (const std::u32string& paragraph : p.ours)
                kept.push_back(ShapedText::shape(font, paragraph, ShapedText::Context{}));
            ours = static_cast<double>(heapInUse() - before);
        }
        // A layout keeps its glyphs only where asked to (as a document's
        // layout does); else it shapes again whenever it is drawn.
        for (const bool cached : {false, true}) {
            const size_t before = heapInUse();
            std::vector<std::unique_ptr<QTextLayout>> kept;
            for (const QString& paragraph : p.qt) {
                auto layout = std::make_unique<QTextLayout>(paragraph, qfont);
                layout->setCacheEnabled(cached);
                layout->beginLayout();
                for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine())
                    line.setLineWidth(kLineWidth);
                layout->endLayout();
                kept.push_back(std::move(layout));
            }
            (cached ? qtCached : qt) = static_cast<double>(heapInUse() - before);
        }
    }
    const auto characters = static_cast<double>(p.characters);
    state.counters["ours bytes/char"] = ours / characters;
    state.counters["Qt bytes/char"] = qt / characters;
    state.counters["Qt kept glyphs bytes/char"] = qtCached / characters;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const ScriptText& script : scriptTexts()) {
        for (const double size : {16.0, 64.0}) {
            const std::string suffix = std::string(script.name) + "/" + std::to_string(static_cast<int>(size));
            benchmark::RegisterBenchmark(("ShapedText/" + suffix).c_str(), shapedText, &script, size)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("QtLayout/" + suffix).c_str(), qtLayout, &script, size)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("KeptMemory/" + suffix).c_str(), keptMemory, &script, size)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
