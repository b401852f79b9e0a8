// The picture operations of the render paths, at the sizes they are used at:
// 128 x 128 text tiles copied out as packed RGB, a full-HD frame mirrored in
// place, and the strip area of a frame copied between pictures.

#include "platform/draw/PictureOps.h"

#include <benchmark/benchmark.h>
#include <vector>

static void BM_CopyRGBTile(benchmark::State& state)
{
    Picture tile(128, 128);
    tile.fill(Color::fromRGB(200, 100, 50));
    std::vector<std::uint8_t> block(128 * 128 * 3);
    for (auto _ : state) {
        PictureOps::CopyRGBtoMemoryblock(tile, block.data(), block.size());
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(block.size()));
}
BENCHMARK(BM_CopyRGBTile);

static void BM_MirrorFrame(benchmark::State& state)
{
    Picture frame(1920, 1080);
    frame.fill(Color::fromRGB(10, 20, 30));
    for (auto _ : state)
        PictureOps::MirrorPicture(frame);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MirrorFrame)->Unit(benchmark::kMillisecond);

static void BM_CopyStripArea(benchmark::State& state)
{
    Picture frame(1920, 1080);
    Picture strip(1920, 64);
    for (auto _ : state)
        PictureOps::CopyPixelFast(strip, frame, 1920, 64);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopyStripArea);

BENCHMARK_MAIN();
