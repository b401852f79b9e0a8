#pragma once
// The text view's redraw timer: every 55 ms it services the view's deferred
// redraw and scroll to the caret. Made running (repeating) by the view as it
// opens; the focus handlers stop and start it.

#include "platform/Timer.h"

#include <QPointer>

class FormattedText;

class FTUpdateTimer : public Timer {
public:
    static constexpr int Period = 55;
    explicit FTUpdateTimer(FormattedText* view);
    ~FTUpdateTimer() override;
    // Repeating from now; the view composes and redraws at once.
    void start();
    // Off; the view composes and redraws at once.
    void stop();
    // One tick: the view's updateDraw.
    void Event_Action();

protected:
    void Action() override { Event_Action(); }

private:
    QPointer<FormattedText> parentControl;
};
