// Showing a long script in a prompter, on real windows: the copy runs like
// a load. A timer keeps firing while the script is copied, restyled and
// laid out, a progress window shows after about half a second, and the
// prompter shows the script when the copy is done; Cancel (or the prompter
// closing meanwhile) leaves no prompter window and the editor's text and
// caret as they were; the Setup page goes back to the page the user came
// from; Prompt pressed again during the copy makes no second window.
// A stand-in slow restyling step makes the copy long on any machine.

#include "EditorWindowFixture.h"
#include "PrompterTestWindows.h"

#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/ScriptLoad.h"
#include "app/settings/mPreferences.h"
#include "editor/controls/cCustomTabs.h"
#include "prompter/PrompterWindows.h"
#include "prompter/ccPrompterDirect.h"
#include "prompter/ccScriptPrompter.h"
#include "prompter/clsPrompterCanvas.h"
#include "prompter/clsPrompterSurface.h"
#include "prompter/winPrompter.h"
#include "prompter/winPrompterDirect.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// Pixels clearly brighter than the background: the prompter's light text.
int textPixels(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            n += qRed(c) > 140 && qGreen(c) > 140 && qBlue(c) > 140 ? 1 : 0;
        }
    return n;
}

int prompterWindows()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += isPrompterWindow(w) ? 1 : 0;
    return n;
}

// What happened while a copy ran: the timer's ticks, and the progress window.
struct CopyWatch {
    int ticks = 0;
    qint64 longestGapMs = 0;
    qint64 tookMs = 0;
    int ticksWhileShown = 0;
    QString title;
    QString label;
    bool saved = false;
    // Run once the progress window has shown for a few ticks.
    std::function<void(QProgressDialog&)> whileShown;
    bool ran = false;
};

} // namespace

class PrompterCopyProgressTest : public EditorWindowFixture {
protected:
    PrompterCopyProgressTest()
    {
        PrompterWindows::registerFactory();
        ZRB_Preferences::setBooleanValue("FullScreenMode", false);
        ZRB_Preferences::setBooleanValue("OpenGL", false);
        ZRB_Preferences::setBooleanValue("ShowTimer", false);
        ZRB_Preferences::setIntegerValue("PrompterCue", 0);
        ZRB_Preferences::setIntegerValue("PrompterFontSize", 60);
        ZRB_Preferences::setStringValue("StyleFont", "Liberation Sans");
        ZRB_Preferences::setColorValue("BackgroundColor", Color(kBackground));
        // 1,200 paragraphs at 2 ms each: the copy takes well over half a
        // second, and a copy that held the event loop would hold it for
        // 2.4 s or more.
        ccScriptPrompter::restyleStepHook() = slowCopyStep;
    }
    ~PrompterCopyProgressTest() override
    {
        ccScriptPrompter::restyleStepHook() = {};
        for (int32_t i = 0; i < manager.ScriptList().ItemCount(); ++i)
            if (const auto script = manager.ScriptList().Item(i); script && script->Prompter())
                script->StopPrompting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ScriptWindows::setPrompterFactory({});
    }

    // An editor holding a long script, an unsaved change and the caret
    // in the middle of it.
    winScriptEditor* openLongScript()
    {
        winScriptEditor* editor = openScript();
        if (!editor || !activate(editor))
            return nullptr;
        Text text;
        for (int p = 0; p < 1200; ++p)
            text += TextUtil::fromUtf8("Story " + std::to_string(p) + " with some words to read\r");
        editor->setText(text);
        editor->RefreshScript();
        editor->Script()->setModified(true);
        editor->getDoc()->setInsertionPoint(400, 6, true);
        return editor;
    }

