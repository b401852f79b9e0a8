#include "platform/system/Clock.h"

#include <QElapsedTimer>

namespace Clock {

static QElapsedTimer& programTimer()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

// Start the clock as the program starts, not at its first reading.
static const bool s_started = (programTimer(), true);

double microseconds() { return static_cast<double>(programTimer().nsecsElapsed()) / 1000.0; }

int64_t ticks() { return programTimer().elapsed() * 60 / 1000; }

} // namespace Clock
