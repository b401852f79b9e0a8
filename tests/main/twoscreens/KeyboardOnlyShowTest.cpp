// The program as its own start-up leaves it on a desktop (a window manager
// focuses its windows), driven by keys alone through
// the X server, as a keyboard gives them: Ctrl+O, the file's path and
// Return open a script; Ctrl+Tab turns to the Setup page with the keys on
// its Prompt button, Space plays the show, Space runs it and the
// prompter's Exit key (Escape, twice: stop, then leave) brings the editor
// back on its text; File > Prompt's Ctrl+R plays it again; Ctrl+PageUp,
// Ctrl+PageDown, Ctrl+Tab and Ctrl+Shift+Tab turn the pages round, the keys
// each time on the page shown.

#include "common/XInput.h"
#include "main/StartedProgram.h"

#include "app/menus/VelorinMenuBar.h"
#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/ScriptDialogs.h"
#include "editor/controls/cCustomTabs.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/view/ftcScriptEditor.h"
#include "editor/window/ccScriptFileMenu.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/windows/winPrompterDirect.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

constexpr xcb_keysym_t kTab = 0xff09;
constexpr xcb_keysym_t kPageUp = 0xff55;
constexpr xcb_keysym_t kPageDown = 0xff56;

class KeyboardOnlyShow : public ::testing::Test, protected StartedProgram {
protected:
    KeyboardOnlyShow()
    {
        ZRB_Preferences::setBooleanValue("FullScreenMode", false);
        ZRB_Preferences::setBooleanValue("OpenGL", false);
        ZRB_Preferences::setBooleanValue("ShowTimer", false);
        ZRB_Preferences::setBooleanValue("CheckUpdatesAtStartup", false);
        ZRB_Preferences::setStringValue("StyleFont", "Liberation Sans");
        ScriptDialogs::alert = [this](int, const QString& message, const QString& explanation, const QString&,
                                      const QString&, const QString&) {
            alerts << message + QStringLiteral(" | ") + explanation;
            return 1;
        };
        // A path typed key by key: lower-case letters, digits and signs.
        folder = QStringLiteral("/tmp/velorin-keys-%1").arg(::getpid());
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        file = folder + QStringLiteral("/news.vl5s");
        QFile::copy(QStringLiteral(VELORIN_TEST_DATA_DIR "/editor/evening-news.vl5s"), file);
        app->Start({});
    }
    ~KeyboardOnlyShow() override
    {
        endProgram();
        ScriptDialogs::restoreDefaults();
        QDir(folder).removeRecursively();
    }

    static QString snapshot(const char* name)
    {
        const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
        QDir().mkpath(dir);
        return dir + QLatin1Char('/') + QLatin1String(name);
    }

    // The editor of the script opened from the file.
    winScriptEditor* editorOfFile()
    {
        const clsScriptList& list = app->ScriptManager().ScriptList();
        for (int32_t i = 0; i < list.ItemCount(); ++i)
            if (auto* editor = dynamic_cast<winScriptEditor*>(list.Item(i)->Editor()))
                if (editor->windowTitle().contains(QLatin1String("news")))
                    return editor;
        return nullptr;
    }

    // A show in its window with the keys, running, and then the Exit key:
    // the editor comes back with the keys.
    void playAndComeBack(winScriptEditor* editor, const std::function<void()>& start, const char* shot)
    {
        const auto script = editor->Script();
        start();
        QPointer<winPrompterDirect> prompter;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (prompter = dynamic_cast<winPrompterDirect*>(script->Prompter())) != nullptr; }, 20000))
            << "no show";
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return prompter && !prompter->ccPrompter()->Building() && prompter->ccPrompter()->Timer(); }, 30000));
        ASSERT_TRUE(QTest::qWaitForWindowActive(prompter));
        // The show comes up paused; its Pause/Resume key (Space) runs it.
        if (!prompter->ccPrompter()->oPrompter().IsRunning())
            input.keyToFocus(XInput::Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return prompter->ccPrompter()->oPrompter().IsRunning(); }, 10000))
            << "the show does not run";
        prompter->grab().save(snapshot(shot));
        // The Exit key stops the running show first, and then leaves it.
        input.keyToFocus(XInput::Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter->ccPrompter()->oPrompter().IsStarted(); }, 10000))
            << "Escape did not stop the show";
        input.keyToFocus(XInput::Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return script->Prompter() == nullptr; }, 10000)) << "Escape left the show up";
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
        // Back on the text, the caret where the show stopped.
        ftcScriptEditor* text = editor->content()->findChild<ftcScriptEditor*>(QStringLiteral("ftcScript"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->ppMain->currentIndex() == 1 && text->hasFocus(); }, 10000))
            << "page " << editor->ppMain->currentIndex();
    }

    XInput input;
    QStringList alerts;
    QString folder;
    QString file;
};

