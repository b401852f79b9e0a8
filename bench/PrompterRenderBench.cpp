// CPU time of one scrolling prompter frame on both render paths, 100 px
// white text on black, 1920 x 1080 and 3840 x 2160, for a 10-page and a
// 500-page script (40 and 2000 paragraphs of 60 words).
//
// Direct path: "steady" scrolls one pixel a frame (a band drawn every 128
// frames, counted in bands_per_frame); "composite" moves within the bands
// the ring holds, the cost of a frame that draws no text. BM_DirectBand is
// one band drawn alone.
// OpenGL path (run under X: xvfb-run -a -s "-screen 0 3840x2160x24"):
// "render" is the engine's description of the frame drawn through OpenGL
// alone, "finish" adds glFinish, Mesa's rasterising.

#include "BenchDocument.h"

#include "app/application/VelorinApplication.h"
#include "platform/draw/Picture.h"
#include "prompter/gl/PrompterGL.h"
#include "prompter/gl/PrompterGLFrame.h"
#include "prompter/gl/clsDisplayContext.h"
#include "prompter/engine/clsPrompter.h"
#include "prompter/direct/clsPrompterDirectRenderer.h"
#include "prompter/engine/clsPrompterDoc.h"
#include "prompter/gl/clsPrompterSurface.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>
#include <QTest>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// Times the drawing of a moving script, with text layout kept out of the timed loops. A script is
// laid out once per width and page count and then reused, so benchmarks with the same pair share
// one engine, its scroll position and its band counter. The frame benchmarks therefore set their
// own starting position, draw one untimed frame first and report bands as a difference of two
// readings. Drawing goes either to a Picture or to a shown OpenGL surface, for which main must
// have created the QApplication.
struct Script {
    Script(int32_t width, int32_t height, int32_t paragraphs)
    {
        view.Mode = 1;
        view.setDefaultFont(U"Liberation Sans");
        view.setDefaultFontSize(100);
        doc = std::make_shared<clsPrompterDoc>(&view);
        view.setDoc(doc);
        // The page is as wide as the display at 72 pixels to the unit (1920 / 72 is about 26.67),
        // so the lines wrap for the width being timed.
        doc->setPageSize(width / 72.0, 11);
        doc->setMargins(0.5, 0.5, 0, 0);
        for (int32_t i = 0; i < paragraphs; ++i) {
            Text words;
            for (unsigned k = 0; k < 60; ++k) {
                if (k)
                    words += U' ';
                // The word number starts 7 further on with each paragraph: paragraph 1 begins with
                // the number paragraph 0 had at k = 7. Neighbouring paragraphs thus differ, while
                // the numbers are the same in every run.
                words += benchWordText(static_cast<unsigned>(i) * 7 + k);
            }
            auto p = std::make_shared<FTParagraph>(&view, i);
            auto run = std::make_shared<FTStyleRun>(&view, words, true, -1);
            run->updateWithStyle(doc->getDefaultParagraphStyle().get());
            // Size and colour follow the style, so that applying it cannot replace them.
            run->setFontSize(100);
            run->changeColor(Color(0xFFFFFF));
            p->addObjectFast(run);
            p->updatePositions(true);
            doc->addParagraph(p);
        }
        doc->markAllParagraphsDirty();
        doc->compose();
        prompter.SetDocument(doc);
        prompter.Width = width;
        prompter.Height = height;
        prompter.Margin = 40;
        prompter.setCuePosition(height / 2);
        prompter.PointerType = clsPrompter::PointerArrow;
        prompter.AdvancePrompter(0);
    }

    // Declared first and so destroyed last: the document and its paragraphs were given this view's
    // address. For the same reason a Script must stay where it was built, which the unique_ptr in
    // script() ensures.
    FormattedText view;
    std::shared_ptr<clsPrompterDoc> doc;
    clsPrompter prompter;
};

