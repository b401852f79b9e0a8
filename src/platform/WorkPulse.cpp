#include "platform/WorkPulse.h"

#include <QElapsedTimer>

namespace WorkPulse {
namespace {

// How often the handler runs: often enough for a smooth repaint, seldom
// enough that the work itself dominates.
constexpr qint64 kPeriodMs = 30;

Handler& current()
{
    static Handler handler;
    return handler;
}

QElapsedTimer& sinceLast()
{
    static QElapsedTimer timer;
    return timer;
}

unsigned& calls()
{
    static unsigned n = 0;
    return n;
}

} // namespace

namespace detail {
bool active = false;

void pulse(unsigned steps)
{
    // The clock is read once every BigStep steps: a step may be tiny.
    if ((calls() += steps) < BigStep)
        return;
    calls() = 0;
    QElapsedTimer& timer = sinceLast();
    if (timer.isValid() && timer.elapsed() < kPeriodMs)
        return;
    timer.restart();
    // The handler runs the event loop: it is not entered again from there.
    // A scope opened and closed by the handler (work started from its event
    // loop) puts back what it found: ticks stay off until the handler returns.
    const Handler handler = current();
    active = false;
    struct Restore {
        ~Restore() { active = true; }
    } restore;
    handler();
}
} // namespace detail

bool underWay() { return static_cast<bool>(current()); }

Scope::Scope(Handler handler) : m_previous(std::move(current())), m_previousActive(detail::active)
{
    current() = std::move(handler);
    detail::active = static_cast<bool>(current());
    sinceLast().start();
}

Scope::~Scope()
{
    // What was there before, as it was: a scope that ends inside an outer
    // scope's handler leaves that handler's ticks off.
    current() = std::move(m_previous);
    detail::active = m_previousActive;
}

} // namespace WorkPulse
