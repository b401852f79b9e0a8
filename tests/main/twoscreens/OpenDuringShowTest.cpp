// A big text opened from the editor while a show runs on two screens, as
// the program meets it (its own start-up, a window manager): the show's
// frames go on all through the open, none held back by the open's reading,
// decoding, building or first layout for more than a frame or two. A show
// drawn directly, full screen (a show drawn through OpenGL keeps the load's
// usual pace: see ScriptLoad::directShowUp).

#include "common/FocusKeys.h"
#include "common/FrontWindow.h"
#include "main/twoscreens/OnAirShow.h"

#include "app/scripts/ScriptLoad.h"
#include "prompter/engine/clsPrompter.h"
#include "textengine/document/FTDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// The frames a show draws, watched from the event loop: how many came and
// the longest time between two, as the frame count looked at every few
// milliseconds tells (a look held back by the GUI thread counts as a gap).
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
        longestMs = std::max(longestMs, sinceFrame.elapsed());
        if (now == last)
            return;
        frames += now - last;
        last = now;
        sinceFrame.start();
    }

    std::function<int64_t()> count;
    QTimer timer;
    QElapsedTimer sinceFrame;
    int64_t last = 0;
    int64_t frames = 0;
    qint64 longestMs = 0;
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

    QTemporaryDir folder;
};

TEST_P(OpenDuringShowTest, TheShowsFramesGoOnWhileABigTextOpens)
{
    // Lines of an archive, 96 MB of them.
    const QString file = folder.filePath(QStringLiteral("Archive.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray block;
        for (int line = 0; block.size() < (1 << 20); ++line)
            block += "Line " + QByteArray::number(line) + " of the archive, read and kept for the evening news.\n";
        while (f.size() < (96 << 20))
            f.write(block);
    }

    winScriptEditor* editor = placedEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText(wordText(400));
    editor->RefreshScript();
    editor->getDoc()->setInsertionPoint(0, 0, true);
    IPrompterWindow* prompter = showFrom(editor);
    ASSERT_NE(prompter, nullptr) << "the show came up";
    ccScriptPrompter* container = containerOf(prompter);
    // Space runs it, slowly, so that its frames go on through the open.
    keyToFocus(Qt::Key_Space);
    ASSERT_TRUE(container->oPrompter().IsRunning());
    const int64_t running = framesOf(prompter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(prompter) > running + 10; }, 10000)) << "the show runs";
    // The editor brought forward, as from the window menu.
    ASSERT_TRUE(bringToFront(editor));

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
                "(%lld ms before the open)\n",
                GetParam().name, static_cast<long long>(took.elapsed()), static_cast<long long>(during.frames),
                static_cast<long long>(during.longestMs), static_cast<long long>(before.longestMs));
    ASSERT_NE(app->ScriptManager().ScriptOfFile(file), nullptr) << "the file opened";
    EXPECT_TRUE(container->oPrompter().IsRunning()) << "the show ran on";
    EXPECT_GT(during.frames, took.elapsed() / 100) << "frames came all through the open";
    // A frame or two at 60 Hz, with room for a loaded machine (the whole
    // file looked through at once held the frames for 143 ms at 48 MB).
    EXPECT_LT(during.longestMs, 120);
}

INSTANTIATE_TEST_SUITE_P(Direct, OpenDuringShowTest, ::testing::Values(ShowCase{"direct_full_screen", false, true}),
                         showCaseName);

} // namespace
