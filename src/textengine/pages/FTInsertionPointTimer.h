#pragma once
// The caret's blink timer: every 333 ms it hands the view the caret's next
// blink phase. Started shows the caret at once and keeps it shown through the
// first tick; hidden at 666 ms, shown at 999 ms and so on.

#include "platform/system/Timer.h"

#include <QPointer>

class FormattedText;

class FTInsertionPointTimer : public Timer {
public:
    static constexpr int Period = 333;

    explicit FTInsertionPointTimer(FormattedText* view);

    // Runs repeatedly from now and shows the caret.
    void start();
    // Switches off and hides the caret.
    void stop();
    // One tick: the view gets the current phase, then the phase flips.
    void Event_Action();

    // The phase the next tick hands over.
    bool getState() const { return state; }

protected:
    void Action() override { Event_Action(); }

private:
    QPointer<FormattedText> parentControl;
    bool state = false;
};
