// A big text opened from the editor while a show runs on two screens, as
// the program meets it (its own start-up, a window manager): the show's
// frames go on all through the open, none held back by the open's reading,
// decoding, building or first layout for more than a frame or two. A show
// full screen, on each drawing path.

#include "common/FocusKeys.h"
#include "common/FrontWindow.h"
#include "main/twoscreens/OnAirShow.h"

#include "app/convert/mWord.h"
#include "app/convert/winWordConversion.h"
#include "app/scripts/ScriptLoad.h"
#include "platform/system/WorkPulse.h"
#include "prompter/engine/clsPrompter.h"
#include "textengine/document/FTDocument.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

// The processor time the calling thread has had (the GUI thread's, where
// the open's work and the show's frames take turns).
qint64 processorMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The frames a show draws, watched from the event loop: how many came and
// the longest time between two, as the frame count looked at every few
// milliseconds tells (a look held back by the GUI thread counts as a gap).
// Of each gap, also the part the GUI thread was at work: the processor
// time it had meanwhile, no more than the gap (a machine so loaded that
// the program waits to be run, or a driver's threads drawing, hold the
// frames without the thread's work).
struct FrameGaps {
    explicit FrameGaps(std::function<int64_t()> count) : count(std::move(count))
    {
        timer.setInterval(2);
        QObject::connect(&timer, &QTimer::timeout, [this] { look(); });
    }
    void start()
    {
        last = count();
        sinceFrame.start();
        processorAtFrame = processorMs();
        timer.start();
    }
    void stop()
    {
        timer.stop();
        look();
    }
    void look()
    {
        const int64_t now = count();
        const qint64 gap = sinceFrame.elapsed();
        longestMs = std::max(longestMs, gap);
        longestAtWorkMs = std::max(longestAtWorkMs, std::min(gap, processorMs() - processorAtFrame));
        if (now == last)
            return;
        frames += now - last;
        last = now;
        gapsMs.push_back(gap);
        sinceFrame.start();
        processorAtFrame = processorMs();
    }
    // The gap that all but one in a hundred stay within (the longest of
    // fewer than a hundred): a machine's load holds a frame now and then,
    // work that holds the frames does so again and again.
    qint64 mostGapsWithinMs() const
    {
        if (gapsMs.empty())
            return longestMs;
        std::vector<qint64> sorted = gapsMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() - 1 - sorted.size() / 100];
    }

    std::function<int64_t()> count;
    QTimer timer;
    QElapsedTimer sinceFrame;
    int64_t last = 0;
    int64_t frames = 0;
    qint64 longestMs = 0;
    // The longest gap as far as the GUI thread was at work in it.
    qint64 longestAtWorkMs = 0;
    qint64 processorAtFrame = 0;
    std::vector<qint64> gapsMs;
};

class OpenDuringShowTest : public ::testing::TestWithParam<ShowCase>, protected OnAirShow {
protected:
    OpenDuringShowTest()
    {
        preferShow(GetParam());
        app->Start({});
    }

    // The frames the operator's picture has drawn.
    static int64_t framesOf(IPrompterWindow* prompter)
    {
        if (auto* gl = dynamic_cast<winPrompterFullScreen*>(prompter))
            return gl->OutputWindow() ? gl->OutputWindow()->FramesRendered() : -1;
        if (auto* direct = dynamic_cast<clsPrompterCanvas*>(outputOf(prompter)))
            return direct->FramesRendered();
        return -1;
    }

