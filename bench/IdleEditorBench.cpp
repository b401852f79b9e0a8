// The program at rest: the real Velorin (its own main and start-up, linked
// in unchanged) opens a generated script of 37,000 words from its command
// line; once it has settled, the CPU time of the whole process (getrusage,
// every thread) is measured over 10 s in which nobody touches anything:
//
//   - the editor with the Home tab in front;
//   - the Setup tab in front (the mini prompter previews the script);
//   - the Home tab again (the mini prompter exists, out of sight);
//   - the editor minimised;
//   - a prompter window opened by Prompt, started and paused.
//
// Each figure is CPU seconds per wall second, in per cent of one core. The
// settings and user files live in a temporary folder.
//
// Run by hand: xvfb-run -a -s "-screen 0 1920x1080x24" bench/bench_idle_editor [words] [seconds] [prompter|trace]
//
// "windows N" after the seconds: N editor windows in all, the script's and
// N - 1 new empty ones behind it, open while every figure is measured.
//
// "trace" also lists, under each figure, every event the program handled
// in those seconds (by receiver and kind: which timers woke it, what was
// painted, which menu items were told of a change) and each thread's
// processor time, and first times one run of each periodic task by hand.

#include "ProcessFigures.h"
#include "app/application/Velorin.h"
#include "app/menus/VelorinMenuBar.h"
#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "app/settings/ZRB_Preferences.h"
#include "editor/controls/cCustomTabs.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "textengine/view/FormattedText.h"
#include "editor/window/winScriptEditor.h"
#include "prompter/windows/clsPrompterGLScreen.h"
#include "textengine/document/FTDocument.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QMetaEnum>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

// The program's own entry point (src/main.cpp, built here with main renamed).
int velorinProgramMain(int argc, char** argv);

namespace {

int g_words = 37000;
int g_seconds = 10;
bool g_prompterOnly = false;
int g_windows = 1;

// A script file in the program's own format: paragraphs of 20 to 90 words
// of prose, one style run each, 12-point Arial as a new script has. A few
// words are names and typing errors the dictionary does not know, so the
// spell checker has marks to show, as in a real script.
QByteArray scriptFile(int words)
{
    static const char* const vocabulary[] = {
        "the",      "and",       "of",      "to",       "that",     "in",        "he",         "shall",
        "unto",     "for",       "his",     "a",        "they",     "be",        "is",         "him",
        "not",      "them",      "it",      "with",     "all",      "was",       "which",      "my",
        "me",       "said",      "but",     "their",    "have",     "will",      "from",       "as",
        "are",      "when",      "this",    "out",      "were",     "upon",      "man",        "by",
        "you",      "king",      "people",  "house",    "children", "land",      "came",       "before",
        "hand",     "prompter",  "scrolls", "talent",   "camera",   "smoothly",  "continue",   "breathe",
        "slowly",   "every",     "mountain", "morning", "evening",  "gathered",  "together",   "brought",
        "against",  "whatsoever", "generations", "wilderness", "righteousness", "everlasting",
        "Okonkwo",  "Zhytomyr",  "recieve"};
    const int count = sizeof vocabulary / sizeof vocabulary[0];
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><version c=\"\" ft=\"\" fv=\"\" dt=\"\"/>"
        "<FTDocument bm=\"1\" lm=\"1\" pbc=\"255 255 255\" ph=\"11\" pw=\"8.5\" rm=\"1\" tm=\"1\"/><ParagraphStyles>"
        "<FTParagraphStyle n=\"\" sid=\"0\" bc=\"0 0 0\" bcd=\"false\" b=\"false\" f=\"Arial\" s=\"24\" i=\"false\" "
        "mc=\"0 0 0\" mo=\"false\" md=\"false\" sl=\"0\" sld=\"false\" st=\"false\" tc=\"0 0 0\" tcd=\"true\" "
        "u=\"false\" as=\"0.15\" a=\"-1\" bs=\"0\" fi=\"0\" fid=\"false\" lm=\"0\" lmd=\"false\" rm=\"0\" "
        "rmd=\"false\" ls=\"1\" bd=\"false\" fd=\"true\" sd=\"true\" itd=\"false\" std=\"false\" ud=\"false\" "
        "asd=\"true\" ad=\"false\" bsd=\"false\" lsd=\"false\"/></ParagraphStyles><CharacterStyles/><Paragraphs>";
    unsigned seed = 7;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    int done = 0;
    while (done < words) {
        const int n = std::min(words - done, 20 + static_cast<int>(next() % 71));
        std::string text;
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                text += ' ';
            text += vocabulary[next() % count];
            if (next() % 13 == 0)
                text += ',';
        }
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
        text += '.';
        xml += "<FTParagraph as=\"0.15\" ls=\"1\" a=\"1\" ps=\"\"><FTStyleRun cuto=\"0\" f=\"Arial\" s=\"24\" os=\"0\" "
               "te=\"true\" t=\"";
        xml += QByteArray::fromStdString(text).toBase64();
        xml += "\"/></FTParagraph>";
        done += n;
    }
    xml += "</Paragraphs></root>";
    return xml;
}

