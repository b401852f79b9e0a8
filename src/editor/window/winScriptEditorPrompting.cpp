// winScriptEditor: prompting and the way back, and the Setup page's mini prompter.

#include "editor/window/winScriptEditor.h"

#include "app/application/Velorin.h"
#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/clsScript.h"
#include "editor/view/ftcScriptEditor.h"
#include "editor/window/ControlAnchors.h"
#include "editor/window/ccScriptFileMenu.h"
#include "platform/system/Errors.h"
#include "prompter/windows/ccPrompterDirect.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"

#include <QPointer>
#include <QStackedWidget>

#include <exception>

namespace {

void reportPromptingFailure(const std::exception_ptr& error)
{
    if (Velorin* app = App())
        app->ReportBug(error);
    else if (Velorin::services().reportBug)
        Velorin::services().reportBug(error);
}

} // namespace

void winScriptEditor::bindPromptingCommands()
{
    setCommand(QStringLiteral("BeginPrompting"), [this] { BeginPrompting(); });
    setCommand(QStringLiteral("btnPrompt_Action"), [this] { BeginPrompting(); });
    setCommand(QStringLiteral("DonePrompting"), [this] {
        if (ccPrompterDirect* mini = MiniPrompter())
            mini->ccPrompter()->StartAnimation();
    });

    // The way back: the caret where prompting stopped, and in view.
    onScrollToOffset = [this](const FTInsertionOffset& offset) {
        const auto doc = m_ftcScript->getDoc();
        if (!doc)
            return;
        doc->setInsertionPoint(&offset, true);
        m_ftcScript->update(true, true);
        m_ftcScript->scrollToCaret();
    };

    setCommand(QStringLiteral("CreateMiniPrompter"), [this] {
        if (!m_oScript || m_oScript->MiniPrompter)
            return;
        QWidget* setup = ppMain->widget(kSetupPage);
        auto* mini = new ccPrompterDirect(setup);
        m_oScript->MiniPrompter = mini;
        // Made out of sight at its own size, laid out, then moved over the
        // area below the palette (where the file panel sits on the File
        // page), following the window's size on all four sides.
        mini->move(-5000, 0);
        mini->show();
        mini->PositionControls();
        m_anchors->add(mini, oFileMenu->geometry(), ControlAnchors::Left | ControlAnchors::Top |
                                                        ControlAnchors::Right | ControlAnchors::Bottom);
    });
    // The preview shows the script afresh; a refresh does so only where the
    // text, the caret or the settings changed since, and copies the text
    // again only when the text changed.
    const auto showPreview = [this](bool refresh) {
        ccPrompterDirect* mini = MiniPrompter();
        if (!mini)
            return;
        const QPointer<ccPrompterDirect> alive(mini);
        if (refresh)
            mini->Refresh(m_oScript, getDoc());
        else
            mini->DisplayScript(m_oScript, getDoc());
        // A cancelled preview shows nothing: the Setup page gives way to
        // the script's page (a tab click goes back to where it came from).
        if (alive && mini->ccPrompter()->CopyCancelled() && ppMain->currentIndex() == kSetupPage)
            SetTabPanel(kHomePage);
    };
    setCommand(QStringLiteral("MiniPrompterDisplayScript"), [showPreview] { showPreview(false); });
    setCommand(QStringLiteral("MiniPrompterRefresh"), [showPreview] { showPreview(true); });
    setCommand(QStringLiteral("MiniPrompterReload"), [this] {
        if (ccPrompterDirect* mini = MiniPrompter())
            mini->Reload();
    });
    setCommand(QStringLiteral("MiniPrompterRender"), [this] {
        // A mini prompter that never showed a script has nothing to draw with.
        if (ccPrompterDirect* mini = MiniPrompter(); mini && mini->Renderer())
            mini->Render();
    });
}

ccPrompterDirect* winScriptEditor::MiniPrompter() const
{
    return m_oScript ? dynamic_cast<ccPrompterDirect*>(m_oScript->MiniPrompter.data()) : nullptr;
}

void winScriptEditor::BeginPrompting()
{
    const auto script = m_oScript;
    if (!script)
        return;
    if (IPrompterWindow* running = script->Prompter()) {
        running->Show();
        return;
    }
    if (ccPrompterDirect* mini = MiniPrompter())
        mini->ccPrompter()->StopAnimation();
    script->CreatePrompter();
    const QPointer<winScriptEditor> alive(this);
    try {
        IPrompterWindow* prompter = script->Prompter();
        if (!prompter)
            throw NilObjectException("no prompter window was made for the script");
        prompter->DisplayScript(script, getDoc());
        // A copy cancelled on its progress window closed the prompter
        // window: the editor goes on as before Prompt.
        if (!script->Prompter()) {
            if (alive)
                runCommand(QStringLiteral("DonePrompting"));
            return;
        }
        script->ShowPrompter();
    } catch (...) {
        // The editor goes on; the window made stays the script's prompter.
        reportPromptingFailure(std::current_exception());
    }
}
