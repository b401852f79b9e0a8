#pragma once
// What the screen shows when Prompt opens a prompter over the editor's white
// page with a long script: the prompter's area shows its background colour
// while the script is copied in (not the editor's page until the copy ends),
// and from then on nothing but the background until the first frame of
// text, on both render paths, windowed and full screen, on the operator's
// and the talent's screen.
//
// The screen is watched by a second X client (screen_watch), which goes on
// grabbing while this program is busy copying the script and could not look.

#include "EditorWindowFixture.h"
#include "PrompterTestWindows.h"

#include "app/scripts/IPrompterWindow.h"
#include "app/settings/mPreferences.h"
#include "platform/draw/Color.h"
#include "platform/system/WorkPulse.h"
#include "prompter/windows/PrompterWindows.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "textengine/document/FTDocument.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QScreen>

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

qint64 nowMs()
{
    QElapsedTimer t;
    t.start();
    return t.msecsSinceReference();
}

// When each prompter window was shown and first painted, on the monotonic
// clock the watcher's times use too.
class PromptMoments : public QObject {
public:
    struct Window {
        qint64 shown = -1;
        qint64 painted = -1;
    };
    std::map<const QWidget*, Window> windows;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        QWidget* window = widget->window();
        if (!isPrompterWindow(window))
            return false;
        if (event->type() == QEvent::Show && widget == window && windows[window].shown < 0)
            windows[window].shown = nowMs();
        if (event->type() == QEvent::Paint && windows[window].shown >= 0 && windows[window].painted < 0)
            windows[window].painted = nowMs();
        return false;
    }
    qint64 firstShown() const
    {
        qint64 t = -1;
        for (const auto& [w, m] : windows)
            if (m.shown >= 0 && (t < 0 || m.shown < t))
                t = m.shown;
        return t;
    }
    // When the last of the shown windows painted first; -1 while one has not.
    qint64 allPainted() const
    {
        qint64 t = -1;
        for (const auto& [w, m] : windows) {
            if (m.shown < 0)
                continue;
            if (m.painted < 0)
                return -1;
            t = std::max(t, m.painted);
        }
        return t;
    }
};

struct Grab {
    qint64 start = 0;
    qint64 end = 0;
    double background = 0; // share of the area in the prompter's background colour
    double white = 0;
};

bool onlyBackground(const Grab& g) { return g.background >= 0.995; }
// A frame of text: mostly the background, with the letters on it.
bool textFrame(const Grab& g) { return !onlyBackground(g) && g.background > 0.3; }

struct PathCase {
    const char* name;
    bool openGL;
    bool fullScreen;
    bool dual = false; // the talent's screen is watched
};

class PromptFirstFrameTest : public EditorWindowFixture, public ::testing::WithParamInterface<PathCase> {
protected:
    PromptFirstFrameTest()
    {
        PrompterWindows::registerFactory();
        ZRB_Preferences::setBooleanValue("FullScreenMode", GetParam().fullScreen);
        ZRB_Preferences::setBooleanValue("DualScreenMode", GetParam().dual);
        ZRB_Preferences::setBooleanValue("OpenGL", GetParam().openGL);
        ZRB_Preferences::setBooleanValue("HorizontalMirror", false);
        ZRB_Preferences::setBooleanValue("VerticalMirror", false);
        ZRB_Preferences::setBooleanValue("ShowTimer", false);
        ZRB_Preferences::setIntegerValue("PrompterCue", 0);
        ZRB_Preferences::setStringValue("StyleFont", "Liberation Sans");
        ZRB_Preferences::setColorValue("BackgroundColor", Color(kBackground));
        // The copy of 200 paragraphs takes at least 0.4 s, and once under
        // way it goes on only when the watcher, a process of its own that a
        // busy machine may hold up, has grabbed the area showing the
        // background after the prompter showed: what the test asks of the
        // copy is then a matter of order, not of speed. (A prompter that left
        // the area unpainted through its copy is still seen: no such grab
        // comes, and the copy goes on once the wait's bound has passed.)
        ccScriptPrompter::restyleStepHook() = [this] {
            slowCopyStep();
            if (++copySteps == kStepsBeforeHold)
                holdCopyForTheWatcher();
        };
    }
    ~PromptFirstFrameTest() override
    {
        ccScriptPrompter::restyleStepHook() = {};
        qApp->removeEventFilter(&moments);
        stopEveryPrompter(manager);
        if (watcher.state() != QProcess::NotRunning) {
            watcher.write("q\n");
            if (!watcher.waitForFinished(5000))
                watcher.kill();
        }
        ScriptWindows::setPrompterFactory({});
    }

