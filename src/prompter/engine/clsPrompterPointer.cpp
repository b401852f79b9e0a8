// The prompter engine's pointer input: the strip area, the cue-adjustment
// region and the routing of pointer events to the strip.

#include "prompter/engine/clsPrompter.h"

#include "prompter/strip/clsPrompterToolbar.h"

bool clsPrompter::InControlArea(int32_t x, int32_t y) const
{
    return AreControlsVisible() && y >= 0 && y <= m_oControls->Height() && x >= 0 && x <= m_oControls->Width();
}

// Covers the left margin below the strip while the prompter is not running. With ControlsHeight()
// at 40, y = 39 is outside and y = 40 inside.
bool clsPrompter::InCueAdjustmentRegion(int32_t x, int32_t y) const
{
    if (y < ControlsHeight())
        return false;
    if (IsRunning())
        return false;
    return x > 0 && x < LeftMarginWidth() && y < Height;
}

bool clsPrompter::InCueAdjustmentRegion() const { return InCueAdjustmentRegion(MouseX, MouseY); }

bool clsPrompter::MouseDown(int32_t x, int32_t y)
{
    if (changed)
        changed();
    // A press needs a visible strip, while drag and release need only an existing one, so a drag
    // can still end after the strip hides.
    if (!AreControlsVisible())
        return false;
    return m_oControls->MouseDown(x, y);
}

void clsPrompter::MouseDrag(int32_t x, int32_t y)
{
    if (changed)
        changed();
    if (m_oControls)
        m_oControls->MouseDrag(x, y);
}

void clsPrompter::MouseUp(int32_t x, int32_t y)
{
    if (changed)
        changed();
    if (m_oControls)
        m_oControls->MouseUp(x, y);
}

void clsPrompter::MouseMove(int32_t x, int32_t y)
{
    // Stored before changed is called, so a handler asking for the cue region gets the new
    // position.
    MouseX = x;
    MouseY = y;
    if (changed)
        changed();
    if (m_oControls)
        m_oControls->MouseMove(x, y);
}

void clsPrompter::MouseExit()
{
    // Both region tests reject x = -1, so the adjustment cue goes away.
    MouseX = -1;
    MouseY = -1;
    if (changed)
        changed();
    if (m_oControls)
        m_oControls->MouseExit();
}
