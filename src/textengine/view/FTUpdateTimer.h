#pragma once
// The text view's redraw timer: every 55 ms it services the view's deferred
// redraw and scroll to the caret. Made running (repeating) by the view as it
// opens; the focus handlers stop and start it. A running timer with nothing
// to service idles (switches itself off) until the view asks for a deferred
// redraw again (wake), so a view at rest costs no ticks.

#include "platform/system/Timer.h"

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
    // One tick: the view's updateDraw; then idle when nothing is pending.
    void Event_Action();
    // A deferred redraw or scroll is pending: an idling timer runs again (a
    // stopped one stays off).
    void wake();
    bool isIdle() const { return idle; }

protected:
    void Action() override { Event_Action(); }

private:
    QPointer<FormattedText> parentControl;
    bool idle = false;
};
