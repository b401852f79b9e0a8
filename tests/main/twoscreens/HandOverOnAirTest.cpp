// A second start of the real program during a show on two screens, with the
// program's own start-up and a window manager: what it hands over (a long
// script, a folder, the script on air) waits for the show's end. Meanwhile
// no window of ours shows or becomes active, nothing of ours is on either
// show screen, nothing is said, and the show keeps its keys (Space runs and
// pauses it, the arrows change its speed). Once the show ends the long
// script opens (its window in front), the folder is told, and the script on
// air has no second window. Full screen and in a window, on both render
// paths.

#include "common/FocusKeys.h"
#include "main/HandOver.h"
#include "main/twoscreens/OnAirShow.h"
#include "main/twoscreens/WindowWatch.h"

#include "common/FrontWindow.h"

#include "app/scripts/IScriptEditorWindow.h"
#include "app/scripts/ScriptDialogs.h"
#include "app/scripts/ScriptLoad.h"
#include "app/ui/ZRB.h"
#include "editor/window/winScriptEditor.h"
#include "prompter/engine/clsPrompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

class HandOverOnAirTest : public ::testing::TestWithParam<ShowCase>, protected OnAirShow {
protected:
    HandOverOnAirTest()
    {
        preferShow(GetParam());
        preferPrompterWindowOverTheEditor();
        ZRB::setAlertHandler([this](int, const QString& message, const QString&) {
            told << message;
            return 1;
        });
        app->Start({});
    }
    ~HandOverOnAirTest() override
    {
        ScriptLoad::restoreDefaults();
        endProgram();
        ZRB::setAlertHandler({});
    }

    QString file(const QString& name, const QByteArray& bytes) { return HandOver::writeFile(folder, name, bytes); }

    // Pixels of ours over the show's windows, as the screens show them: the
    // editor's grey, and runs of the face colour of a dialog (a progress
    // window, a message), which no show draws.
    int oursOverTheShow(const std::vector<QWidget*>& show, const QString& shot)
    {
        const QRgb face = QApplication::palette().color(QPalette::Window).rgb() & 0xFFFFFF;
        int ours = 0;
        for (size_t i = 0; i < show.size(); ++i) {
            const QRect where(show[i]->mapToGlobal(QPoint(0, 0)), show[i]->size());
            QScreen* screen = QGuiApplication::screenAt(where.center());
            if (!screen)
                continue;
            const QImage image = screenShot(screen, QStringLiteral("%1-%2").arg(shot).arg(i));
            const QRect area = where.translated(-screen->geometry().topLeft()).intersected(image.rect());
            ours += editorGreyPixels(image, area);
            for (int y = area.top(); y <= area.bottom(); ++y) {
                int run = 0;
                for (int x = area.left(); x <= area.right(); ++x) {
                    run = (image.pixel(x, y) & 0xFFFFFF) == face ? run + 1 : 0;
                    ours += run == 40 ? 40 : run > 40 ? 1 : 0;
                }
            }
        }
        return ours;
    }

    std::shared_ptr<clsScript> scriptOf(const QString& path) const { return app->ScriptManager().ScriptOfFile(path); }

    QTemporaryDir folder;
    QStringList told;
};

