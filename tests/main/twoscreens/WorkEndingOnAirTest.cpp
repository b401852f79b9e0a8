// Work started before a show that ends during it, on two screens with the
// program's own start-up and a window manager: the quiet update check at
// start-up finding an update, a download of the update window failing, and
// a failure nothing caught. None of them shows a window or takes the keys
// while the show runs (Space runs and pauses it, the arrows change its
// speed); each says what it has to say once the show ends, in the order
// they came. Full screen on both render paths.

#include "common/FocusKeys.h"
#include "main/HandOver.h"
#include "main/twoscreens/OnAirShow.h"
#include "main/twoscreens/WindowWatch.h"

#include "common/FrontWindow.h"
#include "support/LocalHttpServer.h"

#include "editor/window/winScriptEditor.h"
#include "prompter/engine/clsPrompter.h"
#include "support/SupportEntry.h"
#include "support/UpdateWindow.h"
#include "support/UpdaterEngine.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

QByteArray feedOffering(const char* version)
{
    return QByteArray("<rss><channel><language>en</language><item><description>http://127.0.0.1:1/n</description>"
                      "<enclosure sparkle:version=\"") +
           version + "\" urlWin32=\"http://127.0.0.1:1/p.deb\" lengthWin32=\"10\"/></item></channel></rss>";
}

// Pixels in runs of 40 or more of a dialog's face colour, which no show draws.
int dialogFacePixels(const QImage& image)
{
    const QRgb face = QApplication::palette().color(QPalette::Window).rgb() & 0xFFFFFF;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0, run = 0; x < image.width(); ++x) {
            run = (image.pixel(x, y) & 0xFFFFFF) == face ? run + 1 : 0;
            n += run == 40 ? 40 : run > 40 ? 1 : 0;
        }
    return n;
}

class WorkEndingOnAirTest : public ::testing::TestWithParam<ShowCase>, protected OnAirShow {
protected:
    WorkEndingOnAirTest()
    {
        preferShow(GetParam());
        for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "no_proxy"})
            qunsetenv(name);
        Velorin::services().reportBug = [this](const std::exception_ptr& error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& failure) {
                reported << QString::fromUtf8(failure.what());
            }
        };
        app->Start({});
    }
    ~WorkEndingOnAirTest() override
    {
        UpdaterEngine& engine = UpdaterEngine::shared();
        engine.lookUpHost = nullptr;
        engine.setLastUpdateVersion(QString());
        if (UpdateWindow* w = UpdateWindow::shared())
            delete w;
        endProgram();
    }

    QStringList reported;
};

