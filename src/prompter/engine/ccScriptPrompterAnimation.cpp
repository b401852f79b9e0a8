// The container's frame timer, its fit to the holder's size and its close.

#include "prompter/engine/ccScriptPrompter.h"

#include "app/application/Velorin.h"
#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/clsScript.h"
#include "app/settings/ZRB_Preferences.h"
#include "platform/system/CloseHold.h"
#include "platform/system/WorkPulse.h"
#include "prompter/engine/clsPrompterDoc.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/view/FormattedText.h"

#include <QCloseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

void ccScriptPrompter::StartAnimation()
{
    // Nothing moves while the copy is built: the end of the build starts it.
    if (m_oPrompterTimer || m_bBuilding)
        return;
    // A timer with no holder would tick sixty times a second for nothing
    // (a mini prompter made but never shown).
    m_bAnimationWaitsForHolder = !m_wPrompter;
    if (!m_wPrompter)
        return;
    if (prepareFrame)
        prepareFrame();
    m_oPrompterTimer = std::make_unique<clsPrompterTimer>(m_wPrompter, clock);
    m_oPrompterTimer->failed = [this](const std::exception_ptr& error) { OnTimerFailed(error); };
    // A new timer draws its first frame whatever the last one showed.
    m_lastFrameState.reset();
    m_oPrompterTimer->needsFrame = [this] {
        ++m_iTicks;
        clsPrompter::FrameState state = m_oPrompter.CurrentFrameState();
        if (m_lastFrameState && *m_lastFrameState == state)
            return false;
        m_lastFrameState = state;
        return true;
    };
    int period = 0;
    if (framePeriod) {
        period = framePeriod();
    } else {
        const QWidget* holder = HolderWidget();
        const QScreen* screen = holder ? holder->screen() : nullptr;
        const double rate = screen ? screen->refreshRate() : 60.0;
        period = static_cast<int>(std::lround(1000.0 / (rate > 1.0 ? rate : 60.0)));
    }
    m_oPrompterTimer->Start(period);
}

void ccScriptPrompter::StopAnimation()
{
    // Timers whose tick has ended can go; one inside its tick stays until then.
    std::erase_if(m_retiredTimers, [](const std::unique_ptr<clsPrompterTimer>& t) { return !t->InTick(); });
    m_bAnimationWaitsForHolder = false;
    if (!m_oPrompterTimer)
        return;
    m_oPrompterTimer->Stop();
    if (m_oPrompterTimer->InTick())
        m_retiredTimers.push_back(std::move(m_oPrompterTimer));
    m_oPrompterTimer.reset();
}

void ccScriptPrompter::FramePresented()
{
    if (m_oPrompterTimer)
        m_oPrompterTimer->FramePresented();
}

void ccScriptPrompter::WakeAnimation()
{
    if (m_oPrompterTimer)
        m_oPrompterTimer->Wake();
}

bool ccScriptPrompter::AnimationResting() const { return m_oPrompterTimer && m_oPrompterTimer->Idle(); }

void ccScriptPrompter::OnTimerFailed(const std::exception_ptr& error) { FrameFailed(error); }

void ccScriptPrompter::FrameFailed(const std::exception_ptr& error)
{
    const int inARow = ++m_iFailedFramesInARow;
    // Whether the holder is the script's show (or was, until its end on
    // failure).
    const bool show = m_bShowEndsOnFailure || (m_oScript && m_wPrompter && m_oScript->Prompter() == m_wPrompter);
    // The frame that failed may have drawn nothing: the next tick draws
    // again, also on a prompter that rests.
    m_lastFrameState.reset();
    if (inARow >= kFailedFramesToEnd && !std::exchange(m_bEndingOnFailure, true)) {
        m_bShowEndsOnFailure = show;
        StopAnimation();
        // A show ends as the exit command ends it, after the tick has
        // returned: the editor comes back, and with the show's end the
        // report. Any other holder (the editor's mini prompter) just stands.
        QTimer::singleShot(0, this, [this] {
            if (m_bClosed)
                return;
            const std::shared_ptr<clsScript> script = m_oScript;
            if (script && m_wPrompter && script->Prompter() == m_wPrompter)
                script->StopPrompting();
        });
    }
    // On a show every failure counts in its one report at the show's end
    // (the application's report says how often it came); on any other
    // holder a failure that comes again frame after frame is reported once,
    // by its first frame.
    if (inARow > 1 && !(show && App()))
        return;
    if (Velorin* app = App())
        app->ReportBug(error);
    else if (Velorin::services().reportBug)
        Velorin::services().reportBug(error);
}