TEST_P(HandOverOnAirTest, WhatIsHandedOverDuringAShowWaitsForItsEndAndTheShowKeepsItsKeys)
{
    const ShowCase& c = GetParam();
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    HandOver handOver(*app);
    ASSERT_TRUE(handOver.listening);
    const QString alpha = file(QStringLiteral("Alpha.txt"), wordLines(20));
    // A long script, read slowly: its load takes well over the time after
    // which the progress window shows.
    QByteArray longScript = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><FTDocument/><Paragraphs>";
    const QByteArray paragraph = "<FTParagraph><FTStyleRun f=\"Liberation Sans\" s=\"12\" t=\"a sea run\"/></FTParagraph>";
    longScript += paragraph.repeated(20000) + "</Paragraphs></root>";
    const QString longFile = file(QStringLiteral("Long.vl5s"), longScript);
    ScriptLoad::sliceBytes = 16 << 10;
    ScriptLoad::sliceReader = [](QIODevice& f, char* into, qint64 most) {
        QThread::msleep(8);
        return f.read(into, most);
    };
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("somefolder")));

    winScriptEditor* editor = onlyEditor();
    ASSERT_NE(editor, nullptr);
    editor->setGeometry(100, 80, 900, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    ASSERT_TRUE(bringToFront(editor));
    // The script on air, saved under its own name.
    app->ScriptManager().FileOpenRecentAction(alpha);
    const std::shared_ptr<clsScript> script = editor->Script();
    ASSERT_EQ(script->Title(), QStringLiteral("Alpha"));
    const QString alphaScript = folder.filePath(QStringLiteral("Alpha.vl5s"));
    ScriptDialogs::saveFile = [&](QWidget*, const QString&, const QString&, const QString&, const QString&) {
        return alphaScript;
    };
    ASSERT_TRUE(script->SaveAs());
    ScriptDialogs::restoreDefaults();
    IPrompterWindow* prompter = showFrom(editor);
    ASSERT_NE(prompter, nullptr) << "the show came up";
    // What the show draws on (the operator's output and the talent screen),
    // and its windows.
    QWidget* output = outputOf(prompter);
    std::vector<QWidget*> show{output};
    if (auto* full = dynamic_cast<winPrompterFullScreen*>(prompter); full && full->TalentScreen())
        show.push_back(full->TalentScreen());
    if (auto* full = dynamic_cast<winPrompterFullScreenDirect*>(prompter); full && full->TalentScreen())
        show.push_back(full->TalentScreen());
    std::vector<QWidget*> showWindows;
    for (QWidget* w : show)
        showWindows.push_back(w->window());
    const QString shot = QStringLiteral("handover-on-air-%1").arg(QLatin1String(c.name));
    ASSERT_EQ(oursOverTheShow(show, shot + QStringLiteral("-before")), 0) << "the show alone has none";
    const int32_t scripts = app->ScriptManager().ScriptList().ItemCount();

    // The script on air, a folder and the long script, from another terminal.
    const WindowWatch watch(showWindows);
    EXPECT_TRUE(HandOver::endedWithZero(handOver.secondStart(
        {QStringLiteral("Alpha.vl5s"), QStringLiteral("somefolder/"), QStringLiteral("Long.vl5s")}, folder.path())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !handOver.arrivals.empty(); }, 30000));
    EXPECT_TRUE(watch.seen.isEmpty()) << watch.seen.join('\n').toStdString();
    const auto activeWindow = [] {
        return QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none";
    };
    ASSERT_TRUE(output->window()->isActiveWindow()) << "the show kept the keyboard; active window: " << activeWindow();

    // The show keeps its keys: Space runs and pauses it, Down makes it
    // faster and Up slower again.
    clsPrompter& engine = containerOf(prompter)->oPrompter();
    EXPECT_TRUE(spaceRunsAndPauses(engine));
    const double speed = engine.Speed;
    keyToFocus(Qt::Key_Down);
    EXPECT_GT(engine.Speed, speed) << "Down made the show faster";
    keyToFocus(Qt::Key_Up);
    EXPECT_DOUBLE_EQ(engine.Speed, speed) << "Up made it slower again";
    EXPECT_TRUE(output->window()->isActiveWindow()) << "the show kept the keyboard; active window: " << activeWindow();
    const int ours = oursOverTheShow(show, shot);
    EXPECT_EQ(ours, 0) << ours << " pixels of ours over the show";
    // Nothing opened, nothing said, no window of ours came meanwhile.
    EXPECT_EQ(scriptOf(longFile), nullptr);
    EXPECT_EQ(app->ScriptManager().ScriptList().ItemCount(), scripts);
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
    EXPECT_TRUE(watch.seen.isEmpty()) << watch.seen.join('\n').toStdString();
    EXPECT_EQ(script->Prompter(), prompter);

    // Esc twice ends the show: the editor comes back, then what was handed
    // over opens and says what it has to say.
    keyToFocus(Qt::Key_Escape);
    keyToFocus(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !script->Prompter() && editor->isVisible(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::shared_ptr<clsScript> opened = scriptOf(longFile);
            return opened && opened->Editor() && !told.isEmpty() && !WorkPulse::underWay();
        },
        60000))
        << told.join('\n').toStdString();
    EXPECT_EQ(told, QStringList{QStringLiteral("Unable to open \u201C%1\u201D: it is a folder, not a file.")
                                    .arg(QDir::toNativeSeparators(folder.filePath(QStringLiteral("somefolder"))))});
    EXPECT_EQ(app->ScriptManager().ScriptList().ItemCount(), scripts + 1) << "no second window of the script on air";
    EXPECT_EQ(scriptOf(alphaScript), script);
    QWidget* longWindow = scriptOf(longFile)->Editor()->widget();
    EXPECT_TRUE(QTest::qWaitForWindowActive(longWindow)) << "the long script's window came to the front";
}

INSTANTIATE_TEST_SUITE_P(Shows, HandOverOnAirTest, ::testing::ValuesIn(everyShowCase()), showCaseName);

} // namespace