TEST_P(WorkEndingOnAirTest, WhatEndsDuringAShowIsSaidAtItsEnd)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    LocalHttpServer server;
    server.routes["/appcast.xml"] = {200, feedOffering("99.1")};
    server.routes["/short.deb"] = {200, "four"};
    ZRB_Preferences::setStringValue("UpdateFeedURL", server.url("/appcast.xml").toStdString());
    ZRB_Preferences::setBooleanValue("CheckUpdatesAtStartup", true);
    UpdaterEngine& engine = UpdaterEngine::shared();
    engine.setSecondLaunchFlag(true);
    engine.setLastUpdateVersion(QString());
    // The feed's host name is answered once the show is up, as a slow
    // network answers.
    std::function<void(bool)> answerLookup;
    engine.lookUpHost = [&](const QString&, QObject*, std::function<void(bool)> done) { answerLookup = std::move(done); };

    winScriptEditor* editor = placedEditor();
    ASSERT_NE(editor, nullptr);
    // A script long enough to run on while the keys are tried.
    QTemporaryDir folder;
    ASSERT_TRUE(openWords(editor, folder, 40));
    ASSERT_EQ(editor->Script()->Title(), QStringLiteral("Words"));
    // The quiet check at start-up, and an update window whose download is
    // under way, both before the show.
    SupportEntry::HandleCheckForUpdates(false);
    ASSERT_TRUE(answerLookup) << "the quiet check asked for the feed's host";
    QPointer<UpdateWindow> downloading = new UpdateWindow;
    downloading->Init({QStringLiteral("9.9"), server.url("/n"), server.url("/short.deb"), 10, {}, {}});
    // The window's own message, counted as the download ends.
    int downloadEnded = 0;
    downloading->showMessage = [&, say = downloading->showMessage](const QString& text) {
        ++downloadEnded;
        say(text);
    };
    ASSERT_TRUE(QTest::qWaitForWindowExposed(downloading));
    ASSERT_TRUE(bringToFront(editor));
    IPrompterWindow* prompter = showFrom(editor);
    ASSERT_NE(prompter, nullptr) << "the show came up";
    QWidget* output = outputOf(prompter);
    std::vector<QWidget*> showWindows{output->window()};
    if (auto* full = dynamic_cast<winPrompterFullScreen*>(prompter); full && full->TalentScreen())
        showWindows.push_back(full->TalentScreen()->window());
    if (auto* full = dynamic_cast<winPrompterFullScreenDirect*>(prompter); full && full->TalentScreen())
        showWindows.push_back(full->TalentScreen()->window());

    // Any message box is answered as it shows (one that came over the show
    // would otherwise hold the test).
    QStringList messages;
    bool offerBeforeMessage = false;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            messages << box->text();
            offerBeforeMessage = UpdateWindow::shared()->isVisible();
            box->reject();
        }
    });
    answering.start(50);

    // During the show: the feed answers with an update, the download ends
    // short, and a failure reaches the event loop's top.
    const WindowWatch watch(showWindows);
    answerLookup(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.isFetching(); }, 20000));
    downloading->InstallButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return downloadEnded == 1; }, 20000));
    app->Event_UnhandledException(std::make_exception_ptr(std::runtime_error("failed on air")));
    // The show keeps its keys meanwhile, and nothing of ours comes.
    clsPrompter& engineOfShow = containerOf(prompter)->oPrompter();
    EXPECT_TRUE(spaceRunsAndPauses(engineOfShow));
    const double speed = engineOfShow.Speed;
    keyToFocus(Qt::Key_Down);
    EXPECT_GT(engineOfShow.Speed, speed) << "Down made the show faster";
    keyToFocus(Qt::Key_Up);
    EXPECT_DOUBLE_EQ(engineOfShow.Speed, speed);
    EXPECT_TRUE(output->window()->isActiveWindow());
    EXPECT_TRUE(watch.seen.isEmpty()) << watch.seen.join('\n').toStdString();
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // Neither screen shows a window's face (a dialog's, the update window's)
    // or the editor's grey: only the show.
    for (QScreen* screen : {operatorScreen(), talentScreen()}) {
        const QImage shot = screenShot(screen, QStringLiteral("work-ending-on-air-%1-%2")
                                                   .arg(QLatin1String(GetParam().name), screen->name()));
        EXPECT_EQ(dialogFacePixels(shot) + editorGreyPixels(shot, shot.rect()), 0) << screen->name().toStdString();
    }

    // Esc ends the show: the offer, the download's message and the report
    // come, in the order they came.
    keyToFocus(Qt::Key_Escape);
    if (editor->Script()->Prompter())
        keyToFocus(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->Script()->Prompter(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty() && !reported.isEmpty(); }, 10000));
    const QString message = messages.first();
    EXPECT_TRUE(offerBeforeMessage) << "the offer came before the download's message";
    EXPECT_EQ(message, UpdateWindow::kFailedToDownloadFile.text());
    EXPECT_EQ(UpdateWindow::shared()->StaticText1()->text(), QStringLiteral("An Update was found: 99.1"));
    EXPECT_EQ(reported, QStringList{QStringLiteral("failed on air")});
    delete downloading;
}

INSTANTIATE_TEST_SUITE_P(Shows, WorkEndingOnAirTest,
                         ::testing::Values(ShowCase{"opengl_full_screen", true, true},
                                           ShowCase{"direct_full_screen", false, true}),
                         showCaseName);

} // namespace

