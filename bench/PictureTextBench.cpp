// A big picture in the script file: its pixel text (column by column, three
// bytes a pixel, in Base64) made from the picture, beside the PNG text that
// earlier builds wrote; reading each back; and the whole save of a script
// holding one such picture, its text not yet made (as right after an edit).

#include "platform/system/Base64.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTPicture.h"
#include "textengine/view/FormattedText.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// A photograph-like picture: smooth shades with fine grain.
Picture photo(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    unsigned seed = 12345;
    for (int y = 0; y < side; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int grain = int(seed >> 28);
            line[x] = qRgb((x * 255 / side + grain) & 255, (y * 255 / side + grain) & 255, ((x + y) / 16 + grain) & 255);
        }
    }
    return Picture(std::move(image));
}

void BM_PixelText(benchmark::State& state)
{
    const Picture picture = photo(int(state.range(0)));
    size_t size = 0;
    for (auto _ : state) {
        const std::string text = FTPicture::pixelText(picture);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["MB"] = double(size) / 1e6;
}
BENCHMARK(BM_PixelText)->Arg(3000)->Arg(5792)->Unit(benchmark::kMillisecond);

void BM_PngTextOfEarlierBuilds(benchmark::State& state)
{
    const Picture picture = photo(int(state.range(0)));
    size_t size = 0;
    for (auto _ : state) {
        const std::string text = Base64::encode(picture.toOpaquePNG());
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["MB"] = double(size) / 1e6;
}
BENCHMARK(BM_PngTextOfEarlierBuilds)->Arg(3000)->Arg(5792)->Unit(benchmark::kMillisecond);

std::string scriptOf(const std::string& d, int side)
{
    return "<root><FTDocument bm=\"1\" lm=\"1\" pbc=\"255 255 255\" ph=\"11\" pw=\"8.5\" rm=\"1\" tm=\"1\"/>"
           "<Paragraphs><FTParagraph><FTPicture d=\"" + d + "\" w=\"" + std::to_string(side) + "\" h=\""
           + std::to_string(side) + "\"/></FTParagraph></Paragraphs></root>";
}

// Opening a script whose picture is in either form.
void BM_ReadPicture(benchmark::State& state, bool png)
{
    const int side = int(state.range(0));
    const Picture picture = photo(side);
    const std::string script =
        scriptOf(png ? Base64::encode(picture.toOpaquePNG()) : FTPicture::pixelText(picture), side);
    FormattedText view;
    view.AllowPictures = true;
    auto doc = std::make_shared<FTDocument>(&view);
    view.setDoc(doc);
    for (auto _ : state)
        doc->setXML(script);
}
BENCHMARK_CAPTURE(BM_ReadPicture, pixel_text, false)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadPicture, png_text, true)->Arg(3000)->Unit(benchmark::kMillisecond);

// The save of a script holding one picture whose text is to be made.
void BM_SaveScriptWithPicture(benchmark::State& state)
{
    const int side = int(state.range(0));
    FormattedText view;
    view.AllowPictures = true;
    auto doc = std::make_shared<FTDocument>(&view);
    view.setDoc(doc);
    doc->releaseThreads();
    doc->setXML(scriptOf(FTPicture::pixelText(photo(side)), side));
    size_t size = 0;
    for (auto _ : state) {
        state.PauseTiming();
        doc->setXML(scriptOf("", side));  // a fresh picture: no text made yet
        state.ResumeTiming();
        size = doc->getXML().size();
    }
    state.counters["MB"] = double(size) / 1e6;
}
BENCHMARK(BM_SaveScriptWithPicture)->Arg(3000)->Arg(5792)->Unit(benchmark::kMillisecond);

} // namespace
