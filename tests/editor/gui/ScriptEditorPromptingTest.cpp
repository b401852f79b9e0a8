// Prompting from the editor window and the way back, with a prompter window
// that records what it is asked: one window however often Prompt is pressed,
// a failing start reported and the editor still usable, the caret where the
// prompter stood and in view, and the Setup page's mini prompter made once,
// stopped while prompting and animating again afterwards.

#include "EditorWindowFixture.h"

#include "app/application/Velorin.h"
#include "app/scripts/IPrompterWindow.h"
#include "editor/controls/cCustomTabs.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/window/ccScriptFileMenu.h"
#include "prompter/windows/ccPrompterDirect.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/view/FormattedText.h"

#include <QStackedWidget>

#include <optional>
#include <stdexcept>

namespace {

// Shared by the fixture and the prompters its factory makes. It lives in the fixture because a
// recorder deletes itself on closing, while the counts are still read afterwards.
struct PrompterLog {
    int made = 0;
    int displays = 0;
    int shows = 0;
    int layouts = 0;
    // Read inside DisplayScript, so a test has to set it before prompting starts.
    bool failDisplay = false;
    // Where the prompter stands when it closes.
    std::optional<std::pair<int32_t, int32_t>> stop;
};

// Stands in for a real prompter. It keeps the script and document it gets from DisplayScript, and
// its Close hands the stopping place back to the script. The calls with empty bodies are not
// recorded.
class RecordingPrompter : public QWidget, public IPrompterWindow {
public:
    // Counted on construction, so a second window shows up in the log even if it is never given a
    // script.
    explicit RecordingPrompter(PrompterLog& log) : m_log(log) { ++m_log.made; }
    void AdvancePrompter(double) override {}
    void ChangeSpeed(double) override {}
    void Close() override
    {
        // The script is held weakly, so an open recorder doesn't keep it alive. If it is already
        // gone, or DisplayScript never ran, Close skips the callback and only deletes the window.
        const auto script = m_script.lock();
        if (script) {
            std::optional<FTInsertionOffset> at;
            if (m_log.stop && m_doc)
                at = FTInsertionOffset(m_doc, m_log.stop->first, m_log.stop->second, false);
            // Null tells the script that no stopping place is known. Otherwise the pointer leads
            // into the local optional and is good only for the length of this call.
            script->OnPrompterClose(at ? &*at : nullptr);
        }
        // Deletion is deferred, so the object survives until its callers have returned. Tests must
        // flush DeferredDelete events before they count on it being gone.
        deleteLater();
    }
    void DisplayScript(const std::shared_ptr<clsScript>& script, const std::shared_ptr<FTDocument>& document) override
    {
        // Counting and storing come before the throw: a failed start still counts as one display,
        // and Close can still reach the script.
        ++m_log.displays;
        m_script = script;
        m_doc = document;
        if (m_log.failDisplay)
            throw std::runtime_error("the prompter could not take the script");
    }
    void PausePrompting() override {}
    void PositionControls() override { ++m_log.layouts; }
    void Reload() override {}
    void Render() override {}
    void ResetDisplay() override {}
    void Show() override { ++m_log.shows; }
    void ShowFitToTime() override {}
    void ShowSettings() override {}

private:
    // A reference, so the log must outlive the window. Assigning a fresh PrompterLog resets the
    // very object the recorder writes to.
    PrompterLog& m_log;
    std::weak_ptr<clsScript> m_script;
    std::shared_ptr<FTDocument> m_doc;
};

class ScriptEditorPromptingTest : public EditorWindowFixture {
protected:
    ScriptEditorPromptingTest()
    {
        // The kind is ignored, so whichever prompter is asked for, a recorder comes back. The
        // lambda captures the fixture, hence the destructor has to remove it.
        ScriptWindows::setPrompterFactory([this](ScriptWindows::PrompterKind) { return new RecordingPrompter(log); });
        // Copied before reportBug is replaced, so the destructor can put back the whole set.
        savedServices = Velorin::services();
        Velorin::services().reportBug = [this](const std::exception_ptr& error) {
            try {
                // An exception_ptr gives up its message only when rethrown and caught.
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                reports << QString::fromUtf8(e.what());
            }
        };
    }
    ~ScriptEditorPromptingTest() override
    {
        ScriptWindows::setPrompterFactory({});
        Velorin::services() = savedServices;
    }