void ccScriptPrompter::PrompterResized(int32_t width, int32_t height)
{
    if (!m_ftcPrompter)
        return;
    if (m_bBuilding) {
        // The copy being built is laid out at this size at its end.
        m_resizedWidth = width;
        m_oPrompter.Width = width;
        m_oPrompter.Height = height;
        m_oPrompter.setCuePosition(m_oPrompter.Height / 2);
        return;
    }
    if (WorkPulse::underWay()) {
        // Other long work is under way (a load, another prompter's copy, a
        // layout): a new width would lay this copy out inside it. The display
        // keeps its size until that work ends, then takes the last one asked.
        const bool scheduled = m_waitingSize.has_value();
        m_waitingSize = std::pair{width, height};
        if (!scheduled)
            WorkPulse::afterWork(this, [this] {
                if (!m_waitingSize || m_bClosed)
                    return;
                const auto [w, h] = *m_waitingSize;
                m_waitingSize.reset();
                PrompterResized(w, h);
            });
        return;
    }
    m_waitingSize.reset();
    const int32_t textWidth = TextWidth(width);
    m_ftcPrompter->move(0, m_ftcPrompter->y());
    const bool rewrap = m_ftcPrompter->width() != textWidth;
    // Wrapped anew, the text keeps the line that stood at the cue.
    const CuePlace place = rewrap ? PlaceAtCue() : CuePlace{};
    m_ftcPrompter->QWidget::resize(textWidth, std::max(1, height));
    if (rewrap) {
        // A long script takes a while to wrap anew: as a load, without Cancel.
        if (!RebuildCopy([this] { LayOutCopy(m_ftcPrompter->width()); },
                         QStringLiteral("Laying out \u201C%1\u201D\u2026").arg(ScriptName())))
            return;
        RestorePlace(place);
    }
    m_oPrompter.Width = width;
    m_oPrompter.Height = height;
    m_oPrompter.setCuePosition(m_oPrompter.Height / 2);
    ResetDisplay();
}

void ccScriptPrompter::ftcPrompter_Close()
{
    // The line at the cue as the page lays the text out (the lines' last
    // drawn places belong to bands, not to the text), from its start.
    const std::shared_ptr<clsPrompterDoc> doc = PrompterDoc();
    if (!doc)
        return;
    const CuePlace place = PlaceAtCue();
    if (place.paragraph < 0)
        return;
    m_oPromptEndOffset = FTInsertionOffset(doc, place.paragraph, place.offset, true);
}

bool ccScriptPrompter::EndShowOnWindowManagerClose(QWidget* closing, QCloseEvent* event)
{
    if (!CloseHold::fromWindowSystem(closing, event) || m_bClosed)
        return false;
    // Closing only the window asked would leave the other screens running
    // (an OpenGL output window gone leaves its controller black, a talent
    // window gone leaves the operator's), and a holder window can not close
    // itself again from inside its own close event.
    event->ignore();
    QTimer::singleShot(0, this, [this] {
        if (m_bClosed)
            return;
        if (const std::shared_ptr<clsScript> script = m_oScript; script && m_wPrompter && script->Prompter() == m_wPrompter)
            script->StopPrompting();
        else
            window()->close();
    });
    return true;
}

void ccScriptPrompter::CloseContainer()
{
    if (m_bClosed)
        return;
    m_bClosed = true;
    // A copy still being built (or abandoned) holds no place to hand back:
    // the build stops at its next step and the editor's caret stays.
    if (m_bBuilding)
        m_bBuildAbandoned = true;
    else if (!m_bCopyCancelled)
        ftcPrompter_Close();
    StopAnimation();
    m_screenAwake.reset(); // the show ends: the screen saver may come again
    ZRB_Preferences::setDoubleValue("LastSpeed", std::abs(m_oPrompter.Speed));
    // Only the script's own prompter window hands the stop position back:
    // the mini prompter closing with its editor must not orphan a prompter
    // window of the same script that still runs.
    if (m_oScript && m_wPrompter && m_oScript->Prompter() == m_wPrompter) {
        const std::shared_ptr<clsScript> script = m_oScript;
        script->OnPrompterClose(m_oPromptEndOffset ? &*m_oPromptEndOffset : nullptr);
    }
}
