// The container's rebuilds of its copy (display, reload, new width) run as
// a load runs: progress window, live event loop, nothing drawn from a half
// made copy, requests that come in meanwhile kept for the end.

#include "prompter/engine/ccScriptPrompter.h"

#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/ScriptLoad.h"
#include "app/scripts/clsScript.h"
#include "platform/system/WorkPulse.h"
#include "prompter/engine/clsPrompterDoc.h"
#include "textengine/view/FormattedText.h"

#include <QPointer>

#include <algorithm>
#include <exception>

std::function<void()>& ccScriptPrompter::restyleStepHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& ccScriptPrompter::frameHook()
{
    static std::function<void()> hook;
    return hook;
}

void ccScriptPrompter::FrameDrawing()
{
    if (const std::function<void()>& hook = frameHook())
        hook();
}

QString ccScriptPrompter::ScriptName() const
{
    return m_oScript && !m_oScript->Title().isEmpty() ? m_oScript->Title() : QStringLiteral("Untitled");
}

ccScriptPrompter::BuildOutcome ccScriptPrompter::RunBuild(const std::function<void()>& work, bool cancellable,
                                                          const QString& label)
{
    const QPointer<ccScriptPrompter> self(this);
    // The frame timer waits for the copy (a new width, a reload during a
    // show): a tick meanwhile would find no text to move in and take the
    // show for ended at its start. It runs on afterwards as it was, the
    // time of the copy not counted as time the text moved.
    const bool animating = m_oPrompterTimer != nullptr;
    StopAnimation();
    m_bBuilding = true;
    m_bBuildAbandoned = false;
    m_resizedWidth.reset();
    // The engine draws nothing of the copy until it is whole: every display
    // shows its background meanwhile.
    m_oPrompter.SetDocument(nullptr);
    m_oPrompter.ResetDisplay();

    ScriptLoad load{QString()};
    load.setTitle(QStringLiteral("Prompter"));
    m_bProgressShown = false;
    // The holder closed (or went) meanwhile: the copy is not wanted.
    load.stillWanted = [self] {
        if (!self)
            return false;
        self->m_bProgressShown = self->m_bProgressShown || ScriptLoad::progressWindow();
        return !self->m_bBuildAbandoned;
    };
    std::exception_ptr failure;
    const ScriptLoad::Outcome outcome = load.run(ScriptLoad::keepingFailure(work, failure), cancellable, label);
    if (!self)
        return BuildOutcome::Gone;
    m_bBuilding = false;
    m_oPrompter.SetDocument(PrompterDoc());
    if (const std::shared_ptr<clsPrompterDoc> doc = PrompterDoc())
        doc->TextStartOffset = m_oPrompter.CuePosition();
    m_oPrompter.ResetDisplay();
    if (animating && !m_bClosed)
        StartAnimation();
    if (failure)
        std::rethrow_exception(failure);
    if (outcome == ScriptLoad::Outcome::Done && !m_bBuildAbandoned)
        return BuildOutcome::Done;
    return BuildOutcome::Cancelled;
}

bool ccScriptPrompter::RebuildCopy(const std::function<void()>& work, const QString& label)
{
    const BuildOutcome built = RunBuild(work, false, label);
    if (built == BuildOutcome::Cancelled)
        AbandonCopy();
    return built == BuildOutcome::Done;
}

void ccScriptPrompter::LayOutCopy(int32_t textWidth)
{
    m_ftcPrompter->QWidget::resize(std::max(1, textWidth), m_ftcPrompter->height());
    m_ftcPrompter->resize();
    // The holder took a new size while the copy was laid out: once more at it.
    while (m_resizedWidth) {
        const int32_t width = TextWidth(*m_resizedWidth);
        m_resizedWidth.reset();
        if (width != m_ftcPrompter->width()) {
            m_ftcPrompter->QWidget::resize(width, m_ftcPrompter->height());
            m_ftcPrompter->resize();
        }
    }
}

void ccScriptPrompter::AbandonCopy()
{
    m_bCopyCancelled = true;
    m_waitingDisplay.reset();
    m_bReloadWaiting = false;
    // What was copied so far is not the script: it goes.
    m_ftcPrompter->deleteAll();
    m_copySource.reset();
    m_copyLook.reset();
    m_shownSettings.reset();
    m_shownCaret.reset();
    m_keptPlace.reset();
    m_oPrompter.ResetDisplay();
    if (m_wPrompter && !m_bClosed)
        m_wPrompter->ResetDisplay();
    // A prompter window whose script never arrived closes; it hands no
    // place back, so the editor's caret stays where it was. The mini
    // prompter stays, empty, for its editor to decide.
    if (!bMiniPrompter && m_wPrompter && !m_bClosed)
        m_wPrompter->Close();
}

void ccScriptPrompter::RunWaitingRequests()
{
    if (m_bClosed)
        return;
    if (m_waitingDisplay) {
        const WaitingDisplay request = std::move(*m_waitingDisplay);
        m_waitingDisplay.reset();
        m_bReloadWaiting = false; // the new copy takes the settings as they are
        ShowScript(request.script, request.doc, request.width, request.keepCopy);
        return;
    }
    if (m_bReloadWaiting) {
        m_bReloadWaiting = false;
        Reload();
    }
}

void ccScriptPrompter::RunWaitingRequestsAfterWork()
{
    if (m_bRequestsScheduled)
        return;
    m_bRequestsScheduled = true;
    WorkPulse::afterWork(this, [this] {
        m_bRequestsScheduled = false;
        RunWaitingRequests();
    });
}
