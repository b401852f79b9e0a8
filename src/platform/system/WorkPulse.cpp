#include "platform/system/WorkPulse.h"

#include "platform/system/CloseHold.h"
#include "platform/system/GuiThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>
#include <vector>

namespace WorkPulse {
namespace {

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

// How often the handler runs, as the scope in force asks.
qint64& period()
{
    static qint64 ms = Scope::kPeriodMs;
    return ms;
}

unsigned& calls()
{
    static unsigned n = 0;
    return n;
}

// Whether long work is under way (a Work alive: never more than one), and
// what waits for its end.
bool& working()
{
    GuiThread::check("the long-work gate");
    static bool on = false;
    return on;
}

struct Waiting {
    QPointer<QObject> context;
    std::function<void()> then;
};

std::vector<Waiting>& waiting()
{
    GuiThread::check("the list of what waits for the end of long work");
    static std::vector<Waiting> list;
    return list;
}

CloseHold*& closeHold()
{
    GuiThread::check("the close hold");
    static CloseHold* hold = nullptr;
    return hold;
}

void scheduleWaiting();

// Runs what waited for the end of long work, from the event loop; work
// started by one of them holds the rest back again. One that fails passes
// its failure on to the event loop (which reports it), and the rest still
// run, from the event loop's next pass.
void runWaiting()
{
    while (!underWay() && !waiting().empty()) {
        Waiting next = std::move(waiting().front());
        waiting().erase(waiting().begin());
        if (!next.context)
            continue;
        try {
            next.then();
        } catch (...) {
            if (!waiting().empty())
                scheduleWaiting();
            throw;
        }
    }
}

void scheduleWaiting()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QTimer::singleShot(0, app, [] { runWaiting(); });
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
    if (timer.isValid() && timer.elapsed() < period())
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

bool underWay() { return working() || static_cast<bool>(current()); }

Work::Work()
{
    if (working()) {
        // Reached from the event loop of other long work, past the table's
        // checks: nothing starts (the caller sees refused()).
        m_refused = true;
        qWarning("Long work was asked for while other long work is under way: refused");
        return;
    }
    working() = true;
    if (QCoreApplication::instance())
        closeHold() = new CloseHold;
}

Work::~Work()
{
    if (m_refused)
        return;
    working() = false;
    if (CloseHold* hold = std::exchange(closeHold(), nullptr)) {
        // The held requests are made again once the caller is done with
        // the work's outcome, as the window system's requests they are.
        for (const QPointer<QWidget>& window : hold->held()) {
            if (!window)
                continue;
            afterWork(window, [window] {
                if (window && window->isVisible())
                    CloseHold::replay(window);
            });
        }
        delete hold;
    }
    if (!waiting().empty())
        scheduleWaiting();
}

void afterWork(QObject* context, std::function<void()> then)
{
    waiting().push_back({context, std::move(then)});
    if (!underWay())
        scheduleWaiting();
}

Scope::Scope(Handler handler, qint64 periodMs)
    : m_previous(std::move(current())), m_previousActive(detail::active), m_previousPeriod(period())
{
    current() = std::move(handler);
    period() = periodMs;
    detail::active = static_cast<bool>(current());
    sinceLast().start();
}

Scope::~Scope()
{
    // What was there before, as it was: a scope that ends inside an outer
    // scope's handler leaves that handler's ticks off.
    current() = std::move(m_previous);
    detail::active = m_previousActive;
    period() = m_previousPeriod;
}

} // namespace WorkPulse
