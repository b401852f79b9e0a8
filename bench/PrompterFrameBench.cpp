// The prompter's hot paths on a long script: one frame step at the start,
// the middle and the end of a 500-page script; one band of 100 px text
// 1920 and 3840 px wide at the same places; and how far the scroll position
// strays from speed x elapsed time over 10 s of jittered frames.
//
// The script: 2000 paragraphs of 60 words, about 500 printed pages at 12
// points, laid out for the prompter at 100 px on a display of the band's
// width.

#include "BenchDocument.h"

#include "platform/draw/Picture.h"
#include "prompter/engine/clsPrompter.h"
#include "prompter/engine/clsPrompterDoc.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTParagraph.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>

namespace {

struct PrompterScript {
    explicit PrompterScript(int32_t width)
    {
        view.Mode = 1;
        view.setDefaultFont(U"Liberation Sans");
        view.setDefaultFontSize(100);
        doc = std::make_shared<clsPrompterDoc>(&view);
        view.setDoc(doc);
        doc->setPageSize(width / 72.0, 11);
        doc->setMargins(0.5, 0.5, 0, 0);
        for (int32_t i = 0; i < 2000; ++i) {
            Text words;
            for (unsigned k = 0; k < 60; ++k) {
                if (k)
                    words += U' ';
                words += benchWordText(static_cast<unsigned>(i) * 7 + k);
            }
            auto p = std::make_shared<FTParagraph>(&view, i);
            auto run = std::make_shared<FTStyleRun>(&view, words, true, -1);
            run->updateWithStyle(doc->getDefaultParagraphStyle().get());
            run->setFontSize(100);
            run->changeColor(Color(0xFFFFFF));
            p->addObjectFast(run);
            p->updatePositions(true);
            doc->addParagraph(p);
        }
        doc->markAllParagraphsDirty();
        doc->compose();
        prompter.SetDocument(doc);
        prompter.OverallSpeed = 0.15;
        prompter.Width = width;
        prompter.Height = 1080;
        prompter.setCuePosition(540);
        prompter.AdvancePrompter(0);
    }

    double place(int64_t percent) const { return prompter.TextEnd() * static_cast<double>(percent) / 100.0; }

    FormattedText view;
    std::shared_ptr<clsPrompterDoc> doc;
    clsPrompter prompter;
};

PrompterScript& script(int32_t width)
{
    static std::map<int32_t, std::unique_ptr<PrompterScript>> scripts;
    auto& s = scripts[width];
    if (!s)
        s = std::make_unique<PrompterScript>(width);
    return *s;
}

void BM_FrameStep(benchmark::State& state)
{
    PrompterScript& s = script(1920);
    const double at = std::min(s.place(state.range(0)), s.prompter.TextEnd() - 1000);
    s.prompter.Speed = 0.4;
    s.prompter.Resume();
    for (auto _ : state) {
        s.prompter.setPosition(at);
        s.prompter.AdvancePrompter(1000.0 / 60);
        benchmark::DoNotOptimize(s.prompter.LinePosition());
    }
    s.prompter.Stop();
    state.counters["text_px"] = s.prompter.TextEnd();
}
BENCHMARK(BM_FrameStep)->ArgName("percent")->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_Band(benchmark::State& state)
{
    const auto width = static_cast<int32_t>(state.range(0));
    PrompterScript& s = script(width);
    // The band whose top is the text's first line at 0 %, the end of the text at 100 %.
    const auto top = static_cast<int32_t>(s.doc->TextStartOffset + std::min(s.place(state.range(1)),
                                                                            s.prompter.TextEnd() - 128));
    Picture band(width, 128);
    for (auto _ : state) {
        band.fill(Color(0x000000));
        s.doc->DrawText(band.graphics(), top, 0, 128);
        band.graphics().flush();
    }
}
BENCHMARK(BM_Band)
    ->ArgNames({"width", "percent"})
    ->ArgsProduct({{1920, 3840}, {0, 50, 100}})
    ->Unit(benchmark::kMillisecond);

// 10 s of frames at the rate with ticks that come up to a third of a period
// early or late, and now and then a dropped frame; prints the largest gap
// between the position and speed x the total elapsed time.
void BM_PositionAccuracy(benchmark::State& state)
{
    PrompterScript& s = script(1920);
    const double hz = static_cast<double>(state.range(0));
    double largest = 0;
    for (auto _ : state) {
        std::mt19937 random(42);
        std::uniform_real_distribution<double> jitter(-1.0 / 3, 1.0 / 3);
        const double start = 1000;
        s.prompter.setPosition(start);
        s.prompter.Speed = 0.37;
        s.prompter.Resume();
        double elapsed = 0;
        for (int frame = 0; elapsed < 10000; ++frame) {
            double ms = 1000 / hz * (1 + jitter(random));
            if (frame % 97 == 0)
                ms *= 3; // a dropped frame or two
            s.prompter.AdvancePrompter(ms);
            elapsed += ms;
            const double expected = start + s.prompter.Speed * s.prompter.MaxSpeedPPS() * elapsed / 1000;
            largest = std::max(largest, std::abs(s.prompter.Position() - expected));
        }
        s.prompter.Stop();
    }
    state.counters["largest_gap_px"] = largest;
}
BENCHMARK(BM_PositionAccuracy)->ArgName("hz")->Arg(60)->Arg(144)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
