// The progress window of long work as the program shows it (its own
// start-up, real windows, keys and clicks through the X server). While a
// long file opens the progress window has the keyboard, and what a user
// types ahead into the text meanwhile (Space, Return, letters) presses
// nothing: the load goes on and opens the whole file, the keys dropped;
// Escape and a click on Cancel cancel it. A Space meant for the show while a
// long script is copied for Prompt leaves the copy to end, and the show
// comes up.

#include "common/XInput.h"
#include "main/StartedProgram.h"

#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/ScriptLoad.h"
#include "app/settings/ZRB_Preferences.h"
#include "editor/window/winScriptEditor.h"
#include "platform/text/Text.h"
#include "platform/system/WorkPulse.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "textengine/document/FTDocument.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

QString progressSnapshotPath(const QString& name)
{
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

class ProgressWindowKeys : public ::testing::Test, protected StartedProgram {
protected:
    ProgressWindowKeys()
    {
        ZRB_Preferences::setBooleanValue("FullScreenMode", false);
        ZRB_Preferences::setBooleanValue("DualScreenMode", false);
        ZRB_Preferences::setBooleanValue("OpenGL", false);
        ZRB_Preferences::setBooleanValue("ShowTimer", false);
        app->Start({});
    }

    ~ProgressWindowKeys() override
    {
        ScriptLoad::restoreDefaults();
        ccScriptPrompter::restyleStepHook() = {};
    }

    // What a key test saw of the progress window while the work ran.
    struct Seen {
        bool shown = false;        // it showed and had the keyboard
        bool cancelFocused = false;
        bool cancelDrawn = false;  // its Cancel shows its caption
        bool keysArrived = false;  // every key typed reached the program
        bool cancelledByKeys = false;
        QString title;
    };

    // The progress window of that title showed with the keyboard and a
    // Cancel that has no keyboard and shows its caption, and every key typed
    // reached the program without cancelling the work.
    static ::testing::AssertionResult keysPressedNothing(const Seen& seen, const QString& title)
    {
        if (!seen.shown)
            return ::testing::AssertionFailure() << "the progress window did not show with the keyboard";
        if (seen.title != title)
            return ::testing::AssertionFailure() << "the progress window is " << seen.title.toStdString();
        if (seen.cancelFocused)
            return ::testing::AssertionFailure() << "Cancel has the keyboard";
        if (!seen.cancelDrawn)
            return ::testing::AssertionFailure() << "Cancel shows no caption";
        if (!seen.keysArrived)
            return ::testing::AssertionFailure() << "the keys did not reach the program";
        if (seen.cancelledByKeys)
            return ::testing::AssertionFailure() << "the keys typed cancelled the work";
        return ::testing::AssertionSuccess();
    }

    // Runs the work; once its progress window shows with the keyboard, saves
    // it as a picture, types the keys through the X server, and once they
    // have arrived notes whether they cancelled the work, then does `then`
    // (with the window and its Cancel).
    Seen typeDuring(const std::function<void()>& work, const std::vector<xcb_keysym_t>& typed, const QString& picture,
                    const std::function<void(QProgressDialog&, QPushButton*)>& then)
    {
        Seen seen;
        XInput input;
        EXPECT_TRUE(input.ready());
        KeyPressesArrived arrived;
        int expected = -1;
        bool done = false;
        QTimer steps;
        steps.setInterval(10);
        QObject::connect(&steps, &QTimer::timeout, [&] {
            QProgressDialog* progress = ScriptLoad::progressWindow();
            if (done || !progress || !progress->isVisible())
                return;
            auto* cancel = progress->findChild<QPushButton*>();
            if (expected < 0) {
                if (QApplication::activeWindow() != progress)
                    return;
                seen.shown = true;
                seen.title = progress->windowTitle();
                seen.cancelFocused = cancel && cancel->hasFocus();
                const QImage shot = progress->grab().toImage();
                shot.save(progressSnapshotPath(picture));
                if (cancel && cancel->isVisible()) {
                    const QRect area(cancel->mapTo(progress, QPoint(0, 0)), cancel->size());
                    const QRgb first = shot.pixel(area.center());
                    for (int x = area.left() + 4; x < area.right() - 4 && !seen.cancelDrawn; ++x)
                        seen.cancelDrawn = shot.pixel(x, area.center().y()) != first;
                }
                expected = arrived.count + int(typed.size());
                for (const xcb_keysym_t key : typed)
                    input.key(progress, key);
                return;
            }
            if (arrived.count < expected)
                return;
            done = true;
            seen.keysArrived = true;
            seen.cancelledByKeys = progress->wasCanceled() || !WorkPulse::underWay();
            then(*progress, cancel);
        });
        steps.start();
        work();
        steps.stop();
        return seen;
    }

    // The shown editors' texts, one after the other.
    std::string allText()
    {
        std::string text;
        const clsScriptList& list = app->ScriptManager().ScriptList();
        for (int32_t i = 0; i < list.ItemCount(); ++i)
            if (IScriptEditorWindow* editor = list.Item(i)->Editor())
                text += TextUtil::toUtf8(editor->getDoc()->getText());
        return text;
    }

    QTemporaryDir folder;
};

TEST_F(ProgressWindowKeys, KeysTypedDuringALoadPressNothingEscapeAndAClickCancel)
{
    // 2 MB of text, read a kilobyte at a time (the whole file in about 20 s)
    // until the row lets it go.
    const QString file = folder.filePath(QStringLiteral("Long News.txt"));
    int lines = 0;
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        while (f.size() < 2 << 20)
            f.write(QByteArray("line ") + QByteArray::number(++lines) + " of the evening news, read slowly\n");
    }
    std::atomic<bool> released{false};
    ScriptLoad::sliceReader = [&released](QIODevice& f, char* into, qint64 most) -> qint64 {
        if (released)
            return f.read(into, most);
        QThread::msleep(10);
        return f.read(into, std::min<qint64>(most, 1024));
    };

    enum class Then { LetItEnd, Escape, ClickCancel };
    const struct {
        const char* what;
        std::vector<xcb_keysym_t> typed;
        Then then;
    } rows[] = {
        {"typed ahead with Space and Return, then the load ends",
         {'t', 'y', 'p', 'e', 'd', '2', XInput::Space, XInput::Return},
         Then::LetItEnd},
        {"Space, then Escape", {XInput::Space}, Then::Escape},
        {"Return and a letter, then a click on Cancel", {XInput::Return, 'x'}, Then::ClickCancel},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        released = false;
        XInput input;
        const Seen seen = typeDuring([&] { app->ScriptManager().FileOpenRecentAction(file); }, r.typed,
                                     QStringLiteral("progress-keys-%1").arg(++n),
                                     [&](QProgressDialog& progress, QPushButton* cancel) {
                                         switch (r.then) {
                                         case Then::LetItEnd: released = true; break;
                                         case Then::Escape: input.key(&progress, XInput::Escape); break;
                                         case Then::ClickCancel: input.clickOn(cancel); break;
                                         }
                                     });
        ASSERT_TRUE(keysPressedNothing(seen, QStringLiteral("Opening")));
        EXPECT_EQ(ScriptLoad::progressWindow(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        const std::shared_ptr<clsScript> opened = app->ScriptManager().ScriptOfFile(file);
        if (r.then == Then::LetItEnd) {
            // The whole file, and nothing typed in it.
            ASSERT_NE(opened, nullptr) << "the file opened";
            ASSERT_NE(opened->Editor(), nullptr);
            EXPECT_EQ(opened->Editor()->getDoc()->getParagraphCount(), lines + 1);
            EXPECT_EQ(allText().find("typed2"), std::string::npos) << "the keys typed went into a text";
            closeEveryEditor(app->ScriptManager());
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            app->ScriptManager().FileNewAction();
        } else {
            EXPECT_EQ(opened, nullptr) << "the cancelled file opened";
        }
        // The untitled script the program started with, unchanged.
        ASSERT_EQ(app->ScriptManager().ScriptList().ItemCount(), 1);
        EXPECT_FALSE(app->ScriptManager().ScriptList().Item(0)->Modified());
        EXPECT_TRUE(allText().empty()) << allText().substr(0, 80);
    }
}

TEST_F(ProgressWindowKeys, ASpaceWhileALongScriptIsCopiedForPromptLeavesTheCopyToEndAndTheShowComesUp)
{
    winScriptEditor* editor = onlyEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    Text text;
    for (int p = 0; p < 1500; ++p)
        text += TextUtil::fromUtf8("Story " + std::to_string(p) + " with some words to read\r");
    editor->setText(text);
    editor->RefreshScript();
    editor->getDoc()->setInsertionPoint(0, 0, true);
    const std::shared_ptr<clsScript> script = editor->Script();
    // The copy's restyling holds at its first paragraph, the event loop
    // running as between paragraphs, until the keys have come (a minute at
    // most), however long the progress window and the keys take on a slow
    // machine.
    std::atomic<bool> released{false};
    ccScriptPrompter::restyleStepHook() = [&released] {
        QElapsedTimer held;
        held.start();
        while (!released && held.elapsed() < 60000) {
            QThread::msleep(5);
            WorkPulse::tick();
        }
    };

    const Seen seen = typeDuring([&] { editor->BeginPrompting(); }, {XInput::Space, XInput::Return, XInput::Space},
                                 QStringLiteral("progress-keys-prompt"),
                                 [&](QProgressDialog&, QPushButton*) { released = true; });
    ASSERT_TRUE(keysPressedNothing(seen, QStringLiteral("Prompter")));
    IPrompterWindow* prompter = script->Prompter();
    ASSERT_NE(prompter, nullptr) << "the show came up";
    auto* window = dynamic_cast<QWidget*>(prompter);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    script->StopPrompting();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
