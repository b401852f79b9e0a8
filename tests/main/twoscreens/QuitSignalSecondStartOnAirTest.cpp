// Real second starts of the program after a quit signal, during a show on
// two screens, with the program's own start-up, its own catching of the
// signals and a window manager: the copy quits once the show has ended, so
// it takes no files, and the starts wait for it. Nothing of theirs is mapped
// while the show is up and the show keeps its keys; after Esc Esc the copy
// quits and the two starts end in one Velorin with each file open once.
// When the quit is called off (Cancel on the save question) the file opens
// in this copy instead. Full screen on both render paths.

#include "main/HandOver.h"
#include "main/ShownWindows.h"
#include "main/twoscreens/OnAirShow.h"

#include "common/FocusKeys.h"
#include "common/FrontWindow.h"

#include "VelorinStartup.h"
#include "app/application/QuitSignals.h"
#include "app/settings/ZRB_Preferences.h"
#include "editor/window/winScriptEditor.h"
#include "platform/text/Text.h"
#include "prompter/engine/clsPrompter.h"

#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include <unistd.h>

namespace {

class QuitSignalSecondStartOnAirTest : public ::testing::TestWithParam<ShowCase>, protected OnAirShow {
protected:
    QuitSignalSecondStartOnAirTest()
    {
        // The settings of the copies the starts become: no update check
        // over the network.
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
        ZRB_Preferences::Reset();
        ZRB_Preferences::setBooleanValue("CheckUpdatesAtStartup", false);
        ZRB_Preferences::Save();
        ZRB_Preferences::Reset();
        qputenv("XDG_CONFIG_HOME", saved);

        preferShow(GetParam());
        app->Start({});
        quitSignals = VelorinStartup::catchQuitSignals(*app);
    }
    ~QuitSignalSecondStartOnAirTest() override { quitSignals.reset(); }

    // The environment of the starts: this display and runtime folder, their
    // own settings and data.
    QProcessEnvironment startsEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
        return env;
    }

    // This copy taking the files of later starts, and the program's own
    // quit counted: the socket goes, then the event loop would end.
    std::unique_ptr<HandOver> handOverCountingQuits(int& quits)
    {
        auto handOver = std::make_unique<HandOver>(*app);
        Velorin::services().quit = [&quits, h = handOver.get()] {
            h->instance.stopListening();
            ++quits;
        };
        return handOver;
    }

    // The editor's script, with or without a change, on air and running.
    IPrompterWindow* showRunning(bool changed)
    {
        winScriptEditor* editor = placedEditor();
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return nullptr;
        editor->setText(wordText(40));
        editor->RefreshScript();
        editor->Script()->setModified(changed);
        IPrompterWindow* prompter = showFrom(editor);
        EXPECT_NE(prompter, nullptr) << "the show came up";
        if (!prompter)
            return nullptr;
        keyToFocus(Qt::Key_Space);
        EXPECT_TRUE(containerOf(prompter)->oPrompter().IsRunning());
        return prompter;
    }

    QTemporaryDir folder;
    std::unique_ptr<QuitSignals> quitSignals;
};