    // False both when there is no mini prompter and when there is one whose timer is null, so
    // callers need not check for the window first.
    static bool animating(winScriptEditor* editor)
    {
        ccPrompterDirect* mini = editor->MiniPrompter();
        return mini && mini->ccPrompter()->Timer() != nullptr;
    }

    PrompterLog log;
    QStringList reports;
    Velorin::Services savedServices;
};

TEST_F(ScriptEditorPromptingTest, TheMiniPrompterIsMadeOnceOverTheSetupPagesLowerAreaAndFollowsTheWindow)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    ccPrompterDirect* mini = editor->MiniPrompter();
    ASSERT_TRUE(mini) << "made when the window took its script";
    EXPECT_EQ(mini->parentWidget(), editor->ppMain->widget(2));
    EXPECT_EQ(mini->geometry(), editor->oFileMenu->geometry());
    EXPECT_TRUE(mini->ccPrompter()->bMiniPrompter);
    editor->CreateMiniPrompter();
    EXPECT_EQ(editor->MiniPrompter(), mini);
    int made = 0;
    // Counts the page's children as well, because a second mini prompter could sit there while the
    // accessor still returned the first.
    for (QObject* child : editor->ppMain->widget(2)->children())
        made += dynamic_cast<ccPrompterDirect*>(child) ? 1 : 0;
    EXPECT_EQ(made, 1);

    const QSize before = mini->size();
    editor->SetTabPanel(2);
    editor->resize(editor->width() + 120, editor->height() + 60);
    QTest::qWait(50);
    EXPECT_EQ(mini->size(), before + QSize(120, 60)) << "locked to all four sides";
    EXPECT_EQ(mini->geometry(), editor->oFileMenu->geometry());
}