    // Runs the call with a 10 ms timer watching the copy.
    void watchCopy(CopyWatch& watch, const QString& name, const std::function<void()>& call)
    {
        QTimer timer;
        timer.setInterval(10);
        QElapsedTimer took;
        QElapsedTimer sinceTick;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ++watch.ticks;
            if (sinceTick.isValid())
                watch.longestGapMs = std::max(watch.longestGapMs, sinceTick.elapsed());
            sinceTick.start();
            QProgressDialog* progress = ScriptLoad::progressWindow();
            if (!progress || !progress->isVisible())
                return;
            if (++watch.ticksWhileShown < 5 || watch.ran)
                return;
            watch.ran = true;
            watch.title = progress->windowTitle();
            watch.label = progress->labelText();
            watch.saved = progress->grab().save(outputPath(name + QStringLiteral("-progress.png")));
            if (watch.whileShown)
                watch.whileShown(*progress);
        });
        timer.start();
        took.start();
        call();
        watch.tookMs = took.elapsed();
        timer.stop();
        std::printf("%s: %lld ms, %d ticks, longest gap between ticks %lld ms\n", qPrintable(name),
                    static_cast<long long>(watch.tookMs), watch.ticks, static_cast<long long>(watch.longestGapMs));
    }

    static QImage grabPrompter(IPrompterWindow* prompter)
    {
        if (auto* gl = dynamic_cast<winPrompter*>(prompter)) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return gl->FramesRendered() > 0; }, 10000));
            return gl->OpenGLSurface1()->grabFramebuffer();
        }
        if (auto* direct = dynamic_cast<winPrompterDirect*>(prompter)) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return direct->cvPrompter()->FramesRendered() > 0; }, 10000));
            return direct->cvPrompter()->grab().toImage();
        }
        return {};
    }

    // The timer fired all through the copy: often, and never held up long.
    // The bound leaves room for a busy machine, where the OpenGL window's
    // first frame alone has held the loop for 0.7 s; a copy that held it
    // would show a gap of its whole length.
    static void expectLive(const CopyWatch& watch)
    {
        EXPECT_GT(watch.tookMs, 600) << "the copy was long enough to show progress";
        EXPECT_GE(watch.ticks, 8);
        EXPECT_LT(watch.longestGapMs, 1000);
    }

    static void clickCancel(QProgressDialog& progress)
    {
        QPushButton* cancel = progress.findChild<QPushButton*>();
        ASSERT_TRUE(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
    }
};

