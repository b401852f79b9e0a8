// The strip control base: properties, hit test, pointer events and the
// tooltip wait.

#include "prompter/strip/clsPrompterControl.h"

#include "prompter/strip/ZRB_clsTimeout.h"
#include "prompter/strip/clsPrompterToolbar.h"

namespace {
// Keeps a control's state and wraps the pointer calls around the subclass's Event_ hooks. A move
// starts or restarts the tooltip wait, a press or exit ends it, and a wait that runs out asks the
// strip to show the tooltip. A timer held in m_oTTimer means a wait is pending. Toolbar may be
// null, so each use checks it first.
constexpr int32_t TooltipDelayMs = 1000;
}

clsPrompterControl::clsPrompterControl(int32_t id) : m_iControlID(id)
{
    setEnabled(true);
    Dirty = true;
}

clsPrompterControl::~clsPrompterControl() = default;

// --- properties ------------------------------------------------------------------------

void clsPrompterControl::setBackgroundColor(Color value)
{
    // Comparing first keeps a repeated assignment from causing a redraw; the setters below do the
    // same.
    if (value != mBackgroundcolor) {
        Dirty = true;
        mBackgroundcolor = value;
    }
}

void clsPrompterControl::setEnabled(bool value)
{
    if (value != mEnabled) {
        Dirty = true;
        mEnabled = value;
    }
}

void clsPrompterControl::setHeight(int32_t value)
{
    if (value != mHeight) {
        Dirty = true;
        mHeight = value;
    }
}

void clsPrompterControl::setLeft(int32_t value)
{
    if (value != mLeft) {
        Dirty = true;
        mLeft = value;
    }
}

void clsPrompterControl::setTop(int32_t value)
{
    if (value != mTop) {
        Dirty = true;
        mTop = value;
    }
}

void clsPrompterControl::setWidth(int32_t value)
{
    if (value != mWidth) {
        Dirty = true;
        mWidth = value;
    }
}

void clsPrompterControl::setToolTip(const Text& value)
{
    if (value != mTooltip) {
        Dirty = true;
        mTooltip = value;
    }
}

// --- operations --------------------------------------------------------------------------

void clsPrompterControl::Close() { Toolbar = nullptr; }

bool clsPrompterControl::ContainsPoint(int32_t x, int32_t y) const
{
    // With left 10 and width 20, x from 10 to 29 is inside; a control of zero width or height
    // contains no point.
    return x >= mLeft && x < mLeft + mWidth && y >= mTop && y < mTop + mHeight;
}

bool clsPrompterControl::MouseDown(int32_t x, int32_t y)
{
    // Runs even if the subclass then refuses the press, so a tooltip on show goes away on any
    // press here.
    CancelTooltipTimeout();
    return Event_MouseDown(x, y);
}

void clsPrompterControl::MouseDrag(int32_t x, int32_t y) { Event_MouseDrag(x, y); }

void clsPrompterControl::MouseUp(int32_t x, int32_t y)
{
    // The count is taken before the event so that a change during it can be seen. Toolbar is
    // tested again afterwards because the action may have closed the control, but the control
    // itself must outlive its action.
    const int32_t dismissals = Toolbar ? Toolbar->TooltipDismissals() : 0;
    Event_MouseUp(x, y);
    // An action that opened a dialog dismissed the tooltips: none comes
    // back under the dialog.
    if (Toolbar && Toolbar->TooltipDismissals() != dismissals)
        return;
    if (ContainsPoint(x, y))
        StartTooltipTimeout();
}

void clsPrompterControl::MouseMove(int32_t, int32_t) { StartTooltipTimeout(); }

void clsPrompterControl::MouseExit() { CancelTooltipTimeout(); }

void clsPrompterControl::Render(Graphics& g) { Event_Render(g); }

void clsPrompterControl::OnControlAction()
{
    if (Toolbar)
        Toolbar->ControlAction(m_iControlID);
}

bool clsPrompterControl::Event_MouseDown(int32_t, int32_t) { return false; }
void clsPrompterControl::Event_MouseDrag(int32_t, int32_t) {}
void clsPrompterControl::Event_MouseUp(int32_t, int32_t) {}
void clsPrompterControl::Event_Render(Graphics&) {}

// --- tooltip wait --------------------------------------------------------------------------

void clsPrompterControl::StartTooltipTimeout()
{
    if (mTooltip.empty())
        return;
    if (m_oTTimer) {
        // Every move restarts the full period: a move after 900 ms means another 1000 ms of rest.
        m_oTTimer->reset();
        return;
    }
    // The callback holds a plain this; while waiting, the timer belongs to this control alone and
    // is released with it.
    m_oTTimer = std::make_shared<ZRB_clsTimeout>([this] { TooltipTimeout(); }, TooltipDelayMs);
}

void clsPrompterControl::CancelTooltipTimeout()
{
    if (m_oTTimer) {
        m_oTTimer->Cancel();
        m_oTTimer.reset();
    }
    // Not tied to the timer, which is already gone by the time a tooltip is showing.
    if (Toolbar)
        Toolbar->HideTooltip();
}

void clsPrompterControl::TooltipTimeout()
{
    // This runs inside the timer's own action: the timer goes later.
    ZRB_clsTimeout::ReleaseLater(std::move(m_oTTimer));
    // Empty before the strip is called, so TooltipPending is false and a new wait can start from
    // there.
    m_oTTimer.reset();
    if (Toolbar)
        Toolbar->ShowTooltip(*this);
}
