// Showing a long script in a prompter, on real windows: the copy runs like
// a load. A timer keeps firing while the script is copied, restyled and
// laid out, a progress window shows after about half a second, and the
// prompter shows the script when the copy is done; the Setup page goes back
// to the page the user came from at Cancel; Prompt pressed again during the
// copy makes no second window. A copy cancelled, or abandoned as the
// prompter closes, is tested in tests/editor/lifetimes (under the address
// sanitizer too).

#include "PrompterCopyFixture.h"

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