// Whether the ring that says where the keys are shows around the button.
bool ringShows(const QImage& shot, const QWidget* button, const QWidget* in)
{
    // Anywhere on the button's left edge, inside its outline: blue, where
    // the window and its buttons are grey.
    for (int x = 0; x < 4; ++x) {
        const QRgb pixel = shot.pixel(button->mapTo(in, QPoint(x, button->height() / 2)));
        if (qBlue(pixel) > 200 && qBlue(pixel) - qRed(pixel) > 80)
            return true;
    }
    return false;
}

TEST_F(KeyboardOnlyShow, FromOpeningAFileToARunningShowAndBack)
{
    ASSERT_TRUE(input.ready());
    winScriptEditor* first = onlyEditor();
    ASSERT_TRUE(first);
    ASSERT_TRUE(QTest::qWaitForWindowActive(first));

    // Ctrl+O, the path, Return: the dialog's steps run from its own loop.
    int step = 0;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* field = dialog ? qobject_cast<QLineEdit*>(QApplication::focusWidget()) : nullptr;
        if (!field || !dialog->isActiveWindow())
            return;
        if (step == 0) {
            input.typeToFocus(file.toLatin1().constData());
            step = 1;
        } else if (step == 1 && field->text() == file) {
            input.keyToFocus(XInput::Return);
            step = 2;
        }
    });
    typist.start(20);
    input.keyToFocus('o', XInput::ControlHeld);
    winScriptEditor* editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = editorOfFile()) != nullptr; }, 30000))
        << "the script did not open (step " << step << ")";
    typist.stop();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    ftcScriptEditor* text = editor->content()->findChild<ftcScriptEditor*>(QStringLiteral("ftcScript"));
    ASSERT_TRUE(text);
    ASSERT_TRUE(QTest::qWaitFor([&] { return text->hasFocus(); }, 10000)) << "the keys are not in the text";
    ASSERT_EQ(editor->ppMain->currentIndex(), 1);

    // Ctrl+Tab: the Setup page, the keys on its Prompt button.
    input.keyToFocus(kTab, XInput::ControlHeld);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->ppMain->currentIndex() == 2 && editor->btnPrompt->hasFocus(); },
                                10000))
        << "page " << editor->ppMain->currentIndex();
    EXPECT_EQ(editor->ccTabMain->Value(), 2);
    QTest::qWait(50);
    const QImage setup = editor->content()->grab().toImage();
    setup.save(snapshot("keys-setup-page.png"));
    EXPECT_TRUE(ringShows(setup, editor->btnPrompt, editor->content()));

    // Space on the button plays the show; Escape ends it.
    playAndComeBack(editor, [&] { input.keyToFocus(XInput::Space); }, "keys-show-from-button.png");
    if (HasFatalFailure())
        return;

    // File > Prompt shows its shortcut, and the shortcut plays the show.
    QAction* prompt = VelorinMenuBar::instance().item(QStringLiteral("FilePrompt"));
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    playAndComeBack(editor, [&] { input.keyToFocus('r', XInput::ControlHeld); }, "keys-show-from-menu.png");
    if (HasFatalFailure())
        return;

    // Round the pages from the text: Ctrl+PageUp to File (the keys on its
    // first button), Ctrl+PageDown back to Home (the keys in the text),
    // Ctrl+Tab to Setup, Ctrl+PageDown past the last page to the first,
    // Ctrl+Shift+Tab back past it, Ctrl+PageUp to Home.
    const struct {
        xcb_keysym_t key;
        uint16_t held;
        int page;
    } turns[] = {
        {kPageUp, XInput::ControlHeld, 0},
        {kPageDown, XInput::ControlHeld, 1},
        {kTab, XInput::ControlHeld, 2},
        {kPageDown, XInput::ControlHeld, 0},
        {kTab, XInput::ControlHeld | XInput::ShiftHeld, 2},
        {kPageUp, XInput::ControlHeld, 1},
    };
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.page);
        input.keyToFocus(turn.key, turn.held);
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->ppMain->currentIndex() == turn.page; }, 10000))
            << "page " << editor->ppMain->currentIndex();
        QWidget* keys = QApplication::focusWidget();
        ASSERT_TRUE(keys);
        EXPECT_TRUE(editor->ppMain->currentWidget()->isAncestorOf(keys)) << keys->objectName().toStdString();
        if (turn.page == 1) {
            EXPECT_EQ(keys, text);
        }
        if (turn.page == 0) {
            const QImage shot = editor->content()->grab().toImage();
            shot.save(snapshot("keys-file-page.png"));
            EXPECT_TRUE(ringShows(shot, keys, editor->content())) << keys->objectName().toStdString();
        }
    }
    // No tab character reached the text, nothing was changed.
    EXPECT_FALSE(editor->Script()->Modified());
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

} // namespace