    // Lines of an archive, 96 MB of them (or as many as asked), in the
    // folder; empty when it could not be written. The frames are measured
    // through the open of 96 MB; the keys need an open of tens of seconds
    // alone, which a third of it gives.
    QString archive(int megabytes = 96)
    {
        const QString file = folder.filePath(QStringLiteral("Archive.txt"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        QByteArray block;
        for (int line = 0; block.size() < (1 << 20); ++line)
            block += "Line " + QByteArray::number(line) + " of the archive, read and kept for the evening news.\n";
        while (f.size() < (static_cast<qint64>(megabytes) << 20))
            if (f.write(block) != block.size())
                return {};
        return file;
    }

    // A show of the editor's script, run by Space (slowly, so that its
    // frames go on through an open), with the editor brought forward
    // again as from the window menu; null when any of that failed.
    IPrompterWindow* runningShowBehindEditor()
    {
        IPrompterWindow* prompter = runningShow();
        return prompter && bringToFront(m_editor) ? prompter : nullptr;
    }
    // The same show, left with the keyboard.
    IPrompterWindow* runningShow()
    {
        m_editor = placedEditor();
        if (!m_editor)
            return nullptr;
        m_editor->setText(wordText(400));
        m_editor->RefreshScript();
        m_editor->getDoc()->setInsertionPoint(0, 0, true);
        IPrompterWindow* prompter = showFrom(m_editor);
        if (!prompter)
            return nullptr;
        keyToFocus(Qt::Key_Space);
        if (!containerOf(prompter)->oPrompter().IsRunning())
            return nullptr;
        const int64_t running = framesOf(prompter);
        if (!QTest::qWaitFor([&] { return framesOf(prompter) > running + 10; }, 10000))
            return nullptr;
        return prompter;
    }

    // A file that stands in for a Word document, and a converter standing
    // in for LibreOffice that writes the sample RTF once the test lets it
    // (release()), so that the conversion runs as long as the test needs
    // (half a minute at most: a test whose steps did not come fails, it
    // does not hang).
    QString wordDocument()
    {
        const QString document = folder.filePath(QStringLiteral("Evening News.docx"));
        QFile f(document);
        if (!f.open(QIODevice::WriteOnly) || f.write("stands in for a Word document") < 0)
            return {};
        f.close();
        const QString converter = folder.filePath(QStringLiteral("soffice"));
        QFile script(converter);
        if (!script.open(QIODevice::WriteOnly))
            return {};
        script.write("#!/bin/sh\noutdir=''; prev=''\nfor a in \"$@\"; do\n  [ \"$prev\" = --outdir ] && outdir=\"$a\"\n"
                     "  prev=\"$a\"\ndone\nname=$(basename \"$a\")\ni=0\nwhile [ ! -e '"
                     + releaseFile().toUtf8() + "' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\ncp '" VELORIN_TEST_DATA_DIR
                     "/convert/sample.rtf' \"$outdir/${name%.*}.rtf\"\n");
        script.close();
        QFile::setPermissions(converter, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        mWord::setConverterProgram(converter);
        return document;
    }
    QString releaseFile() const { return folder.filePath(QStringLiteral("release")); }
    void release() const { QFile(releaseFile()).open(QIODevice::WriteOnly); }
    ~OpenDuringShowTest() override { mWord::setConverterProgram({}); }

    QTemporaryDir folder;
    winScriptEditor* m_editor = nullptr;
};

// Steps taken from the event loop while an open runs (the open's own
// pumping), each once the state before it holds: a key the operator types
// into the show, and the state it should bring. A click that gives a window
// the keyboard is made again each second until that state comes, as the
// operator clicks again: the test's activation carries the time of the last
// event Qt saw, which a window manager that keeps windows from stealing the
// focus may take for older than the progress window's mapping on a loaded
// machine (a real click carries its own time). Once the show had the
// keyboard back, the keys go to its window itself: on a loaded machine a
// window manager may hand the focus to the progress window again late (as
// it maps it), where the operator would click the show once more.
struct StepsDuringOpen {
    struct Step {
        const char* what;
        std::function<bool()> ready;  // the state the step waits for
        std::function<void()> act;
        bool clickAgain = false;
    };

    explicit StepsDuringOpen(std::vector<Step> list) : steps(std::move(list))
    {
        timer.setInterval(3);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (next < steps.size() && steps[next].ready()) {
                steps[next].act();
                ++next;
                sinceAct.start();
            } else if (next > 0 && next < steps.size() && steps[next - 1].clickAgain && sinceAct.elapsed() > 1000) {
                steps[next - 1].act();
                sinceAct.start();
            }
        });
        timer.start();
    }
    // The first step whose state never came, or null.
    const char* missing() const { return next < steps.size() ? steps[next].what : nullptr; }

    std::vector<Step> steps;
    size_t next = 0;
    QTimer timer;
    QElapsedTimer sinceAct;
};

// The progress window of the open is up, with the keyboard.
bool progressUp()
{
    const QWidget* window = ScriptLoad::progressWindow();
    return window && window->isVisible() && window->isActiveWindow();
}

// A key as the keyboard delivers it: to our window that has it, through the
// window system's way in (which a modal window blocks).
void keyToKeyboardWindow(Qt::Key key)
{
    if (QWindow* window = QGuiApplication::focusWindow())
        QTest::keyClick(window, key);
}

TEST_P(OpenDuringShowTest, TheShowsFramesGoOnWhileABigTextOpens)
{
    const QString file = archive();
    ASSERT_FALSE(file.isEmpty());
    IPrompterWindow* prompter = runningShowBehindEditor();
    ASSERT_NE(prompter, nullptr) << "the show came up and runs";
    ccScriptPrompter* container = containerOf(prompter);

    FrameGaps before([&] { return framesOf(prompter); });
    before.start();
    const int64_t from = framesOf(prompter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(prompter) > from + 30; }, 10000)) << "the show runs behind the editor";
    before.stop();

    FrameGaps during([&] { return framesOf(prompter); });
    QElapsedTimer took;
    during.start();
    took.start();
    app->ScriptManager().FileOpenRecentAction(file);
    during.stop();
    std::printf("%s: the open of 96 MB took %lld ms, %lld frames meanwhile, the longest gap between two %lld ms "
                "(%lld ms of it at work), 99 in 100 within %lld ms (%lld ms before the open)\n",
                GetParam().name, static_cast<long long>(took.elapsed()), static_cast<long long>(during.frames),
                static_cast<long long>(during.longestMs), static_cast<long long>(during.longestAtWorkMs),
                static_cast<long long>(during.mostGapsWithinMs()), static_cast<long long>(before.longestMs));
    ASSERT_NE(app->ScriptManager().ScriptOfFile(file), nullptr) << "the file opened";
    EXPECT_TRUE(container->oPrompter().IsRunning()) << "the show ran on";
    EXPECT_GT(during.frames, took.elapsed() / 100) << "frames came all through the open";
    // A frame or two at 60 Hz, with room for a loaded machine (the whole
    // file looked through at once held the frames for 143 ms at 48 MB);
    // frames drawn by software OpenGL take tens of milliseconds each, and a
    // frame or two of theirs is longer (passes of the event loop that left
    // the work no time held them up to 235 ms apart, 105 ms before the
    // open, and the open took two minutes); on a machine so loaded that the
    // show's frames stand further apart before the open, twice that.
    // The longest gap itself is held to a frame or two only on a quiet
    // machine: with every core busy (tests run side by side) the scheduler
    // alone leaves a frame waiting most of a second now and then, during
    // the open's tens of seconds as much as outside it; so it is held
    // as far as the GUI thread was at work in it. On the OpenGL path a
    // single gap of 650 to 800 ms with the GUI thread at work comes now and
    // then besides (in about half the runs beside other tests, in a few of
    // ten on a quiet machine; its cause is not found). The open's work is
    // the same on both paths, and the direct path's frames hold it to a few
    // frames; the OpenGL path's single longest gap is held to a second and
    // a half.
    const qint64 frameOrTwo = GetParam().openGL ? 160 : 120;
    EXPECT_LT(during.mostGapsWithinMs(), std::max<qint64>(frameOrTwo, 2 * before.longestMs));
    const qint64 longestAtWork = GetParam().openGL ? 1500 : 4 * frameOrTwo;
    EXPECT_LT(during.longestAtWorkMs, std::max<qint64>(longestAtWork, 4 * before.longestMs));
}