TEST_F(PrompterCopyProgressTest, PromptCopiesWithProgressWhileTheWindowsLiveAndThenShowsTheScript)
{
    for (const bool openGL : {false, true}) {
        SCOPED_TRACE(openGL ? "OpenGL" : "direct");
        ZRB_Preferences::setBooleanValue("OpenGL", openGL);
        winScriptEditor* editor = openLongScript();
        ASSERT_TRUE(editor);
        const std::shared_ptr<clsScript> script = editor->Script();
        editor->getDoc()->setInsertionPoint(0, 0, true);
        const QString name = QStringLiteral("prompt-copy-%1").arg(openGL ? "opengl" : "direct");

        CopyWatch watch;
        watchCopy(watch, name, [&] { editor->BeginPrompting(); });

        EXPECT_TRUE(watch.ran) << "the progress window showed";
        EXPECT_TRUE(watch.saved);
        EXPECT_EQ(watch.title, "Prompter");
        EXPECT_TRUE(watch.label.startsWith(QStringLiteral("Preparing \u201C"))) << watch.label.toStdString();
        expectLive(watch);
        EXPECT_EQ(ScriptLoad::progressWindow(), nullptr) << "the progress window is gone";

        IPrompterWindow* prompter = script->Prompter();
        ASSERT_TRUE(prompter);
        auto* window = dynamic_cast<QWidget*>(prompter);
        ASSERT_TRUE(window && window->isVisible());
        EXPECT_EQ(dynamic_cast<winPrompter*>(prompter) != nullptr, openGL);
        // The script's first lines stand at the cue.
        const QImage shown = grabPrompter(prompter);
        shown.save(outputPath(name + QStringLiteral("-shown.png")));
        EXPECT_GT(textPixels(shown), 500) << "the prompter shows the script's text";

        script->StopPrompting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closeEveryEditor(manager);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PrompterCopyProgressTest, ACancelledOrClosedCopyLeavesNoPrompterAndTheEditorAsItWas)
{
    struct Way {
        const char* name;
        std::function<void(QProgressDialog&, clsScript&)> abandon;
    };
    const Way ways[] = {
        {"cancel", [](QProgressDialog& progress, clsScript&) { clickCancel(progress); }},
        // The prompter leaves (the script stops prompting) while its copy is made.
        {"stop", [](QProgressDialog&, clsScript& script) { script.StopPrompting(); }},
    };
    winScriptEditor* editor = openLongScript();
    ASSERT_TRUE(editor);
    const std::shared_ptr<clsScript> script = editor->Script();
    const std::string xmlBefore = editor->getXML();
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        CopyWatch watch;
        watch.whileShown = [&](QProgressDialog& progress) { way.abandon(progress, *script); };
        watchCopy(watch, QStringLiteral("prompt-%1").arg(way.name), [&] { editor->BeginPrompting(); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_TRUE(watch.ran) << "the progress window showed";
        EXPECT_EQ(ScriptLoad::progressWindow(), nullptr);
        EXPECT_EQ(script->Prompter(), nullptr);
        EXPECT_EQ(prompterWindows(), 0) << "no prompter window stays";
        // The editor as it was: text, caret, unsaved state, page.
        EXPECT_EQ(editor->getXML(), xmlBefore);
        const FTInsertionOffset caret = editor->getDoc()->getInsertionOffset();
        EXPECT_EQ(caret.paragraph, 400);
        EXPECT_EQ(caret.offset, 6);
        EXPECT_TRUE(script->Modified());
        EXPECT_EQ(editor->ppMain->currentIndex(), 1);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // And Prompt works again afterwards.
    editor->BeginPrompting();
    ASSERT_TRUE(script->Prompter());
    EXPECT_GT(textPixels(grabPrompter(script->Prompter())), 500);
}

TEST_F(PrompterCopyProgressTest, TheSetupPageCopiesWithProgressAndACancelGoesBackToThePageBefore)
{
    winScriptEditor* editor = openLongScript();
    ASSERT_TRUE(editor);
    const std::string xmlBefore = editor->getXML();
    ccPrompterDirect* mini = editor->MiniPrompter();
    ASSERT_TRUE(mini);

    // From the File page, cancelled: back on the File page, the editor untouched.
    editor->SetTabPanel(0);
    CopyWatch cancelled;
    cancelled.whileShown = [](QProgressDialog& progress) { clickCancel(progress); };
    watchCopy(cancelled, QStringLiteral("setup-cancel"), [&] { editor->ccTabMain->setValue(2); });
    EXPECT_TRUE(cancelled.ran) << "the progress window showed";
    expectLive(cancelled);
    EXPECT_EQ(editor->ppMain->currentIndex(), 0) << "back on the page the user came from";
    EXPECT_EQ(editor->ccTabMain->Value(), 0);
    EXPECT_TRUE(mini->ccPrompter()->CopyCancelled());
    EXPECT_EQ(editor->getXML(), xmlBefore);
    EXPECT_EQ(editor->getDoc()->getInsertionOffset().paragraph, 400);
    EXPECT_EQ(editor->getDoc()->getInsertionOffset().offset, 6);
    EXPECT_EQ(prompterWindows(), 0);

    // From the Home page, to its end: the preview shows the script. The
    // preview asked for again meanwhile (what a change of the text asks)
    // starts no second copy.
    editor->SetTabPanel(1);
    CopyWatch finished;
    finished.whileShown = [&](QProgressDialog&) { editor->runCommand(QStringLiteral("MiniPrompterDisplayScript")); };
    watchCopy(finished, QStringLiteral("setup-copy"), [&] { editor->ccTabMain->setValue(2); });
    EXPECT_TRUE(finished.ran) << "the progress window showed";
    expectLive(finished);
    EXPECT_EQ(editor->ppMain->currentIndex(), 2);
    EXPECT_FALSE(mini->ccPrompter()->CopyCancelled());
    EXPECT_EQ(mini->ccPrompter()->oPrompter().Script(), editor->Script());
    QTRY_VERIFY_WITH_TIMEOUT(mini->cvPrompter()->FramesRendered() > 0 && !mini->ccPrompter()->Building(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(textPixels(mini->cvPrompter()->grab().toImage()) > 500, 10000);
    mini->cvPrompter()->grab().save(outputPath(QStringLiteral("setup-copy-shown.png")));
    EXPECT_EQ(editor->getXML(), xmlBefore);
}

TEST_F(PrompterCopyProgressTest, PromptPressedAgainDuringTheCopyMakesNoSecondWindow)
{
    winScriptEditor* editor = openLongScript();
    ASSERT_TRUE(editor);
    const std::shared_ptr<clsScript> script = editor->Script();
    CopyWatch watch;
    int windowsDuring = -1;
    watch.whileShown = [&](QProgressDialog&) {
        // Prompt again, by its command and by the toolbar's action, while
        // the first copy runs.
        editor->BeginPrompting();
        editor->runCommand(QStringLiteral("btnPrompt_Action"));
        windowsDuring = prompterWindows();
    };
    watchCopy(watch, QStringLiteral("prompt-again"), [&] { editor->BeginPrompting(); });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(watch.ran);
    EXPECT_EQ(windowsDuring, 1);
    EXPECT_EQ(prompterWindows(), 1);
    IPrompterWindow* prompter = script->Prompter();
    ASSERT_TRUE(prompter);
    auto* direct = dynamic_cast<winPrompterDirect*>(prompter);
    ASSERT_TRUE(direct);
    EXPECT_FALSE(direct->ccPrompter()->Building());
    const QImage shown = grabPrompter(prompter);
    shown.save(outputPath(QStringLiteral("prompt-again-shown.png")));
    EXPECT_GT(textPixels(shown), 500);
}

TEST_F(PrompterCopyProgressTest, ASettingsChangeRestylesALongScriptWithProgressAndNoCancel)
{
    winScriptEditor* editor = openLongScript();
    ASSERT_TRUE(editor);
    const std::shared_ptr<clsScript> script = editor->Script();
    editor->BeginPrompting();
    auto* prompter = dynamic_cast<winPrompterDirect*>(script->Prompter());
    ASSERT_TRUE(prompter);
    const int before = textPixels(grabPrompter(prompter));

    // A bigger prompter font, announced as the preferences window does.
    ZRB_Preferences::setIntegerValue("PrompterFontSize", 90);
    CopyWatch watch;
    bool cancelOffered = true;
    watch.whileShown = [&](QProgressDialog& progress) {
        const QPushButton* cancel = progress.findChild<QPushButton*>();
        cancelOffered = cancel && cancel->isVisible();
    };
    watchCopy(watch, QStringLiteral("reload"), [] { mPreferences::Update(); });

    EXPECT_TRUE(watch.ran) << "the progress window showed";
    expectLive(watch);
    EXPECT_TRUE(watch.label.startsWith(QStringLiteral("Restyling \u201C"))) << watch.label.toStdString();
    EXPECT_FALSE(cancelOffered) << "the old look is gone: nothing to go back to";
    ASSERT_EQ(script->Prompter(), prompter) << "the prompter stays";
    EXPECT_FALSE(prompter->ccPrompter()->Building());
    QImage shown;
    QTRY_VERIFY_WITH_TIMEOUT((shown = prompter->cvPrompter()->grab().toImage(), textPixels(shown) > before), 10000);
    shown.save(outputPath(QStringLiteral("reload-shown.png")));
}
