// The Setup page's preview when the editor comes back to the front, on real
// windows: with nothing changed it copies nothing and stays as it is; a
// change shows (the text copied again only when the text changed, the look
// restyled on the copy, a new caret or an engine setting applied to it); and
// Prompt pressed on the Setup page runs the prompter's copy alone, also when
// the editor gets the activation back after it (as a window manager gives
// it back once the progress window is gone).

#include "EditorWindowFixture.h"
#include "PrompterTestWindows.h"

#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/ScriptLoad.h"
#include "app/settings/mPreferences.h"
#include "editor/controls/cCustomTabs.h"
#include "prompter/windows/PrompterWindows.h"
#include "prompter/windows/ccPrompterDirect.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/direct/clsPrompterCanvas.h"
#include "prompter/windows/winPrompterDirect.h"
#include "textengine/document/FTDocument.h"
#include "textengine/view/FormattedText.h"

#include <QProgressDialog>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>

#include <functional>
#include <string>

namespace {

// Pixels of the colour, give or take a little.
int pixelsNear(const QImage& picture, QRgb colour)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            n += std::abs(qRed(c) - qRed(colour)) < 8 && std::abs(qGreen(c) - qGreen(colour)) < 8
                         && std::abs(qBlue(c) - qBlue(colour)) < 8
                     ? 1
                     : 0;
        }
    return n;
}

} // namespace

class MiniPrompterRefreshTest : public EditorWindowFixture {
protected:
    MiniPrompterRefreshTest()
    {
        useWindowedDirectPrompter();
        ccScriptPrompter::restyleStepHook() = [this] {
            ++restyleSteps;
            if (slowSteps)
                QThread::usleep(1000);
        };
        other.resize(200, 100);
        other.show();
    }
    ~MiniPrompterRefreshTest() override
    {
        ccScriptPrompter::restyleStepHook() = {};
        stopEveryPrompter(manager);
        ScriptWindows::setPrompterFactory({});
    }

    // An editor on its Setup page previewing a script of `paragraphs`
    // numbered paragraphs, the caret at the start of paragraph 100.
    winScriptEditor* openOnSetupPage(int paragraphs)
    {
        winScriptEditor* editor = openScript();
        if (!editor || !activate(editor))
            return nullptr;
        Text text;
        for (int p = 0; p < paragraphs; ++p)
            text += TextUtil::fromUtf8("Paragraph " + std::to_string(p) + " of the evening news\r");
        editor->setText(text);
        editor->RefreshScript();
        editor->getDoc()->setInsertionPoint(100, 0, true);
        editor->ccTabMain->setValue(2);
        ccPrompterDirect* mini = editor->MiniPrompter();
        if (!mini || !QTest::qWaitFor([&] { return !mini->ccPrompter()->Building() && frames(mini) > 0; }, 20000))
            return nullptr;
        return editor;
    }

    static int64_t frames(ccPrompterDirect* mini) { return mini->cvPrompter()->FramesRendered(); }

    // The preview's copy moves on to a new revision with every copy made
    // (and with nothing else: a restyling changes runs, not the text).
    static uint64_t copyRevision(ccPrompterDirect* mini)
    {
        return mini->ccPrompter()->ftcPrompter()->getDoc()->getRevision();
    }

    // The editor goes to the back and comes to the front again.
    void comeBack(winScriptEditor* editor)
    {
        ASSERT_TRUE(activate(&other));
        ASSERT_TRUE(activate(editor));
        ccPrompterDirect* mini = editor->MiniPrompter();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !mini->ccPrompter()->Building(); }, 20000));
    }

    static QImage preview(ccPrompterDirect* mini)
    {
        // The frame drawn since the last change.
        const int64_t before = frames(mini);
        mini->Render();
        EXPECT_GT(frames(mini), before);
        return mini->cvPrompter()->grab().toImage();
    }

    QWidget other;
    int restyleSteps = 0;
    bool slowSteps = false;
};