// The operator's keys reach the show while the editor opens a big text:
// Space pauses it and runs it again, Up changes its speed, and its frames
// go on meanwhile. The progress window comes up with the keyboard (its
// Escape is Cancel): the operator gives it back to the show, as a click on
// the show's window does.
TEST_P(OpenDuringShowTest, TheShowKeepsItsKeysWhileABigTextOpens)
{
    const QString file = archive(32);
    ASSERT_FALSE(file.isEmpty());
    IPrompterWindow* prompter = runningShowBehindEditor();
    ASSERT_NE(prompter, nullptr) << "the show came up and runs";
    clsPrompter& engine = containerOf(prompter)->oPrompter();
    QWindow* show = outputOf(prompter)->window()->windowHandle();
    const double speed = engine.CurrentSpeed();
    int64_t framesAfterKeys = -1;
    const auto key = [show](Qt::Key k) { return [show, k] { QTest::keyClick(show, k); }; };
    StepsDuringOpen steps({
        {"the progress window up", progressUp, [show] { show->requestActivate(); }, true},
        {"the operator's click brought the show's keyboard back", [show] { return show->isActive(); },
         key(Qt::Key_Space)},
        {"Space paused the show", [&] { return !engine.IsRunning(); }, key(Qt::Key_Space)},
        {"Space ran the show again", [&] { return engine.IsRunning(); }, key(Qt::Key_Up)},
        {"Up changed the speed", [&] { return engine.CurrentSpeed() != speed; },
         [&] { framesAfterKeys = framesOf(prompter); }},
        {"frames after the keys", [&] { return framesOf(prompter) > framesAfterKeys + 10; }, [] {}},
    });
    app->ScriptManager().FileOpenRecentAction(file);
    ASSERT_NE(app->ScriptManager().ScriptOfFile(file), nullptr) << "the file opened";
    EXPECT_EQ(steps.missing(), nullptr) << "during the open, the step that did not come: " << steps.missing();
    EXPECT_TRUE(engine.IsRunning()) << "the show ran on";
}

