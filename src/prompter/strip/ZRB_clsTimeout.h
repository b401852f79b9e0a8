#pragma once
// A one-shot timer: calls its handler once when its period has run out,
// unless it is cancelled first. The strip's controls use it for the delay
// of their tooltips.

#include "platform/system/Timer.h"

#include <functional>
#include <memory>

class ZRB_clsTimeout : public Timer {
public:
    using TimeoutDelegate = std::function<void()>;

    // Starts the wait at once.
    ZRB_clsTimeout(TimeoutDelegate handler, int32_t periodMs);
    ~ZRB_clsTimeout() override;

    // The handler will not be called.
    void Cancel();
    // A handler that drops the last reference to the timer calling it hands
    // the reference here: the timer then goes once the event loop has left
    // its action.
    static void ReleaseLater(std::shared_ptr<ZRB_clsTimeout> timer);

protected:
    void Action() override;

private:
    TimeoutDelegate m_dgTimeoutHandler;
};
