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
    // A view without the focus shows no caret: the timer rests until the
    // focus comes (the view's focus handler starts it).
    if (parentControl && !parentControl->getFocusState()) {
        setMode(Mode::Off);
        return;
    }
    if (parentControl)
        parentControl->blinkCaret(state);
    state = !state;
}
