// File > Open asked for from a show on two screens (Ctrl+O, the editor
// being covered), with the program's own start-up and a window manager, on
// both drawing paths: the open's dialog stands over the operator's picture
// while it is answered; then the show has its keys and its frames again
// and nothing of ours stands over either picture, whether the dialog was
// answered with a file or cancelled. The file chosen opens as a file handed
// over during a show does, once the show has ended.

#include "common/FocusKeys.h"
#include "main/HandOver.h"
#include "main/twoscreens/OnAirShow.h"

#include "app/scripts/ScriptDialogs.h"
#include "app/scripts/ScriptLoad.h"
#include "platform/system/WindowStacking.h"
#include "platform/system/WorkPulse.h"
#include "prompter/engine/clsPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

class OpenFromTheShowTest : public ::testing::TestWithParam<ShowCase>, protected OnAirShow {
protected:
    OpenFromTheShowTest()
    {
        preferShow(GetParam());
        app->Start({});
        saved = ScriptDialogs::openFile;
        // The open's dialog: a window of the program's over the one it is
        // opened from, answered (with the file, or cancelled) once the test
        // has seen it up.
        ScriptDialogs::openFile = [this](QWidget* parent, const QString&) {
            QDialog dialog(parent);
            dialog.setWindowTitle(QStringLiteral("Open"));
            dialog.resize(400, 300);
            dialogShown = false;
            dialogParent = parent;
            QTimer look;
            look.setInterval(20);
            QObject::connect(&look, &QTimer::timeout, &dialog, [&] {
                if (!dialog.isActiveWindow())
                    return;
                dialogShown = true;
                dialogShot = screenShot(operatorScreen(),
                                        QStringLiteral("open-from-show-%1-dialog").arg(GetParam().name));
                dialog.done(answer.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
            });
            look.start();
            return dialog.exec() == QDialog::Accepted ? answer : QString();
        };
    }
    ~OpenFromTheShowTest() override { ScriptDialogs::openFile = saved; }

    // The frames the operator's picture has drawn.
    static int64_t framesOf(IPrompterWindow* prompter)
    {
        if (auto* gl = dynamic_cast<winPrompterFullScreen*>(prompter))
            return gl->OutputWindow() ? gl->OutputWindow()->FramesRendered() : -1;
        if (auto* direct = dynamic_cast<clsPrompterCanvas*>(outputOf(prompter)))
            return direct->FramesRendered();
        return -1;
    }

    // The show is whole again: its window has the keyboard, its frames go
    // on, and no window of ours but the show's stands over either monitor
    // (no editor's grey on either, no window of ours but the show's shown
    // there).
    ::testing::AssertionResult showWhole(IPrompterWindow* prompter, const QString& step)
    {
        QWidget* keys = outputOf(prompter)->window();
        if (!keys->isActiveWindow())
            return ::testing::AssertionFailure() << "the show's window has not the keyboard";
        const std::vector<QWidget*> show = showWindows(prompter);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || std::find(show.begin(), show.end(), w) != show.end()
                || w->property(IPrompterWindow::kShowScreenProperty).toBool())
                continue;
            if (w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
                continue;  // the standby's cover
            const QRect frame = w->frameGeometry();
            for (QScreen* s : {operatorScreen(), talentScreen()})
                if (s && s->geometry().intersects(frame) && WindowStacking::above(w, keys).value_or(false))
                    return ::testing::AssertionFailure()
                           << w->metaObject()->className() << " '" << w->windowTitle().toStdString()
                           << "' stands over the show";
        }
        for (QScreen* s : {operatorScreen(), talentScreen()}) {
            const QImage shot = screenShot(s, QStringLiteral("open-from-show-%1-%2-%3")
                                                  .arg(QLatin1String(GetParam().name), step, s->name()));
            if (editorGreyPixels(shot, shot.rect()) > 0)
                return ::testing::AssertionFailure() << "the editor shows on " << s->name().toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    ScriptDialogs::OpenHook saved;
    QString answer;
    bool dialogShown = false;
    QPointer<QWidget> dialogParent;
    QImage dialogShot;
    QTemporaryDir folder;
};

TEST_P(OpenFromTheShowTest, TheOpensDialogStandsOverTheShowOnlyWhileItIsAnsweredAndTheFileOpensAfterTheShow)
{
    winScriptEditor* editor = placedEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(openWords(editor, folder, 300));
    IPrompterWindow* prompter = showFrom(editor);
    ASSERT_NE(prompter, nullptr) << "the show came up";
    const clsPrompter& engine = containerOf(prompter)->oPrompter();
    keyToFocus(Qt::Key_Space);
    ASSERT_TRUE(engine.IsRunning());
    const QString news = HandOver::writeFile(folder, QStringLiteral("Late News.txt"), wordLines(2000));

    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "a file chosen" : "cancelled");
        answer = chosen ? news : QString();
        dialogShown = false;
        keyToFocus(Qt::Key_O, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogShown; }, 10000)) << "the open's dialog came up";
        EXPECT_TRUE(dialogParent && dialogParent->window() == outputOf(prompter)->window())
            << "the dialog stands over the operator's picture";
        const QString step = chosen ? QStringLiteral("opened") : QStringLiteral("cancelled");
        EXPECT_TRUE(QTest::qWaitFor([&] { return showWhole(prompter, step); }, 10000))
            << showWhole(prompter, step).message();
        // Its keys and frames: Space pauses and runs it again, frames come.
        keyToFocus(Qt::Key_Space);
        EXPECT_FALSE(engine.IsRunning()) << "Space paused the show";
        keyToFocus(Qt::Key_Space);
        EXPECT_TRUE(engine.IsRunning()) << "Space ran it again";
        const int64_t frames = framesOf(prompter);
        EXPECT_TRUE(QTest::qWaitFor([&] { return framesOf(prompter) > frames + 5; }, 10000)) << "frames go on";
        EXPECT_EQ(app->ScriptManager().ScriptList().ItemCount(), 1) << "nothing opened during the show";
    }

    // Esc Esc ends the show; the file chosen opens then, its editor in front.
    keyToFocus(Qt::Key_Escape);
    keyToFocus(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->Script() && !editor->Script()->Prompter(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return app->ScriptManager().ScriptOfFile(news) != nullptr && !WorkPulse::underWay(); }, 30000))
        << "the file chosen opened after the show";
}

INSTANTIATE_TEST_SUITE_P(BothPaths, OpenFromTheShowTest,
                         ::testing::Values(ShowCase{"direct_full_screen", false, true},
                                           ShowCase{"opengl_full_screen", true, true}),
                         showCaseName);

} // namespace
