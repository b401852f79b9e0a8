// A quit signal (SIGTERM, SIGINT: a session that ends, kill, Ctrl+C) during
// a show on two screens, with the program's own start-up, its own catching
// of the signals and a window manager: the show runs on with its keys (Space
// pauses it and runs it again, the arrows change its speed, all typed
// through the X server where the keyboard is), nothing of ours comes over
// it or takes the keyboard, and the log says the quit waits for the show's
// end. Once the show ends the quit goes on as File > Quit does: a changed
// script's question comes, and Don't Save quits; with nothing changed it
// quits without one. Full screen and in a window, on both render paths.

#include "main/twoscreens/OnAirShow.h"

#include "common/FrontWindow.h"
#include "common/XInput.h"

#include "VelorinStartup.h"
#include "app/application/QuitSignals.h"
#include "editor/window/winScriptEditor.h"
#include "platform/text/Text.h"
#include "prompter/engine/clsPrompter.h"
#include "textengine/document/FTDocument.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

// The lines the program logs that say a quit waits for a show.
int& waitsLogged()
{
    static int n = 0;
    return n;
}

QtMessageHandler& previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

void noteLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains(QLatin1String("quit signal arrived during a show")))
        ++waitsLogged();
    if (previousHandler())
        previousHandler()(type, context, text);
}

class QuitSignalOnAirTest : public ::testing::TestWithParam<ShowCase>, protected OnAirShow {
protected:
    QuitSignalOnAirTest()
    {
        preferShow(GetParam());
        preferPrompterWindowOverTheEditor();
        app->Start({});
        Velorin::services().quit = [this] { ++quits; };
        quitSignals = VelorinStartup::catchQuitSignals(*app);
        previousHandler() = qInstallMessageHandler(noteLog);
    }

    ~QuitSignalOnAirTest() override
    {
        qInstallMessageHandler(previousHandler());
        previousHandler() = nullptr;
        quitSignals.reset();
    }

    int quits = 0;
    std::unique_ptr<QuitSignals> quitSignals;
};

TEST_P(QuitSignalOnAirTest, TheShowKeepsItsKeysUntilItEndsThenTheQuitAsksAsFileQuitDoes)
{
    const ShowCase& c = GetParam();
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    ASSERT_TRUE(quitSignals && quitSignals->installed());
    XInput input;
    ASSERT_TRUE(input.ready());

    const struct {
        const char* what;
        int signal;
        bool changed;
    } rows[] = {
        {"SIGTERM, a changed script", SIGTERM, true},
        {"SIGINT, a changed script", SIGINT, true},
        {"SIGTERM, nothing changed", SIGTERM, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string name = std::string(c.name) + (r.signal == SIGTERM ? "-sigterm" : "-sigint")
                                 + (r.changed ? "" : "-unchanged");
        if (!onlyEditor())
            app->ScriptManager().FileNewAction();
        winScriptEditor* editor = placedEditor();
        ASSERT_NE(editor, nullptr);
        editor->setText(wordText(40));
        editor->RefreshScript();
        editor->getDoc()->setInsertionPoint(0, 0, true);
        const std::shared_ptr<clsScript> script = editor->Script();
        script->setModified(r.changed);
        IPrompterWindow* prompter = showFrom(editor);
        ASSERT_NE(prompter, nullptr) << "the show came up";
        const std::vector<QWidget*> show = showWindows(prompter);
        clsPrompter& engine = containerOf(prompter)->oPrompter();

        // Space, from the keyboard: the show runs.
        input.keyToFocus(XInput::Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return engine.IsRunning(); }, 10000)) << "Space ran the show";

        // From the signal on, whatever window of ours becomes active or any
        // question that shows is noted (a question is answered Cancel, so
        // that the test goes on to fail rather than wait for an answer).
        QStringList intruders;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* active = QApplication::activeWindow();
            if (active && std::find(show.begin(), show.end(), active) == show.end())
                intruders << QStringLiteral("active: %1 \"%2\"")
                                 .arg(QLatin1String(active->metaObject()->className()), active->windowTitle());
            for (QMessageBox* box : editor->findChildren<QMessageBox*>())
                if (box->isVisible()) {
                    intruders << QStringLiteral("the save question");
                    box->reject();
                }
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    intruders << QStringLiteral("a question");
                    box->reject();
                }
        });
        watch.start();
        const int logged = waitsLogged();
        ASSERT_EQ(::kill(::getpid(), r.signal), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return waitsLogged() > logged; }, 10000))
            << "the log said the quit waits for the show";

        // The show runs on with its keys: Space pauses it, the arrows change
        // its speed, Space runs it again.
        EXPECT_TRUE(engine.IsRunning());
        input.keyToFocus(XInput::Space);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !engine.IsRunning(); }, 10000)) << "Space paused the show";
        const double speed = engine.Speed;
        input.keyToFocus(XInput::Down);
        EXPECT_TRUE(QTest::qWaitFor([&] { return engine.Speed != speed; }, 10000)) << "Down changed the speed";
        const double changedSpeed = engine.Speed;
        input.keyToFocus(XInput::Up);
        EXPECT_TRUE(QTest::qWaitFor([&] { return engine.Speed != changedSpeed; }, 10000)) << "Up changed the speed";
        input.keyToFocus(XInput::Space);
        EXPECT_TRUE(QTest::qWaitFor([&] { return engine.IsRunning(); }, 10000)) << "Space ran the show again";
        EXPECT_TRUE(outputOf(prompter)->window()->isActiveWindow()) << "the show has the keyboard";
        EXPECT_EQ(script->Prompter(), prompter) << "the show still plays";
        EXPECT_EQ(quits, 0);

        // Nothing of the editor over the show, on either screen.
        int grey = 0;
        for (size_t i = 0; i < show.size(); ++i) {
            const QRect where(show[i]->mapToGlobal(QPoint(0, 0)), show[i]->size());
            QScreen* screen = QGuiApplication::screenAt(where.center());
            ASSERT_NE(screen, nullptr);
            const QImage shot = screenShot(screen, QStringLiteral("quit-signal-on-air-%1-%2")
                                                       .arg(QString::fromStdString(name))
                                                       .arg(i));
            grey += editorGreyPixels(shot, where.translated(-screen->geometry().topLeft()));
        }
        EXPECT_EQ(grey, 0) << grey << " pixels of the editor over the show";
        watch.stop();
        EXPECT_TRUE(intruders.isEmpty()) << intruders.mid(0, 5).join(QStringLiteral("; ")).toStdString();

        // Esc twice ends the show: the quit goes on.
        int questions = 0;
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = editor->findChild<QMessageBox*>();
            if (!box || !box->isVisible() || questions > 0)
                return;
            ++questions;
            box->grab().save(snapshotPath(QStringLiteral("quit-signal-question-%1").arg(QString::fromStdString(name))));
            for (QPushButton* button : box->findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("&Don't Save"))
                    input.clickOn(button);
        });
        answer.start();
        input.keyToFocus(XInput::Escape);
        input.keyToFocus(XInput::Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return quits > 0; }, 20000)) << "the program quit";
        answer.stop();
        EXPECT_EQ(quits, 1);
        EXPECT_EQ(questions, r.changed ? 1 : 0);
        EXPECT_EQ(script->Prompter(), nullptr) << "the show ended";
        EXPECT_EQ(onlyEditor(), nullptr) << "Quit closed the editor";
        quits = 0;
    }
}

INSTANTIATE_TEST_SUITE_P(Shows, QuitSignalOnAirTest, ::testing::ValuesIn(everyShowCase()), showCaseName);

} // namespace