    static QWidget* prompterOf(winScriptEditor* editor)
    {
        return dynamic_cast<QWidget*>(editor->Script()->Prompter());
    }

    static void stop(winScriptEditor* editor)
    {
        editor->Script()->StopPrompting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Inside the copy: ticks (the copy's event loop runs, the windows
    // paint) until the watcher has reported a grab of the background alone
    // that started after the prompter showed, for a while at most. Not QTest::qWaitFor: its event
    // loop would take user input and delete objects in the middle of the copy.
    void holdCopyForTheWatcher()
    {
        const qint64 shown = moments.firstShown();
        if (shown < 0 || watcher.state() != QProcess::Running)
            return;
        const auto grabbedSince = [&] {
            for (const Grab& g : readGrabs())
                if (g.start >= shown && onlyBackground(g))
                    return true;
            return false;
        };
        QElapsedTimer waited;
        waited.start();
        while (!grabbedSince() && waited.elapsed() < 15000) {
            watcher.waitForReadyRead(20);
            WorkPulse::tick(WorkPulse::BigStep);
        }
    }

    // The watcher's grabs read so far.
    std::vector<Grab> readGrabs()
    {
        while (watcher.canReadLine()) {
            const QList<QByteArray> parts = watcher.readLine().trimmed().split(' ');
            if (parts.size() == 5 && parts[0] == "grab")
                grabs.push_back({parts[1].toLongLong(), parts[2].toLongLong(), parts[3].toDouble(), parts[4].toDouble()});
        }
        return grabs;
    }

    PromptMoments moments;
    QProcess watcher;
    std::vector<Grab> grabs;
    // The copy's steps so far, and the one at which it waits for the watcher.
    int copySteps = 0;
    static constexpr int kStepsBeforeHold = 20;
};

TEST_P(PromptFirstFrameTest, TheAreaShowsOnlyTheBackgroundFromTheFirstPaintToTheFirstTextFrame)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    // The editor covers the screen: whatever the prompter leaves unpainted
    // shows its page and bars.
    editor->setGeometry(editor->screen()->geometry());
    ASSERT_TRUE(activate(editor));

    // Where the prompter's windows stand: a first Prompt on the short script.
    editor->BeginPrompting();
    QWidget* first = prompterOf(editor);
    ASSERT_TRUE(first);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
    // The window's prompter area: below its menu bar, or the whole screen.
    const QWidget* surface = first;
    if (auto* main = qobject_cast<QMainWindow*>(first); main && main->centralWidget())
        surface = main->centralWidget();
    QRect area = GetParam().fullScreen ? editor->screen()->geometry()
                                       : QRect(surface->mapToGlobal(QPoint(0, 0)), surface->size());
    if (GetParam().dual) {
        const QList<QScreen*> screens = QGuiApplication::screens();
        ASSERT_GE(screens.size(), 2) << "a talent screen";
        for (const QScreen* s : screens)
            if (s != editor->screen())
                area = s->geometry().adjusted(1, 1, -1, -1); // the talent's window stands a pixel inside
    }
    stop(editor);

    // A real-sized script: 20,000 words in 200 paragraphs (its copy is made
    // to last, see the constructor).
    Text words;
    for (int p = 0; p < 200; ++p) {
        for (int i = 0; i < 100; ++i)
            words += TextUtil::fromUtf8("word" + std::to_string(i) + (i % 9 == 8 ? ", " : " "));
        words += U"\r";
    }
    editor->setText(words);
    editor->RefreshScript();
    editor->getDoc()->setInsertionPoint(0, 0, true);
    ASSERT_TRUE(activate(editor));

    const QString shots = outputPath(QStringLiteral("prompt-first-frame-%1").arg(QLatin1String(GetParam().name)));
    QDir(shots).removeRecursively();
    watcher.start(QStringLiteral(VELORIN_SCREEN_WATCH),
                  {QString::number(area.x()), QString::number(area.y()), QString::number(area.width()),
                   QString::number(area.height()), QColor(kBackground).name(), shots});
    ASSERT_TRUE(watcher.waitForStarted(10000));
    // The editor's page (or the bare talent screen) in the area before
    // Prompt, seen by the watcher.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const std::vector<Grab> g = readGrabs();
            return g.size() >= 3 && g.back().background < 0.5;
        }(),
        10000);
    const size_t before = grabs.size();

    qApp->installEventFilter(&moments);
    copySteps = 0;
    editor->BeginPrompting();
    const qint64 returned = nowMs();
    QWidget* prompter = prompterOf(editor);
    ASSERT_TRUE(prompter);
    // Until the watcher has seen text, and a grab after that.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const std::vector<Grab> g = readGrabs();
            const auto text = std::find_if(g.begin() + long(before), g.end(), textFrame);
            return text != g.end() && text + 1 != g.end();
        }(),
        20000);
    qApp->removeEventFilter(&moments);
    watcher.write("q\n");
    ASSERT_TRUE(watcher.waitForFinished(10000));
    readGrabs();

    const qint64 shown = moments.firstShown();
    const qint64 painted = moments.allPainted();
    ASSERT_GE(shown, 0) << "the prompter's windows were shown";
    ASSERT_GE(painted, 0) << "every prompter window painted";
    const auto text = std::find_if(grabs.begin() + long(before), grabs.end(), textFrame);
    ASSERT_NE(text, grabs.end());

    // The first grab of only the background, and how long the area showed
    // what lay behind the prompter after its windows were shown (the flash
    // a person sees), for the record.
    const auto clean = std::find_if(grabs.begin() + long(before), text, onlyBackground);
    qint64 flash = 0;
    for (auto g = grabs.begin() + long(before); g != clean && g != text; ++g)
        if (g->end >= shown)
            flash = std::max(flash, g->end - shown);
    std::cout << "[ " << GetParam().name << " ] after showing: first paint " << painted - shown
              << " ms, old contents seen until " << flash << " ms, Prompt returned at " << returned - shown
              << " ms, first text frame at " << text->end - shown << " ms, "
              << std::distance(grabs.begin() + long(before), text) << " grabs before it" << std::endl;
    RecordProperty("old_contents_ms", std::to_string(flash));

    // The windows paint their background inside Prompt, while the script is
    // copied in, never only once the copy is done.
    EXPECT_LT(painted, returned) << "the prompter painted only after the script was copied";
    ASSERT_NE(clean, text) << "no grab showed the background alone before the first text frame";
    EXPECT_LT(clean->end, returned) << "the background showed only after the script was copied";
    // From then on only the background until the first frame of text.
    for (auto g = clean; g != text; ++g)
        EXPECT_TRUE(onlyBackground(*g)) << "grab at " << g->start - shown << " ms after showing: background share "
                                        << g->background << ", white " << g->white;
    // The talent's screen held no white before Prompt (the standby window
    // or the bare screen): not one white pixel in any grab from Prompt on,
    // whenever the windows are mapped, however a window manager maps them.
    if (GetParam().dual) {
        for (auto g = grabs.begin() + long(before); g != grabs.end(); ++g)
            EXPECT_EQ(g->white, 0.0) << "grab at " << g->start - shown << " ms after showing: white " << g->white;
    }

    stop(editor);
}

} // namespace