// Steps run one after another on the event loop, each after the wait the
// previous one asked for; nothing else of the bench runs in between, so the
// measured seconds hold only the program's own work.
struct Driver {
    struct Step {
        int waitMs;
        std::function<void()> run;
        bool holds;
    };
    std::vector<Step> steps;
    size_t next = 0;

    void then(int waitMs, std::function<void()> run, bool holds = false)
    {
        steps.push_back({waitMs, std::move(run), holds});
    }
    void go()
    {
        if (next >= steps.size())
            return;
        const Step& step = steps[next++];
        QTimer::singleShot(step.waitMs, qApp, [this, run = step.run, holds = step.holds] {
            run();
            // A step that holds the chain calls go() itself when it is done.
            if (!holds)
                go();
        });
    }
};

Driver* g_driver = nullptr;
double g_cpuStart = 0;
QElapsedTimer g_wall;
std::vector<std::pair<std::string, double>> g_results;

// The script's editor, once it has been found.
QPointer<winScriptEditor> g_scriptEditor;

winScriptEditor* theEditor()
{
    if (g_scriptEditor)
        return g_scriptEditor;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* editor = dynamic_cast<winScriptEditor*>(w); editor && editor->isVisible())
            return editor;
    return nullptr;
}

// Frames drawn so far by the OpenGL prompter windows, if any are open.
int64_t glFrames()
{
    int64_t frames = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* screen = dynamic_cast<clsPrompterGLScreen*>(w))
            frames += screen->FramesRendered();
    return frames;
}
int64_t g_framesStart = 0;

// "trace": what woke the program while measured, counted per receiver and
// kind of event, and each thread's processor time.
bool g_trace = false;
bool g_tracing = false;
std::map<std::string, long> g_events;

class EventCounter : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!g_tracing)
            return false;
        std::string key = o->metaObject()->className();
        if (!o->objectName().isEmpty())
            key.append("#").append(o->objectName().toStdString());
        if (auto* t = qobject_cast<QTimer*>(o))
            key.append("(").append(std::to_string(t->interval())).append("ms)");
        if (o->parent())
            key += std::string(" in ") + o->parent()->metaObject()->className();
        key += std::string(" : ") + QMetaEnum::fromType<QEvent::Type>().valueToKey(e->type());
        ++g_events[key];
        return false;
    }
};

std::map<std::string, double> threadTimes()
{
    std::map<std::string, double> times;
    for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream in(("/proc/self/task/" + tid + "/stat").toStdString());
        std::string all((std::istreambuf_iterator<char>(in)), {});
        const auto close = all.rfind(')');
        const std::string name = all.substr(all.find('(') + 1, close - all.find('(') - 1);
        std::istringstream rest(all.substr(close + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i)
            if (i == 14 || i == 15)
                ticks += std::stod(field);
        times[tid.toStdString() + " " + name] = ticks / 100.0;
    }
    return times;
}
std::map<std::string, double> g_threadsStart;