TEST_P(QuitSignalSecondStartOnAirTest, StartsAfterTheSignalWaitForTheShowsEndAndThenOpenInOneVelorin)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    ASSERT_TRUE(quitSignals && quitSignals->installed());
    int quits = 0;
    const std::unique_ptr<HandOver> handOver = handOverCountingQuits(quits);
    ASSERT_TRUE(handOver->listening);
    HandOver::writeFile(folder, QStringLiteral("Bravo.txt"), "bravo words\n");
    HandOver::writeFile(folder, QStringLiteral("Charlie.txt"), "charlie words\n");

    winScriptEditor* editor = onlyEditor();
    IPrompterWindow* prompter = showRunning(false);
    ASSERT_NE(prompter, nullptr);
    clsPrompter& engine = containerOf(prompter)->oPrompter();
    QWidget* output = outputOf(prompter);

    // The signal: the quit waits for the show. Then two starts from another
    // terminal, each with a file.
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->TakesHandOver(); }, 10000)) << "the quit is asked for";
    QProcess& bravo = handOver->secondStart({QStringLiteral("Bravo.txt")}, folder.path(), startsEnvironment());
    QProcess& charlie = handOver->secondStart({QStringLiteral("Charlie.txt")}, folder.path(), startsEnvironment());
    ASSERT_TRUE(QTest::qWaitFor([&] { return handOver->instance.heldStarts() == 2; }, 30000))
        << handOver->instance.heldStarts() << " starts wait";
    ASSERT_TRUE(bravo.state() == QProcess::Running && charlie.state() == QProcess::Running) << "the starts wait";

    // The show is the operator's: nothing of the starts is mapped, Space
    // pauses and runs it, and it has the keyboard.
    EXPECT_TRUE(xserver::shownWindowsOf(bravo.processId()).isEmpty())
        << xserver::describe(xserver::shownWindows()).toStdString();
    EXPECT_TRUE(xserver::shownWindowsOf(charlie.processId()).isEmpty())
        << xserver::describe(xserver::shownWindows()).toStdString();
    keyToFocus(Qt::Key_Space);
    EXPECT_FALSE(engine.IsRunning()) << "Space paused the show";
    keyToFocus(Qt::Key_Space);
    EXPECT_TRUE(engine.IsRunning()) << "Space ran it again";
    EXPECT_TRUE(output->window()->isActiveWindow()) << "the show has the keyboard";
    EXPECT_EQ(editor->Script()->Prompter(), prompter) << "the show still plays";
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(handOver->arrivals.empty()) << "this copy quits: it takes nothing";

    // Esc Esc: the show ends, this copy quits (nothing to ask), and both
    // files open in one Velorin: one start became it, the other handed its
    // file over to it and ended.
    keyToFocus(Qt::Key_Escape);
    if (editor->Script()->Prompter())
        keyToFocus(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return quits == 1; }, 20000)) << "this copy quit";
    QProcess* copy = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] {
            for (QProcess* p : {&bravo, &charlie})
                if (p->state() == QProcess::Running && xserver::shownWindowOf(p->processId(), QStringLiteral("Bravo")) &&
                    xserver::shownWindowOf(p->processId(), QStringLiteral("Charlie")))
                    copy = p;
            return copy != nullptr;
        },
        90000);
    ASSERT_TRUE(opened) << xserver::describe(xserver::shownWindows()).toStdString();
    QProcess& other = copy == &bravo ? charlie : bravo;
    EXPECT_TRUE(HandOver::endedWithZero(other)) << "the other start handed its file over";
    const QList<xserver::ShownWindow> windows = xserver::shownWindowsOf(copy->processId());
    int bravos = 0, charlies = 0;
    for (const xserver::ShownWindow& w : windows) {
        bravos += w.title.contains(QStringLiteral("Bravo"));
        charlies += w.title.contains(QStringLiteral("Charlie"));
    }
    EXPECT_EQ(bravos, 1) << xserver::describe(windows).toStdString();
    EXPECT_EQ(charlies, 1) << xserver::describe(windows).toStdString();
    const QImage shot = screenShot(operatorScreen(), QStringLiteral("quit-signal-second-start-%1").arg(GetParam().name));
    EXPECT_FALSE(shot.isNull());
}

// The quit called off: Cancel on the save question the show's end brings;
// the start that waited hands its file over to this copy after all.
TEST_P(QuitSignalSecondStartOnAirTest, AStartAfterTheSignalOpensHereWhenTheQuitIsCalledOff)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    ASSERT_TRUE(quitSignals && quitSignals->installed());
    int quits = 0;
    const std::unique_ptr<HandOver> handOver = handOverCountingQuits(quits);
    ASSERT_TRUE(handOver->listening);
    const QString file = HandOver::writeFile(folder, QStringLiteral("Bravo.txt"), "bravo words\n");
    winScriptEditor* editor = onlyEditor();
    IPrompterWindow* prompter = showRunning(true);
    ASSERT_NE(prompter, nullptr);

    ASSERT_EQ(::kill(::getpid(), SIGINT), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->TakesHandOver(); }, 10000)) << "the quit is asked for";
    QProcess& bravo = handOver->secondStart({QStringLiteral("Bravo.txt")}, folder.path(), startsEnvironment());
    ASSERT_TRUE(QTest::qWaitFor([&] { return handOver->instance.heldStarts() == 1; }, 30000)) << "the start waits";
    EXPECT_TRUE(xserver::shownWindowsOf(bravo.processId()).isEmpty())
        << xserver::describe(xserver::shownWindows()).toStdString();

    // Esc Esc: the show ends and the quit asks about the changed script;
    // Cancel keeps the program running, and the file opens here.
    int questions = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = editor->findChild<QMessageBox*>();
        if (!box || !box->isVisible() || questions > 0)
            return;
        ++questions;
        box->reject();
    });
    answer.start(20);
    keyToFocus(Qt::Key_Escape);
    if (editor->Script()->Prompter())
        keyToFocus(Qt::Key_Escape);
    EXPECT_TRUE(HandOver::endedWithZero(bravo)) << "the start handed its file over";
    answer.stop();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(quits, 0) << "the quit was called off";
    EXPECT_EQ(handOver->instance.heldStarts(), 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::shared_ptr<clsScript> opened = app->ScriptManager().ScriptOfFile(file);
            return opened && opened->Editor();
        },
        20000))
        << "the file opened in this copy";
    ASSERT_EQ(handOver->arrivals.size(), 1u);
    EXPECT_EQ(handOver->arrivals.front().files, QStringList{file});
}

INSTANTIATE_TEST_SUITE_P(Shows, QuitSignalSecondStartOnAirTest,
                         ::testing::Values(ShowCase{"opengl_full_screen", true, true},
                                           ShowCase{"direct_full_screen", false, true}),
                         showCaseName);

} // namespace
