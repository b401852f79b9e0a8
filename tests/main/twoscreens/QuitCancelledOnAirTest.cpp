// Quit pressed by mistake during a show, with a script that has unsaved
// changes, on two screens with the program's own start-up and a window
// manager: the save question comes up over the editor, the operator answers
// Cancel (Escape), and the show goes on as it was: the prompter window
// still plays, stands in front of the editor on the operator's screen and
// has the keyboard again. Full screen and in a window, on both render
// paths.

#include "common/FocusKeys.h"
#include "main/twoscreens/OnAirShow.h"

#include "common/FrontWindow.h"

#include "editor/window/winScriptEditor.h"
#include "platform/text/Text.h"
#include "prompter/engine/clsPrompter.h"
#include "textengine/document/FTDocument.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>

namespace {

class QuitCancelledOnAirTest : public ::testing::TestWithParam<ShowCase>, protected OnAirShow {
protected:
    QuitCancelledOnAirTest()
    {
        preferShow(GetParam());
        preferPrompterWindowOverTheEditor();
        app->Start({});
        Velorin::services().quit = [this] { ++quits; };
    }

    int quits = 0;
};

TEST_P(QuitCancelledOnAirTest, CancelOnTheSaveQuestionLeavesTheShowInFrontWithTheKeyboard)
{
    const ShowCase& c = GetParam();
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    winScriptEditor* editor = placedEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText(wordText(20));
    editor->RefreshScript();
    editor->getDoc()->setInsertionPoint(0, 0, true);
    const std::shared_ptr<clsScript> script = editor->Script();
    script->setModified(true);
    IPrompterWindow* prompter = showFrom(editor);
    ASSERT_NE(prompter, nullptr) << "the show came up";
    QWidget* output = outputOf(prompter);

    // Quit from the show's keyboard; Escape on the question.
    int questions = 0;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = editor->findChild<QMessageBox*>();
        if (!box || !box->isVisible())
            return;
        answer.stop();
        ++questions;
        QTest::keyClick(box, Qt::Key_Escape);
    });
    answer.start();
    QTest::keyClick(output->window(), Qt::Key_Q, Qt::ControlModifier);
    answer.stop();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(quits, 0) << "Cancel stopped the quit";
    EXPECT_TRUE(editor->isVisible());
    ASSERT_EQ(script->Prompter(), prompter) << "the show still plays";
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(prompter); }, 10000))
        << "the show took the keyboard back; active window: "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
    // What the window manager sends after has come and gone.
    QTest::qWait(300);
    EXPECT_TRUE(shown(prompter)) << "the show kept the keyboard";

    // The operator's screen shows the show where it stands, not the editor.
    const QRect where(output->mapToGlobal(QPoint(0, 0)), output->size());
    QScreen* screen = QGuiApplication::screenAt(where.center());
    ASSERT_NE(screen, nullptr);
    int grey = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage shot = screenShot(screen, QStringLiteral("quit-cancelled-%1").arg(QLatin1String(c.name)));
            grey = editorGreyPixels(shot, where.translated(-screen->geometry().topLeft()));
            return grey == 0;
        },
        10000))
        << grey << " pixels of the editor over the show";

    // The keys reach the show; Esc twice brings the editor back.
    clsPrompter& engine = containerOf(prompter)->oPrompter();
    EXPECT_TRUE(spaceRunsAndPauses(engine));
    keyToFocus(Qt::Key_Escape);
    keyToFocus(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !script->Prompter() && editor->isVisible(); }, 10000));
    EXPECT_TRUE(script->Modified()) << "the changes are still there";
}

INSTANTIATE_TEST_SUITE_P(Shows, QuitCancelledOnAirTest, ::testing::ValuesIn(everyShowCase()), showCaseName);

} // namespace
