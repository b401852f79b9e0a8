// A quit signal (a real SIGTERM through the program's own handlers) during a
// show in a window, then a second start of the real program naming a file,
// then Esc. From the signal on the program takes no more files, and while
// the show is up the start waits, showing nothing; the signal's quit goes on
// at the show's end and closes the program's own window, and then the start
// opens its file in a Velorin of its own, where it shows (read from the X
// server, its window's pixels the editor's). The file opens once, in one of
// the two programs, never nowhere.

#include "StartedProgram.h"
#include "HandOver.h"
#include "ShownWindows.h"
#include "main/twoscreens/OnAirShow.h"

#include "app/application/QuitSignals.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>

#include <unistd.h>
#include <xcb/xcb.h>

namespace {

class QuitSignalHandOver : public ::testing::Test, protected OnAirShow {
protected:
    QuitSignalHandOver()
    {
        // The second start's own settings: no update check over the network.
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
        ZRB_Preferences::Reset();
        ZRB_Preferences::setBooleanValue("CheckUpdatesAtStartup", false);
        ZRB_Preferences::Save();
        qputenv("XDG_CONFIG_HOME", savedConfig);
        ZRB_Preferences::Reset();
        // A show in a window of its own, on the direct path.
        preferShow(ShowCase{"direct_window", false, false});
        ZRB_Preferences::setBooleanValue("DualScreenMode", false);
        preferPrompterWindowOverTheEditor();
        app->Start({});
        Velorin::services().quit = [this] { ++quits; };
        quitSignals = VelorinStartup::catchQuitSignals(*app);
    }
    ~QuitSignalHandOver() override { quitSignals.reset(); }

    // A start of the real program with its own settings (and the test's
    // runtime folder, where the program under test listens).
    QProcess& secondStart(HandOver& handOver, const QStringList& arguments)
    {
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
        QProcess& p = handOver.secondStart(arguments, folder.path());
        qputenv("XDG_CONFIG_HOME", savedConfig);
        return p;
    }

    // Where a window of the X server lies on the screen.
    static QRect geometryOf(quint32 window)
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (!c)
            return {};
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
        const QRect r = g ? QRect(g->x, g->y, g->width, g->height) : QRect();
        std::free(g);
        return r;
    }

    int quits = 0;
    std::unique_ptr<QuitSignals> quitSignals;
    QTemporaryDir folder;
};

TEST_F(QuitSignalHandOver, AStartAfterTheSignalDuringAShowOpensItsFileInAVelorinOfItsOwnOnceTheShowEnds)
{
    ASSERT_TRUE(quitSignals && quitSignals->installed());
    HandOver handOver(*app);
    ASSERT_TRUE(handOver.listening);
    // The program's own quit: its socket goes first.
    Velorin::services().quit = [&] {
        handOver.instance.stopListening();
        ++quits;
    };
    const QString bravo = HandOver::writeFile(folder, QStringLiteral("Bravo Script.txt"), "Bravo's words.\n");
    winScriptEditor* editor = onlyEditor();
    ASSERT_NE(editor, nullptr);
    editor->setGeometry(100, 80, 900, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    const std::shared_ptr<clsScript> script = editor->Script();
    IPrompterWindow* prompter = showFrom(editor);
    ASSERT_NE(prompter, nullptr) << "the show came up";

    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->TakesHandOver(); }, 10000)) << "the signal reached the program";
    EXPECT_EQ(script->Prompter(), prompter) << "the show plays on";

    QProcess& second = secondStart(handOver, {QStringLiteral("Bravo Script.txt")});
    ASSERT_TRUE(second.waitForStarted(30000));
    // The start waits: nothing of it comes over the show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return handOver.instance.heldStarts() == 1; }, 30000)) << "the start waits";
    EXPECT_TRUE(xserver::shownWindowsOf(second.processId()).isEmpty())
        << xserver::describe(xserver::shownWindows()).toStdString();
    EXPECT_TRUE(outputOf(prompter)->window()->isActiveWindow()) << "the show keeps the keyboard";
    EXPECT_TRUE(handOver.arrivals.empty()) << "nothing was handed over";

    // Esc ends the show; the signal's quit goes on (nothing changed: no
    // question), and the start opens its file itself.
    keyToFocus(Qt::Key_Escape);
    if (script->Prompter())
        keyToFocus(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return quits == 1; }, 20000)) << "the signal's quit came at the show's end";
    std::optional<xserver::ShownWindow> shown;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            shown = xserver::shownWindowOf(second.processId(), QStringLiteral("Bravo Script"));
            return shown.has_value() || second.state() == QProcess::NotRunning;
        },
        120000))
        << xserver::describe(xserver::shownWindows()).toStdString();
    ASSERT_TRUE(shown) << "the second start opened its file itself; it ended: "
                       << (second.state() == QProcess::NotRunning);
    EXPECT_EQ(app->ScriptManager().ScriptOfFile(bravo), nullptr) << "the file opened once, in the second program";
    EXPECT_TRUE(handOver.arrivals.empty()) << "nothing was handed over";

    // The second program's window shows its editor: its own grey, on the screen.
    const QRect where = geometryOf(shown->id);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage shot = screenShot(screen, QStringLiteral("quit-signal-hand-over-second-program"));
            return editorGreyPixels(shot, where.intersected(shot.rect())) > 1000;
        },
        30000))
        << "the second program's editor shows at " << where.x() << "," << where.y() << " " << where.width() << "x"
        << where.height();
}

} // namespace