// Measures the next g_seconds of idleness under a name: settles first.
void measure(Driver& d, const std::string& name, int settleMs = 4000)
{
    d.then(settleMs, [] {
        g_framesStart = glFrames();
        if (g_trace) {
            g_events.clear();
            g_tracing = true;
            g_threadsStart = threadTimes();
        }
        g_cpuStart = cpuSeconds();
        g_wall.restart();
    });
    d.then(g_seconds * 1000, [name] {
        const double cpu = cpuSeconds() - g_cpuStart;
        const double wall = g_wall.nsecsElapsed() / 1e9;
        const double percent = 100.0 * cpu / wall;
        g_results.emplace_back(name, percent);
        std::printf("%-44s %7.3f s CPU in %5.2f s  = %6.2f %% of a core", name.c_str(), cpu, wall, percent);
        if (const int64_t frames = glFrames() - g_framesStart)
            std::printf(", %lld OpenGL frames", static_cast<long long>(frames));
        std::printf("\n");
        if (g_trace) {
            g_tracing = false;
            for (const auto& [key, n] : g_events)
                std::printf("    %6ld  %s\n", n, key.c_str());
            for (const auto& [thread, t] : threadTimes())
                if (t - g_threadsStart[thread] > 0)
                    std::printf("    thread %s: %.2f s\n", thread.c_str(), t - g_threadsStart[thread]);
        }
        std::fflush(stdout);
    });
}

void clickTab(winScriptEditor* editor, int tab)
{
    QTest::mouseClick(editor->ccTabMain, Qt::LeftButton, {}, QPoint(25 + 90 * tab + 45, 16));
}

// Looks for the editor every 200 ms, up to 60 s; once it is there, the
// steps go on (they were held by an empty step that waits for nothing).
void waitForEditor(int tries)
{
    winScriptEditor* editor = theEditor();
    if (!editor || !editor->isActiveWindow()) {
        if (editor) {
            editor->raise();
            editor->activateWindow();
        }
        if (tries > 300) {
            std::fprintf(stderr, "no editor window opened\n");
            QCoreApplication::exit(1);
            return;
        }
        QTimer::singleShot(200, qApp, [tries] { waitForEditor(tries + 1); });
        return;
    }
    if (!g_scriptEditor && g_windows > 1) {
        // The other windows, then the script's in front again.
        g_scriptEditor = editor;
        for (int i = 1; i < g_windows; ++i)
            editor->Script()->ScriptManager->FileNewAction();
        std::printf("%d more editor windows open\n", g_windows - 1);
        QTimer::singleShot(200, qApp, [tries] { waitForEditor(tries + 1); });
        return;
    }
    g_scriptEditor = editor;
    std::printf("editor open: %d paragraphs, %zu characters\n", editor->getDoc()->getParagraphCount(),
                editor->getDoc()->getText().size());
    std::fflush(stdout);
    g_driver->go();
}