TEST_F(MiniPrompterRefreshTest, ComingBackWithNothingChangedCopiesNothingAndAChangeShows)
{
    winScriptEditor* editor = openOnSetupPage(300);
    ASSERT_TRUE(editor);
    ccPrompterDirect* mini = editor->MiniPrompter();
    ASSERT_TRUE(mini);
    auto* view = editor->findChild<FormattedText*>(QStringLiteral("ftcScript"));
    ASSERT_TRUE(view);

    // Nothing changed: no copy, no restyling, the preview where it stood.
    const uint64_t revision = copyRevision(mini);
    const int steps = restyleSteps;
    const double position = mini->ccPrompter()->oPrompter().Position();
    for (int i = 0; i < 3; ++i)
        comeBack(editor);
    EXPECT_EQ(copyRevision(mini), revision) << "no copy";
    EXPECT_EQ(restyleSteps, steps) << "no restyling";
    EXPECT_EQ(mini->ccPrompter()->oPrompter().Position(), position);

    const QRgb newBackground = 0x604020;
    struct Change {
        const char* name;
        std::function<void()> make;
        bool copies;
        bool restyles;
    };
    const Change changes[] = {
        // Typed while the editor is in the back (the text view reports it):
        // the preview copies the text at once, not again at the return.
        {"edit", [&] { view->InsertTextWithUndo(U"Inserted words "); }, true, true},
        // The caret moved to another paragraph: the preview starts there,
        // from the copy it holds.
        {"caret", [&] { editor->getDoc()->setInsertionPoint(250, 0, true); }, false, false},
        // A setting of the text's look: the copy is restyled, not made again.
        {"look",
         [] {
             ZRB_Preferences::setIntegerValue("PrompterFontSize", 90);
             mPreferences::Update();
         },
         false, true},
        // A setting only the drawing takes.
        {"background",
         [&] {
             ZRB_Preferences::setColorValue("BackgroundColor", Color(newBackground));
             mPreferences::Update();
         },
         false, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const QImage before = preview(mini);
        const uint64_t revisionBefore = copyRevision(mini);
        const int stepsBefore = restyleSteps;
        ASSERT_TRUE(activate(&other));
        change.make();
        const uint64_t revisionMade = copyRevision(mini);
        ASSERT_TRUE(activate(editor));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !mini->ccPrompter()->Building(); }, 20000));

        EXPECT_EQ(copyRevision(mini) != revisionBefore, change.copies);
        EXPECT_EQ(copyRevision(mini), revisionMade) << "the return to the front made no copy of its own";
        EXPECT_EQ(restyleSteps > stepsBefore, change.restyles);
        const QImage after = preview(mini);
        after.save(outputPath(QStringLiteral("mini-refresh-%1.png").arg(QLatin1String(change.name))));
        EXPECT_TRUE(after != before) << "the preview shows the change";
        if (QLatin1String(change.name) == QLatin1String("edit")) {
            EXPECT_TRUE(TextUtil::toQString(mini->ccPrompter()->ftcPrompter()->getDoc()->getText())
                            .contains(QStringLiteral("Inserted words")));
        }
        if (QLatin1String(change.name) == QLatin1String("background")) {
            EXPECT_GT(pixelsNear(after, newBackground), after.width() * after.height() / 2);
        }

        // And coming back once more changes nothing.
        const uint64_t revisionShown = copyRevision(mini);
        const int stepsShown = restyleSteps;
        comeBack(editor);
        EXPECT_EQ(copyRevision(mini), revisionShown);
        EXPECT_EQ(restyleSteps, stepsShown);
    }
}

TEST_F(MiniPrompterRefreshTest, PromptOnTheSetupPageRunsThePrompterCopyAlone)
{
    // 1,200 paragraphs at 1 ms each: every copy long enough to show progress.
    winScriptEditor* editor = openOnSetupPage(1200);
    ASSERT_TRUE(editor);
    ccPrompterDirect* mini = editor->MiniPrompter();
    ASSERT_TRUE(mini);
    slowSteps = true;
    const uint64_t revision = copyRevision(mini);
    restyleSteps = 0;

    // Every progress window shown (each phase of work), through Prompt and
    // the editor's return to the front once the progress window is gone (a
    // window manager hands the activation back to it).
    QStringList phases;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QProgressDialog* progress = ScriptLoad::progressWindow();
        if (progress && progress->isVisible() && (phases.isEmpty() || phases.back() != progress->labelText()))
            phases << progress->labelText();
    });
    watch.start();
    editor->BeginPrompting();
    ASSERT_TRUE(activate(editor));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mini->ccPrompter()->Building(); }, 20000));
    watch.stop();

    ASSERT_EQ(phases.size(), 1) << phases.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(phases.front().startsWith(QStringLiteral("Preparing \u201C")));
    EXPECT_EQ(restyleSteps, editor->getDoc()->getParagraphCount()) << "one restyling: the prompter's copy";
    EXPECT_EQ(copyRevision(mini), revision) << "the preview was not copied again";
    auto* prompter = dynamic_cast<winPrompterDirect*>(editor->Script()->Prompter());
    ASSERT_TRUE(prompter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter->cvPrompter()->FramesRendered() > 0; }, 10000));
    const QImage shown = prompter->cvPrompter()->grab().toImage();
    shown.save(outputPath(QStringLiteral("mini-refresh-prompt.png")));
    EXPECT_LT(pixelsNear(shown, kBackground), shown.width() * shown.height()) << "the prompter shows text";

    // The way back: the editor in front again copies nothing more.
    restyleSteps = 0;
    editor->Script()->StopPrompting();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    editor->SetTabPanel(2);
    comeBack(editor);
    EXPECT_EQ(copyRevision(mini), revision);
    EXPECT_EQ(restyleSteps, 0);
}
