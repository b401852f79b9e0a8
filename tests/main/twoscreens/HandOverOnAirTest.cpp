// A second start of the real program during a show on two screens, with the
// program's own start-up and a window manager: the file it hands over opens
// behind the show (its window neither takes the keyboard nor stands over a
// show window), the show keeps the keys (Space pauses it, not the new
// script), the script on air handed over again opens no second window, and
// once the show ends the new window is there. Full screen and in a window,
// on both render paths.

#include "main/HandOver.h"
#include "main/twoscreens/OnAirShow.h"

#include "common/FrontWindow.h"

#include "app/scripts/IScriptEditorWindow.h"
#include "app/scripts/ScriptDialogs.h"
#include "editor/window/winScriptEditor.h"
#include "prompter/clsPrompter.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class HandOverOnAirTest : public ::testing::TestWithParam<ShowCase>, protected OnAirShow {
protected:
    HandOverOnAirTest()
    {
        preferShow(GetParam());
        preferPrompterWindowOverTheEditor();
        app->Start({});
    }

    QString file(const QString& name, const QByteArray& bytes) { return HandOver::writeFile(folder, name, bytes); }

    // The editor grey over the show's windows, as the screens show them.
    int greyOverTheShow(const std::vector<QWidget*>& show, const QString& shot)
    {
        int grey = 0;
        for (size_t i = 0; i < show.size(); ++i) {
            const QRect where(show[i]->mapToGlobal(QPoint(0, 0)), show[i]->size());
            QScreen* screen = QGuiApplication::screenAt(where.center());
            if (!screen)
                continue;
            const QImage image = screenShot(screen, QStringLiteral("%1-%2").arg(shot).arg(i));
            grey += editorGreyPixels(image, where.translated(-screen->geometry().topLeft()));
        }
        return grey;
    }

    QTemporaryDir folder;
};

TEST_P(HandOverOnAirTest, AFileHandedOverOpensBehindTheShowAndTheShowKeepsTheKeys)
{
    const ShowCase& c = GetParam();
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    HandOver handOver(*app);
    ASSERT_TRUE(handOver.listening);
    QByteArray words;
    for (int i = 0; i < 20; ++i)
        words += "canoe mower vase a sea run\n";
    const QString alpha = file(QStringLiteral("Alpha.txt"), words);
    file(QStringLiteral("Beta.txt"), "a sea run\n");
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
    QWidget* output = outputOf(prompter);
    std::vector<QWidget*> show{output->window()};
    if (auto* full = dynamic_cast<winPrompterFullScreen*>(prompter); full && full->TalentScreen())
        show.push_back(full->TalentScreen());
    if (auto* full = dynamic_cast<winPrompterFullScreenDirect*>(prompter); full && full->TalentScreen())
        show.push_back(full->TalentScreen());

    // A file the show does not play: its window opens, behind the show.
    EXPECT_TRUE(HandOver::endedWithZero(handOver.secondStart({QStringLiteral("Beta.txt")}, folder.path())));
    const auto betaWindow = [&]() -> QWidget* {
        const clsScriptList& list = app->ScriptManager().ScriptList();
        for (int32_t i = 0; i < list.ItemCount(); ++i)
            if (list.Item(i)->Title() == QStringLiteral("Beta") && list.Item(i)->Editor())
                return list.Item(i)->Editor()->widget();
        return nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return betaWindow() && QTest::qWaitForWindowExposed(betaWindow()); }, 30000));
    // What the window manager sends after has come and gone.
    QTest::qWait(300);
    EXPECT_FALSE(betaWindow()->isActiveWindow());
    EXPECT_TRUE(shown(prompter)) << "the show kept the keyboard; active window: "
                                 << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className()
                                                                  : "none");
    int grey = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (grey = greyOverTheShow(show, QStringLiteral("handover-on-air-%1").arg(QLatin1String(c.name)))) == 0; },
        10000))
        << grey << " pixels of an editor over the show";
    clsPrompter& engine = containerOf(prompter)->oPrompter();
    EXPECT_TRUE(spaceRunsAndPauses(engine));

    // The script on air, handed over again: no second window, the show as it was.
    const int32_t scripts = app->ScriptManager().ScriptList().ItemCount();
    const size_t arrived = handOver.arrivals.size();
    EXPECT_TRUE(HandOver::endedWithZero(handOver.secondStart({QStringLiteral("Alpha.vl5s")}, folder.path())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return handOver.arrivals.size() > arrived; }, 30000));
    QTest::qWait(300);
    EXPECT_EQ(app->ScriptManager().ScriptList().ItemCount(), scripts);
    EXPECT_EQ(script->Prompter(), prompter);
    EXPECT_TRUE(shown(prompter)) << "the show kept the keyboard";
    EXPECT_TRUE(spaceRunsAndPauses(engine));

    // Esc twice ends the show: the editor comes back, and the new window is there.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !script->Prompter() && editor->isVisible(); }, 10000));
    EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
    ASSERT_NE(betaWindow(), nullptr);
    EXPECT_TRUE(betaWindow()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Shows, HandOverOnAirTest, ::testing::ValuesIn(everyShowCase()), showCaseName);

} // namespace