void startBench()
{
    auto* d = new Driver;
    g_driver = d;
    // Start-up: the editor shows the script and becomes active.
    d->then(0, [] { waitForEditor(0); }, true);
    if (g_trace)
        d->then(3000, [] {
            // What one wake-up of each kind costs, run by hand 200 times.
            winScriptEditor* editor = theEditor();
            const auto time = [](const char* name, const std::function<void()>& run) {
                const double start = cpuSeconds();
                for (int i = 0; i < 200; ++i)
                    run();
                std::printf("    %-40s %8.1f us\n", name, (cpuSeconds() - start) / 200 * 1e6);
            };
            time("UpdateUI", [editor] { editor->runCommand(QStringLiteral("UpdateUI")); });
            time("menu bar's enabling pass", [] { VelorinMenuBar::instance().enableMenuItems(); });
            time("UpdateStyleControls", [editor] { editor->runCommand(QStringLiteral("UpdateStyleControls")); });
            time("spell-check tick", [editor] { editor->runCommand(QStringLiteral("tmrSpellCheck_Action")); });
            time("window repaint", [editor] { editor->repaint(); });
            auto* view = editor->findChild<FormattedText*>(QStringLiteral("ftcScript"));
            const QRect caret = view->caretWidgetRect().isEmpty() ? QRect(40, 40, 2, 20) : view->caretWidgetRect();
            time("caret rectangle repaint", [view, caret] { view->repaint(caret); });
            view->setAttribute(Qt::WA_OpaquePaintEvent, true);
            time("caret rectangle repaint, view opaque", [view, caret] { view->repaint(caret); });
            view->setAttribute(Qt::WA_OpaquePaintEvent, false);
            time("blink", [view] { view->blinkCaret(true); QCoreApplication::sendPostedEvents(); });
        });
    if (!g_prompterOnly) {
        measure(*d, "editor, Home tab");
        d->then(0, [] { clickTab(theEditor(), 2); });
        measure(*d, "editor, Setup tab (mini prompter)");
        d->then(0, [] { clickTab(theEditor(), 1); });
        measure(*d, "editor, Home tab after Setup");
        d->then(0, [] { theEditor()->showMinimized(); });
        measure(*d, "editor minimised");
        d->then(0, [] {
            winScriptEditor* editor = theEditor();
            editor->showNormal();
            editor->raise();
            editor->activateWindow();
        });
    }
    d->then(2000, [] {
        winScriptEditor* editor = theEditor();
        QTest::mouseClick(editor->btnPrompt, Qt::LeftButton, {}, editor->btnPrompt->rect().center());
    });
    // Started, run for a moment, then paused with the space bar.
    d->then(3000, [] {
        if (QWidget* w = QApplication::activeWindow())
            QTest::keyClick(w, Qt::Key_Space);
    });
    d->then(1000, [] {
        if (QWidget* w = QApplication::activeWindow()) {
            QTest::keyClick(w, Qt::Key_Space);
            std::printf("prompter window: %s\n", typeid(*w).name());
            std::fflush(stdout);
        }
    });
    measure(*d, "prompter window, paused");
    d->then(0, [] {
        std::printf("\n");
        for (const auto& [name, percent] : g_results)
            std::printf("%s: %.2f %%\n", name.c_str(), percent);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    d->go();
}

// Runs as the program's QApplication is made, before its start-up.
void hookIntoStartup()
{
    if (g_trace)
        qApp->installEventFilter(new EventCounter);
    QTimer::singleShot(0, qApp, [] { startBench(); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(hookIntoStartup)

int main(int argc, char** argv)
{
    if (argc > 1)
        g_words = std::max(100, std::atoi(argv[1]));
    if (argc > 2)
        g_seconds = std::max(1, std::atoi(argv[2]));
    // "prompter": only the paused prompter, for profiling it by hand.
    g_prompterOnly = argc > 3 && std::string(argv[3]) == "prompter";
    // "trace": lists what woke the program in each measured stretch.
    g_trace = argc > 3 && std::string(argv[3]) == "trace";
    if (argc > 4 && std::string(argv[3]) == "windows")
        g_windows = std::max(1, std::atoi(argv[4]));

    // A home of its own: settings, recent files and dictionaries.
    QTemporaryDir home;
    home.setAutoRemove(true);
    const QByteArray root = home.path().toLocal8Bit();
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    // No update check at start-up: nothing on the network.
    ZRB_Preferences::setBooleanValue("CheckUpdatesAtStartup", false);
    ZRB_Preferences::Save();
    ZRB_Preferences::Reset();

    const QString script = home.path() + QStringLiteral("/idle-%1-words.vl5s").arg(g_words);
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly) || file.write(scriptFile(g_words)) < 0)
        return 1;
    file.close();
    std::printf("script of %d words; %d s per figure\n", g_words, g_seconds);

    QByteArray program = argv[0];
    QByteArray path = script.toLocal8Bit();
    char* args[] = {program.data(), path.data(), nullptr};
    int count = 2;
    return velorinProgramMain(count, args);
}
