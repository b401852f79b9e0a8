#pragma once
// Long work on the GUI thread (loading a big file) calls WorkPulse::tick()
// between its steps. While a handler is installed, tick() calls it every
// few tens of milliseconds (the clock is read once every 64 small steps; a
// big step, such as a megabyte decoded, says so with tick(BigStep)): the handler lets the event loop run (so the
// windows paint and the timers fire) and shows progress. A handler may
// throw WorkPulse::Cancelled to abandon the work; code that calls tick()
// is written so that an exception leaves its object as a failed load would.
// Without a handler tick() costs one test.

#include <exception>
#include <functional>

namespace WorkPulse {

struct Cancelled : std::exception {
    const char* what() const noexcept override { return "the work was cancelled"; }
};

using Handler = std::function<void()>;

// Installs the handler for the lifetime of the object; the handler and the
// state of the ticks before are put back when it goes (a scope opened from
// an outer handler's event loop leaves that handler's ticks off). Nested
// scopes are allowed.
class Scope {
public:
    explicit Scope(Handler handler);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Handler m_previous;
    bool m_previousActive = false;
};

// The weight of a step that may take milliseconds on its own: the clock is
// read after each one.
constexpr unsigned BigStep = 64;

namespace detail {
extern bool active;
void pulse(unsigned steps);
} // namespace detail

// True while work runs under a handler (its ticks keep the windows alive);
// false while the handler itself runs the event loop.
inline bool inWork() { return detail::active; }
// True while any work runs under a handler, also while the handler runs the
// event loop: what a timer or a window event sees in the middle of a load.
bool underWay();

inline void tick(unsigned steps = 1)
{
    if (detail::active)
        detail::pulse(steps);
}

} // namespace WorkPulse