Script& script(int32_t width, int32_t pages)
{
    static std::map<std::pair<int32_t, int32_t>, std::unique_ptr<Script>> scripts;
    auto& s = scripts[{width, pages}];
    // Only 10 selects the short script; any other page count gives 2000 paragraphs. The height
    // follows at 16:9, 1920 giving 1080 and 3840 giving 2160.
    if (!s)
        s = std::make_unique<Script>(width, width * 9 / 16, pages == 10 ? 40 : 2000);
    return *s;
}

// Arguments: width, pages, steady (1) or composite (0).
void BM_DirectFrame(benchmark::State& state)
{
    Script& s = script(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    const bool steady = state.range(2) != 0;
    clsPrompterDirectRenderer renderer(s.prompter);
    Picture out(s.prompter.Width, s.prompter.Height);
    double y = 2000;
    s.prompter.setPosition(y);
    renderer.Render(out.graphics(), nullptr);
    const int64_t bands = s.prompter.BandsDrawn();
    int64_t frames = 0;
    for (auto _ : state) {
        // Composite positions run from 2000 to 2099 and start over; steady ones go on from 2001
        // without turning back.
        y = steady ? y + 1 : 2000 + (frames % 100);
        s.prompter.setPosition(y);
        renderer.Render(out.graphics(), nullptr);
        ++frames;
    }
    out.graphics().flush();
    // With one band per 128 steady frames this comes to about 0.0078. The max keeps the division
    // valid when no frame ran.
    state.counters["bands_per_frame"] = double(s.prompter.BandsDrawn() - bands) / double(std::max<int64_t>(frames, 1));
}
BENCHMARK(BM_DirectFrame)
    ->ArgNames({"width", "pages", "steady"})
    ->ArgsProduct({{1920, 3840}, {10, 500}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

void BM_DirectBand(benchmark::State& state)
{
    Script& s = script(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    Picture band(s.prompter.Width, 128);
    for (auto _ : state) {
        // Clears the previous pass's text, so that each pass draws on plain black. The flush below
        // is inside the loop, so its cost counts too.
        band.fill(Color(0x000000));
        s.prompter.DrawText(band.graphics(), 2048, 60, 128);
        band.graphics().flush();
    }
}
BENCHMARK(BM_DirectBand)->ArgNames({"width", "pages"})->ArgsProduct({{1920, 3840}, {10, 500}})->Unit(benchmark::kMillisecond);

// Arguments: width, pages, glFinish (1) or not (0).
void BM_OpenGLFrame(benchmark::State& state)
{
    Script& s = script(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    clsPrompterSurface surface;
    surface.resize(s.prompter.Width, s.prompter.Height);
    surface.show();
    // The GL calls below need a context, so without one the benchmark reports an error and returns
    // before its loop.
    if (!QTest::qWaitForWindowExposed(&surface) || !surface.context()) {
        state.SkipWithError("no OpenGL surface (run under X)");
        return;
    }
    surface.makeCurrent();
    QOpenGLFunctions_2_1* f = PrompterGL::functions();
    clsDisplayContext context(&surface);
    surface.SetupViewport();
    double y = 2000;
    s.prompter.setPosition(y);
    const auto render = [&] {
        PrompterGLFrame::Draw(s.prompter.DescribeFrame(false, 1.0), context, PrompterFrame::Output::Operator);
    };
    render();
    const int64_t bands = s.prompter.BandsDrawn();
    int64_t frames = 0;
    const bool finish = state.range(2) != 0;
    for (auto _ : state) {
        // The half pixel keeps the timed frames between whole positions: the first is at 2001.5.
        s.prompter.setPosition(++y + 0.5);
        render();
        if (finish && f)
            f->glFinish();
        ++frames;
    }
    state.counters["bands_per_frame"] = double(s.prompter.BandsDrawn() - bands) / double(std::max<int64_t>(frames, 1));
    // Destroyed while the surface's context is still current, as freeing GL objects requires.
    context.Destroy();
    surface.doneCurrent();
}
BENCHMARK(BM_OpenGLFrame)
    ->ArgNames({"width", "pages", "finish"})
    ->ArgsProduct({{1920, 3840}, {10, 500}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt wants the default format set before the application object exists, so that contexts
    // created later take it up.
    VelorinApplication::setDefaultSurfaceFormat();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
