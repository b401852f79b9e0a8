// What a prompter window costs while nothing moves: a real window of each
// windowed kind (direct drawing and OpenGL), its drawing area 1280 x 720,
// a long script shown and paused for 5 s, then running for 5 s. Prints the
// process's CPU seconds per second (user + system, getrusage) and the
// frames drawn in each span: a paused prompter is expected near zero.
//
// Run by hand: xvfb-run -a -s "-screen 0 1920x1080x24" bench/bench_prompter_idle

#include "ProcessFigures.h"
#include "PrompterScript.h"
#include "app/application/VelorinApplication.h"
#include "app/scripts/clsScript.h"
#include "app/settings/ZRB_Preferences.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/direct/clsPrompterCanvas.h"
#include "prompter/gl/clsPrompterSurface.h"
#include "prompter/windows/winPrompter.h"
#include "prompter/windows/winPrompterDirect.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/document/FTDocument.h"
#include "textengine/view/FormattedText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {


void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int64_t framesOf(winPrompterDirect* w) { return w->cvPrompter()->FramesRendered(); }
int64_t framesOf(winPrompter* w) { return w->FramesRendered(); }
QWidget* areaOf(winPrompterDirect* w) { return w->cvPrompter(); }
QWidget* areaOf(winPrompter* w) { return w->OpenGLSurface1(); }

struct Span {
    double cpuPerSecond = 0;
    double framesPerSecond = 0;
};

template <class W>
Span measure(W* w, int ms)
{
    const int64_t frames0 = framesOf(w);
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = cpuSeconds();
    runFor(ms);
    const double seconds = wall.nsecsElapsed() / 1e9;
    return {(cpuSeconds() - cpu0) / seconds, double(framesOf(w) - frames0) / seconds};
}

template <class W>
void measureWindow(const char* name, const std::shared_ptr<FTDocument>& doc)
{
    auto script = std::make_shared<clsScript>();
    script->setTitle(QStringLiteral("Bench"));
    auto* w = new W;
    script->setPrompter(w);
    w->DisplayScript(script, doc);
    w->Show();
    QWidget* area = areaOf(w);
    w->resize(w->width() + 1280 - area->width(), w->height() + 720 - area->height());
    runFor(500);
    w->PositionControls();
    runFor(1000); // the first frames after the layout
    clsPrompter& engine = w->ccPrompter()->oPrompter();
    const Span paused = measure(w, 5000);
    engine.PromptToggle();
    const Span running = measure(w, 5000);
    engine.PromptToggle();
    runFor(500);
    const Span pausedAgain = measure(w, 5000);
    std::printf("%-8s paused: %6.3f CPU s/s %7.1f frames/s | running: %6.3f CPU s/s %7.1f frames/s | "
                "paused after running: %6.3f CPU s/s %7.1f frames/s\n",
                name, paused.cpuPerSecond, paused.framesPerSecond, running.cpuPerSecond, running.framesPerSecond,
                pausedAgain.cpuPerSecond, pausedAgain.framesPerSecond);
    std::fflush(stdout);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    script->setPrompter(nullptr);
}

} // namespace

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
    FTUtilities::initialize();
    FormattedText editorView;
    const std::shared_ptr<FTDocument> doc = scriptDocument(editorView);
    std::printf("A paused and a running prompter window, 1280 x 720, 5 s each (CPU of the whole process)\n");
    measureWindow<winPrompterDirect>("direct", doc);
    measureWindow<winPrompter>("OpenGL", doc);
    return 0;
}
