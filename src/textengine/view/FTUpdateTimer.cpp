/*
 * Services the view's deferred work and switches itself off when none is left. The idle flag tells
 * two kinds of Off apart: a pause, which wake ends, and a stop, which wake leaves alone.
 */
#include "textengine/view/FTUpdateTimer.h"

#include "textengine/view/FormattedText.h"

FTUpdateTimer::FTUpdateTimer(FormattedText* view) : parentControl(view)
{
    setPeriod(Period);
    setMode(Mode::Multiple);
}

FTUpdateTimer::~FTUpdateTimer() { parentControl = nullptr; }

void FTUpdateTimer::start()
{
    idle = false;
    setMode(Mode::Multiple);
    if (parentControl)
        parentControl->update(true, true);
}

void FTUpdateTimer::stop()
{
    idle = false;
    setMode(Mode::Off);
    if (parentControl)
        parentControl->update(true, true);
}

void FTUpdateTimer::Event_Action()
{
    if (!parentControl)
        return;
    parentControl->updateDraw();
    // The pointer is tested again in case the view was deleted during updateDraw.
    if (parentControl && !parentControl->updateFlag && !parentControl->scrollToCaretFlag) {
        idle = true;
        setMode(Mode::Off);
    }
}

void FTUpdateTimer::wake()
{
    if (!idle)
        return;
    idle = false;
    setMode(Mode::Multiple);
}
