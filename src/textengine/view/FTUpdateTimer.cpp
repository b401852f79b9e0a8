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
    setMode(Mode::Multiple);
    if (parentControl)
        parentControl->update(true, true);
}

void FTUpdateTimer::stop()
{
    setMode(Mode::Off);
    if (parentControl)
        parentControl->update(true, true);
}

void FTUpdateTimer::Event_Action()
{
    if (parentControl)
        parentControl->updateDraw();
}