TEST_F(ScriptEditorPromptingTest, PromptMakesOneWindowStopsThePreviewAndReportsAFailingStart)
{
    struct Case {
        const char* name;
        bool withMini;
        bool failDisplay;
    };
    const Case cases[] = {
        {"plays", true, false},
        {"without a mini prompter", false, false},
        {"the prompter fails to take the script", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from zero counts; the fixture and its log are shared by the whole loop.
        log = PrompterLog();
        log.failDisplay = c.failDisplay;
        reports.clear();
        winScriptEditor* editor = openScript();
        ASSERT_TRUE(editor);
        const std::shared_ptr<clsScript> script = editor->Script();
        editor->SetTabPanel(2);
        ASSERT_TRUE(animating(editor)) << "the Setup page previews the script";
        if (!c.withMini) {
            // Deleted by hand to get an editor without a preview. The check after it makes sure
            // the editor no longer hands out the dead pointer.
            delete editor->MiniPrompter();
            ASSERT_FALSE(editor->MiniPrompter());
        }

        // Prompt by a real click on the Setup page's button.
        QTest::mouseClick(editor->btnPrompt, Qt::LeftButton, {}, editor->btnPrompt->rect().center());
        EXPECT_EQ(log.made, 1);
        EXPECT_EQ(log.displays, 1);
        EXPECT_NE(script->Prompter(), nullptr);
        EXPECT_FALSE(animating(editor)) << "only the prompter animates";
        if (c.failDisplay) {
            // The throw from DisplayScript arrives here as a report, and Show is never reached.
            // The script nevertheless keeps its prompter, as checked above.
            EXPECT_EQ(reports, QStringList{"the prompter could not take the script"});
            EXPECT_EQ(log.shows, 0);
        } else {
            EXPECT_TRUE(reports.isEmpty());
            EXPECT_EQ(log.shows, 1);
            EXPECT_EQ(log.layouts, 1);
        }

        // Again: the window there comes to the front and takes nothing new.
        editor->runCommand(QStringLiteral("BeginPrompting"));
        EXPECT_EQ(log.made, 1);
        EXPECT_EQ(log.displays, 1);
        // The second command adds one Show to whatever the start gave: 1 + 1 = 2 after a good
        // start, 0 + 1 = 1 after a failed one.
        EXPECT_EQ(log.shows, c.failDisplay ? 1 : 2);
        // The editor goes on working.
        editor->setText(U"Still here");
        EXPECT_EQ(editor->getDoc()->getText(), Text(U"Still here"));

        script->StopPrompting();
        // Runs the recorder's deleteLater now instead of leaving the window to a later case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(script->Prompter(), nullptr);
        EXPECT_EQ(animating(editor), c.withMini) << "the preview animates again";
        // The text was changed above, so the flag is cleared to let the window close on an
        // unmodified script.
        script->setModified(false);
        editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ScriptEditorPromptingTest, TheWayBackPutsTheCaretWherePromptingStoppedAndScrollsItIntoView)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(activate(editor));
    auto* view = editor->findChild<FormattedText*>(QStringLiteral("ftcScript"));
    ASSERT_TRUE(view);
    Text body;
    for (int i = 0; i < 200; ++i)
        body += TextUtil::fromUtf8("Line " + std::to_string(i) + " of the long script\r");
    editor->setText(body);
    editor->RefreshScript();
    const auto doc = editor->getDoc();
    const int32_t last = doc->getParagraphCount() - 1;
    // Keeps the stops below honest: paragraph 150 must exist, or the first case would test the
    // clamping meant for the third.
    ASSERT_GT(last, 150);

    struct Stop {
        int32_t paragraph, offset;
        int32_t expectParagraph, expectOffset;
    };
    // Paragraph 100000 lies past the end and must land in the last one. The -1 means the offset
    // there is left unchecked.
    const Stop stops[] = {{150, 3, 150, 3}, {40, 0, 40, 0}, {100000, 0, last, -1}};
    for (const Stop& s : stops) {
        SCOPED_TRACE(s.paragraph);
        // Caret and scroll position go back to the top each round, so a result left by the
        // previous stop can't pass for this one.
        doc->setInsertionPoint(0, 0, true);
        view->vScrollTo(0);
        editor->SetTabPanel(2);
        editor->BeginPrompting();
        ASSERT_NE(editor->Script()->Prompter(), nullptr);
        // Read only when the recorder closes, so it may be set after prompting has begun but must
        // be set before StopPrompting.
        log.stop = std::make_pair(s.paragraph, s.offset);
        editor->Script()->StopPrompting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(editor->ccTabMain->Value(), 1) << "back on Home";
        const FTInsertionOffset caret = doc->getInsertionPoint()->getOffset();
        EXPECT_EQ(caret.paragraph, s.expectParagraph);
        if (s.expectOffset >= 0) {
            EXPECT_EQ(caret.offset, s.expectOffset);
        }
        const auto slice = doc->getInsertionPoint()->getCurrentProxyParagraph();
        ASSERT_TRUE(slice);
        // The lower edge of the caret's line, measured from the top of the text. With the view
        // scrolled by 1000 and 400 high, it has to fall between 1000 and 1400.
        const double bottom = slice->getYPosition() + slice->findLineHeightToOffset(caret.offset, false, view->getScale());
        // Only the distance scrolled matters here, so the sign of the display position is dropped.
        const double top = std::abs(double(view->getYDisplayPosition()));
        EXPECT_GT(top, 0) << "the view scrolled";
        EXPECT_GE(bottom, top);
        EXPECT_LE(bottom, top + view->getDisplayHeight()) << "the caret is in view";
        EXPECT_TRUE(animating(editor));
    }
}

} // namespace