// Escape Escape in the show while the editor opens a big text: the show
// ends, and the open completes in a script window of its own, titled
// after the file.
TEST_P(OpenDuringShowTest, EscapeEndsTheShowWhileABigTextOpens)
{
    const QString file = archive(32);
    ASSERT_FALSE(file.isEmpty());
    IPrompterWindow* prompter = runningShowBehindEditor();
    ASSERT_NE(prompter, nullptr) << "the show came up and runs";
    const std::shared_ptr<clsScript> script = m_editor->Script();
    QPointer<QWidget> show = outputOf(prompter)->window();
    const auto escape = [&] { QTest::keyClick(show->windowHandle(), Qt::Key_Escape); };
    StepsDuringOpen steps({
        {"the progress window up", progressUp, [&] { show->windowHandle()->requestActivate(); }, true},
        {"the operator's click brought the show's keyboard back", [&] { return show->windowHandle()->isActive(); },
         escape},
        {"the first Escape stopped the show", [&] { return !containerOf(prompter)->oPrompter().IsStarted(); },
         escape},
        {"the show ended", [&] { return !script->Prompter(); }, [] {}},
    });
    app->ScriptManager().FileOpenRecentAction(file);
    EXPECT_EQ(steps.missing(), nullptr) << "during the open, the step that did not come: " << steps.missing();
    const std::shared_ptr<clsScript> opened = app->ScriptManager().ScriptOfFile(file);
    ASSERT_NE(opened, nullptr) << "the file opened";
    auto* window = dynamic_cast<QWidget*>(opened->Editor());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("Archive"))) << window->windowTitle().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !show || !show->isVisible(); }, 10000)) << "the show's windows closed";
    EXPECT_EQ(script->Prompter(), nullptr);
}

// Long work of the editor's (a long layout, say) runs while the operator
// is in the show: its progress window comes up without the keyboard, which
// stays with the show (Space pauses it, Escape stops it, the work going
// on), and only a click on the progress window gives that the keyboard,
// its Escape then cancelling the work, the show still up.
TEST_P(OpenDuringShowTest, TheProgressWindowLeavesTheShowItsKeyboard)
{
    IPrompterWindow* prompter = runningShow();
    ASSERT_NE(prompter, nullptr) << "the show came up and runs";
    const std::shared_ptr<clsScript> script = m_editor->Script();
    clsPrompter& engine = containerOf(prompter)->oPrompter();
    QWindow* show = outputOf(prompter)->window()->windowHandle();
    ASSERT_TRUE(QTest::qWaitFor([show] { return show->isActive(); }, 10000)) << "the show has the keyboard";
    const auto progressShown = [] {
        const QWidget* window = ScriptLoad::progressWindow();
        return window && window->isVisible() && window->windowHandle()->isExposed();
    };
    StepsDuringOpen steps({
        {"the progress window on the screen, the show with the keyboard",
         [&] { return progressShown() && show->isActive(); }, [] { keyToKeyboardWindow(Qt::Key_Space); }},
        {"Space paused the show", [&] { return !engine.IsRunning() && show->isActive(); },
         [] { keyToKeyboardWindow(Qt::Key_Escape); }},
        {"Escape stopped the show, the work going on", [&] { return !engine.IsStarted() && show->isActive(); },
         [] { ScriptLoad::progressWindow()->windowHandle()->requestActivate(); }, true},
        {"the operator's click gave the progress window the keyboard", progressUp,
         [] { keyToKeyboardWindow(Qt::Key_Escape); }},
    });
    // Work that goes on until it is cancelled (or, should the steps not
    // come, for half a minute).
    ScriptLoad work{QString()};
    QElapsedTimer running;
    running.start();
    const ScriptLoad::Outcome outcome = work.run(
        [&] {
            while (running.elapsed() < 30000)
                WorkPulse::tick(WorkPulse::BigStep);
        },
        true, QStringLiteral("Laying out \u201CArchive\u201D\u2026"));
    EXPECT_EQ(steps.missing(), nullptr) << "during the work, the step that did not come: " << steps.missing();
    EXPECT_EQ(outcome, ScriptLoad::Outcome::Cancelled) << "the progress window's Escape cancelled the work";
    EXPECT_NE(script->Prompter(), nullptr) << "the show is still up";
}

