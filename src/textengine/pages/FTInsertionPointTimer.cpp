#include "textengine/pages/FTInsertionPointTimer.h"

#include "textengine/view/FormattedText.h"

FTInsertionPointTimer::FTInsertionPointTimer(FormattedText* view) : parentControl(view) { setPeriod(Period); }

void FTInsertionPointTimer::start()
{
    setMode(Mode::Multiple);
    if (parentControl)
        parentControl->blinkCaret(true);
    state = true;
}

void FTInsertionPointTimer::stop()
{
    setMode(Mode::Off);
    if (parentControl)
        parentControl->blinkCaret(false);
    state = false;
}

void FTInsertionPointTimer::Event_Action()
{
    if (parentControl)
        parentControl->blinkCaret(state);
    state = !state;
}
