// A prompter's copy abandoned half way, on real windows: Cancel in its
// progress window, or the script stopping prompting from a timer while the
// copy runs (the prompter goes while its copy's frames are on the stack),
// leaves no prompter window and the editor's text, caret, unsaved state and
// page as they were, and Prompt works again afterwards.

#include "gui/PrompterCopyFixture.h"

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