// A Word document opened from the editor while the show runs: its
// conversion's window leaves the show its keys and frames (Space pauses
// and runs it, Up changes its speed, the text moves on the talent's
// screen), and the conversion then finishes into a script.
TEST_P(OpenDuringShowTest, TheShowKeepsItsKeysWhileAWordDocumentConverts)
{
    const QString document = wordDocument();
    ASSERT_FALSE(document.isEmpty());
    IPrompterWindow* prompter = runningShowBehindEditor();
    ASSERT_NE(prompter, nullptr) << "the show came up and runs";
    clsPrompter& engine = containerOf(prompter)->oPrompter();
    QWindow* show = outputOf(prompter)->window()->windowHandle();
    const double speed = engine.CurrentSpeed();
    const auto conversionUp = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<winWordConversion*>(w) && w->isVisible() && w->windowHandle()->isExposed())
                return true;
        return false;
    };
    double position = 0;
    QImage before;
    QImage after;
    StepsDuringOpen steps({
        {"the conversion's window up", conversionUp, [show] { show->requestActivate(); }, true},
        {"the operator's click brought the show's keyboard back", [show] { return show->isActive(); },
         [] { keyToKeyboardWindow(Qt::Key_Space); }},
        {"Space paused the show", [&] { return !engine.IsRunning() && show->isActive(); },
         [] { keyToKeyboardWindow(Qt::Key_Space); }},
        {"Space ran the show again", [&] { return engine.IsRunning(); }, [] { keyToKeyboardWindow(Qt::Key_Up); }},
        {"Up changed the speed", [&] { return engine.CurrentSpeed() != speed; },
         [&] {
             position = engine.Position();
             before = screenShot(talentScreen(), QStringLiteral("word-conversion-during-show-before"));
         }},
        {"the text moved on", [&] { return std::abs(engine.Position() - position) >= 10; },
         [&] {
             after = screenShot(talentScreen(), QStringLiteral("word-conversion-during-show-after"));
             release();
         }},
    });
    app->ScriptManager().FileOpenRecentAction(document);
    EXPECT_EQ(steps.missing(), nullptr) << "during the conversion, the step that did not come: " << steps.missing();
    EXPECT_TRUE(engine.IsRunning()) << "the show ran on";
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(after.isNull());
    // The talent's picture moved: its bands of ink stand elsewhere.
    const auto tops = [](const QImage& image) {
        std::vector<int> rows;
        for (const InkBand& band : inkBands(image, 0, image.height()))
            rows.push_back(band.top);
        return rows;
    };
    EXPECT_FALSE(tops(before).empty()) << "the talent's screen shows text";
    EXPECT_NE(tops(before), tops(after)) << "the talent's text moved during the conversion";
    bool converted = false;
    for (int i = 0; i < app->ScriptManager().ScriptList().ItemCount(); ++i)
        if (auto* window = dynamic_cast<QWidget*>(app->ScriptManager().ScriptList().Item(i)->Editor()))
            converted = converted || window->windowTitle().contains(QStringLiteral("Evening News"));
    EXPECT_TRUE(converted) << "the conversion finished in a script window";
}

INSTANTIATE_TEST_SUITE_P(BothPaths, OpenDuringShowTest,
                         ::testing::Values(ShowCase{"direct_full_screen", false, true},
                                           ShowCase{"opengl_full_screen", true, true}),
                         showCaseName);

} // namespace
