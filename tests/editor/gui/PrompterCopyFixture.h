#pragma once
// The prompter copy's window tests: an editor holding a long script, the
// prompter's look set, and a stand-in slow restyling step that makes the
// copy long on any machine; the copy is run with the event loop watched and
// the progress window looked at once it shows.

#include "EditorWindowFixture.h"
#include "common/Inked.h"
#include "LoopWatch.h"
#include "PrompterTestWindows.h"

#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/ScriptLoad.h"
#include "app/settings/mPreferences.h"
#include "editor/controls/cCustomTabs.h"
#include "prompter/windows/PrompterWindows.h"
#include "prompter/windows/ccPrompterDirect.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/direct/clsPrompterCanvas.h"
#include "prompter/gl/clsPrompterSurface.h"
#include "prompter/windows/winPrompter.h"
#include "prompter/windows/winPrompterDirect.h"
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

inline int prompterWindows()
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

class PrompterCopyProgressTest : public EditorWindowFixture {
protected:
    PrompterCopyProgressTest()
    {
        useWindowedDirectPrompter();
        // 1,200 paragraphs at 2 ms each: the copy takes well over half a
        // second, and a copy that held the event loop would hold it for
        // 2.4 s or more.
        ccScriptPrompter::restyleStepHook() = slowCopyStep;
    }
    ~PrompterCopyProgressTest() override
    {
        ccScriptPrompter::restyleStepHook() = {};
        stopEveryPrompter(manager);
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
