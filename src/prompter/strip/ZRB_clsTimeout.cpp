// The one-shot timer.

#include "prompter/strip/ZRB_clsTimeout.h"

#include "app/ui/ZRB_Debug.h"

#include <QCoreApplication>
#include <QTimer>

// Runs a handler through the base timer's Action. The constructor sets the period before Single
// mode begins the wait, and Cancel switches the mode off.
ZRB_clsTimeout::ZRB_clsTimeout(TimeoutDelegate handler, int32_t periodMs) : m_dgTimeoutHandler(std::move(handler))
{
    ZRB_Debug::Assert(static_cast<bool>(m_dgTimeoutHandler));
    setPeriod(periodMs);
    setMode(Mode::Single);
}

ZRB_clsTimeout::~ZRB_clsTimeout() = default;

void ZRB_clsTimeout::Cancel() { setMode(Mode::Off); }

void ZRB_clsTimeout::Action()
{
    if (m_dgTimeoutHandler) {
        // The handler may release this timer: call a copy of it.
        const TimeoutDelegate handler = m_dgTimeoutHandler;
        handler();
    }
}

void ZRB_clsTimeout::ReleaseLater(std::shared_ptr<ZRB_clsTimeout> timer)
{
    if (!timer)
        return;
    if (!QCoreApplication::instance()) {
        timer.reset();
        return;
    }
    // The lambda's own reference keeps the timer alive until the event loop runs this call; with
    // no application object there is no loop to wait for.
    QTimer::singleShot(0, QCoreApplication::instance(), [timer]() mutable { timer.reset(); });
}
