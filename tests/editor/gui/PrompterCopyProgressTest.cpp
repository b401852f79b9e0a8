// Showing a long script in a prompter, on real windows: the copy runs like
// a load. A timer keeps firing while the script is copied, restyled and
// laid out, a progress window shows after about half a second, and the
// prompter shows the script when the copy is done; Cancel (or the prompter
// closing meanwhile) leaves no prompter window and the editor's text and
// caret as they were; the Setup page goes back to the page the user came
// from; Prompt pressed again during the copy makes no second window.
// A stand-in slow restyling step makes the copy long on any machine.

#include "EditorWindowFixture.h"
#include "LoopWatch.h"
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
#include "textengine/view/FormattedText.h"

#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThread>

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

// What happened while a copy ran: the loop's watch, and the progress window.
struct CopyWatch : LoopWatch {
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

    // Runs the call with the loop watched; once the progress window has
    // shown for a few ticks, saves it and runs the watch's whileShown.
    void watchCopy(CopyWatch& watch, const QString& name, const std::function<void()>& call)
    {
        watch.onTick = [&](QProgressDialog* progress) {
            if (!progress || watch.ticksWhileShown < 5 || watch.ran)
                return;
            watch.ran = true;
            watch.title = progress->windowTitle();
            watch.label = progress->labelText();
            watch.saved = progress->grab().save(outputPath(name + QStringLiteral("-progress.png")));
            if (watch.whileShown)
                watch.whileShown(*progress);
        };
        watch.run(qPrintable(name), call);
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

    // The timer fired all through the copy, which was long enough to show progress.
    static void expectLive(const CopyWatch& watch)
    {
        EXPECT_GT(watch.tookMs, 600) << "the copy was long enough to show progress";
        watch.expectLive();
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

// A prompter window resized while another script loads (a window manager's
// resize, a screen change: no user input, so nothing holds it back) takes
// its new size once the load is over: laid out anew inside the load, it
// would be long work inside long work, with a second progress window and
// the load's Cancel thrown out of the wrong handler. The load's Cancel still
// cancels the load, and the size still follows.
TEST_F(PrompterCopyProgressTest, APrompterResizedDuringAnotherLoadTakesItsSizeOnceTheLoadIsOver)
{
    winScriptEditor* editor = openLongScript();
    ASSERT_TRUE(editor);
    const std::shared_ptr<clsScript> script = editor->Script();
    editor->BeginPrompting();
    auto* prompter = dynamic_cast<winPrompterDirect*>(script->Prompter());
    ASSERT_TRUE(prompter);
    ccScriptPrompter* container = prompter->ccPrompter();
    ccScriptPrompter::restyleStepHook() = {};

    // A text file slow to read: 512 KB, 16 KB a read, 40 ms each, about
    // 1.3 s in all.
    QTemporaryDir temp;
    const auto writeFeed = [&](const char* name) {
        const QString file = temp.filePath(QStringLiteral("news-%1.txt").arg(QLatin1String(name)));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        const QByteArray line("A line of the news feed, to be read later in the evening.\n");
        QByteArray text;
        while (text.size() < (512 << 10))
            text += line;
        out.write(text);
        return file;
    };
    ScriptLoad::sliceReader = [](QIODevice& f, char* into, qint64 most) -> qint64 {
        QThread::msleep(40);
        return f.read(into, std::min<qint64>(most, 16 << 10));
    };
    struct Case {
        const char* name;
        bool cancel;
        int wider;
    };
    for (const Case& c : {Case{"finished", false, 160}, Case{"cancelled", true, 320}}) {
        SCOPED_TRACE(c.name);
        const QString file = writeFeed(c.name);
        const int32_t scriptsBefore = manager.ScriptList().ItemCount();
        const int32_t widthBefore = container->oPrompter().Width;
        const int textWidthBefore = container->ftcPrompter()->width();
        ASSERT_EQ(widthBefore, prompter->cvPrompter()->width());
        const QSize size = prompter->size();
        bool resized = false;
        bool cancelled = false;
        bool takenDuringLoad = false;
        LoopWatch watch;
        watch.onTick = [&](QProgressDialog* progress) {
            takenDuringLoad = takenDuringLoad || container->oPrompter().Width != widthBefore;
            if (!progress)
                return;
            if (!resized) {
                prompter->resize(size.width() + c.wider, size.height());
                resized = true;
            } else if (c.cancel && !cancelled && watch.ticksWhileShown > 10) {
                cancelled = true;
                clickCancel(*progress);
            }
        };
        watch.run(c.name, [&] { manager.FileOpenRecentAction(file); });

        EXPECT_TRUE(resized) << "the load showed its progress window";
        EXPECT_EQ(watch.mostProgressWindows, 1) << "one progress window: the load's";
        EXPECT_FALSE(takenDuringLoad) << "the prompter was laid out anew inside the load";
        EXPECT_EQ(cancelled, c.cancel);
        EXPECT_EQ(ScriptLoad::progressWindow(), nullptr);
        EXPECT_EQ(manager.ScriptList().ItemCount(), scriptsBefore + (c.cancel ? 0 : 1));
        // Once the load is over, the prompter takes its new size.
        QTRY_COMPARE(container->oPrompter().Width, prompter->cvPrompter()->width());
        EXPECT_GT(container->oPrompter().Width, widthBefore);
        EXPECT_GT(container->ftcPrompter()->width(), textWidthBefore) << "the text wrapped at the new width";
        EXPECT_EQ(script->Prompter(), prompter);
        // A frame at the new size: the control strip spans the whole width,
        // and the text shows.
        QImage shown;
        const auto stripAtRightEdge = [&] {
            shown = prompter->cvPrompter()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            return shown.width() > 10 && (shown.pixel(shown.width() - 3, 10) & 0xFFFFFF) != kBackground;
        };
        QTRY_VERIFY_WITH_TIMEOUT(stripAtRightEdge(), 10000);
        shown.save(outputPath(QStringLiteral("resize-during-load-%1.png").arg(c.name)));
        EXPECT_EQ(shown.width(), container->oPrompter().Width);
        EXPECT_GT(textPixels(shown), 500);
    }
    ScriptLoad::restoreDefaults();
}
