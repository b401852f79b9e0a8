// A real prompter window of each windowed kind (direct drawing and OpenGL),
// its drawing area 1280 x 720, scrolling a long script for 10 s on the X
// server (run under xvfb-run or on a desktop). Reports the frames shown,
// the interval between ticks (median, 95th percentile, largest), the CPU
// time per frame, and the largest gap between the scroll position the
// frames showed and speed x elapsed time.
//
// Run by hand: xvfb-run -a -s "-screen 0 1920x1080x24" bench/bench_prompter_window

#include "ProcessFigures.h"
#include "PrompterScript.h"
#include "app/application/VelorinApplication.h"
#include "app/scripts/clsScript.h"
#include "app/settings/ZRB_Preferences.h"
#include "platform/system/Clock.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/direct/clsPrompterCanvas.h"
#include "prompter/gl/clsPrompterSurface.h"
#include "prompter/windows/winPrompter.h"
#include "prompter/windows/winPrompterDirect.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/document/FTDocument.h"
#include "textengine/view/FormattedText.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {


template <class W>
QWidget* drawingArea(W* w);
template <>
QWidget* drawingArea(winPrompterDirect* w) { return w->cvPrompter(); }
template <>
QWidget* drawingArea(winPrompter* w) { return w->OpenGLSurface1(); }

template <class W>
void scrollWindow(benchmark::State& state)
{
    FTUtilities::initialize();
    FormattedText editorView;
    const std::shared_ptr<FTDocument> doc = scriptDocument(editorView);
    auto script = std::make_shared<clsScript>();
    script->setTitle(QStringLiteral("Bench"));

    for (auto _ : state) {
        auto* w = new W;
        ccScriptPrompter* c = w->ccPrompter();
        clsPrompter& engine = c->oPrompter();
        // Each tick reads the clock once (twice on the first): the readings
        // are the ticks' times, and the position read beside them is where
        // the previous tick put the text.
        std::vector<double> ticks;
        std::vector<double> positions;
        c->clock = [&] {
            const double now = Clock::microseconds();
            ticks.push_back(now);
            positions.push_back(engine.Position());
            return now;
        };
        script->setPrompter(w);
        w->DisplayScript(script, doc);
        w->Show();
        QWidget* area = drawingArea(w);
        w->resize(w->width() + 1280 - area->width(), w->height() + 720 - area->height());
        QEventLoop settle;
        QTimer::singleShot(500, &settle, &QEventLoop::quit);
        settle.exec();
        w->PositionControls();
        engine.PromptToggle();
        ticks.clear();
        positions.clear();
        const double cpu0 = cpuSeconds();
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = cpuSeconds() - cpu0;
        const double speedPerUs = engine.Speed * engine.MaxSpeedPPS() / 1e6;
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        std::vector<double> intervals;
        for (size_t i = 1; i < ticks.size(); ++i)
            intervals.push_back((ticks[i] - ticks[i - 1]) / 1000.0);
        // Reading k shows the text where tick k - 1 left it, at its time.
        double gap = 0;
        for (size_t k = 2; k < ticks.size(); ++k) {
            const double expected = positions[1] + speedPerUs * (ticks[k - 1] - ticks[0]);
            gap = std::max(gap, std::abs(positions[k] - expected));
        }
        std::sort(intervals.begin(), intervals.end());
        auto at = [&](double q) {
            return intervals.empty() ? 0.0 : intervals[std::min(intervals.size() - 1, size_t(q * intervals.size()))];
        };
        state.counters["frames"] = static_cast<double>(intervals.size());
        state.counters["interval_median_ms"] = at(0.5);
        state.counters["interval_p95_ms"] = at(0.95);
        state.counters["interval_max_ms"] = intervals.empty() ? 0.0 : intervals.back();
        state.counters["cpu_per_frame_ms"] = intervals.empty() ? 0.0 : cpu * 1000 / intervals.size();
        state.counters["position_gap_px"] = gap;
    }
    script->setPrompter(nullptr);
}

void BM_DirectWindowScroll10s(benchmark::State& state) { scrollWindow<winPrompterDirect>(state); }
void BM_OpenGLWindowScroll10s(benchmark::State& state) { scrollWindow<winPrompter>(state); }

} // namespace

BENCHMARK(BM_DirectWindowScroll10s)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_OpenGLWindowScroll10s)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (home.isValid()) {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    }
    VelorinApplication::setDefaultSurfaceFormat();
    QApplication app(argc, argv);
    ZRB_Preferences::Reset();
    ZRB_Preferences::setBooleanValue("FullScreenMode", false);
    ZRB_Preferences::setBooleanValue("HorizontalMirror", false);
    ZRB_Preferences::setDoubleValue("LastSpeed", 0.5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
