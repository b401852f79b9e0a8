/*
 * Wraps a QTimer whose timeouts run through fire to the Action hook; setting a mode or period
 * while on starts the period afresh.
 */
#include "platform/system/Timer.h"

Timer::Timer()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { fire(); });
}

Timer::~Timer() { m_timer.stop(); }

void Timer::setMode(Mode mode)
{
    m_mode = mode;
    if (mode == Mode::Off) {
        m_timer.stop();
        return;
    }
    m_timer.setSingleShot(mode == Mode::Single);
    m_timer.start(m_period);
}

void Timer::setPeriod(int ms)
{
    m_period = ms < 0 ? 0 : ms;
    if (m_mode != Mode::Off)
        m_timer.start(m_period);
}

void Timer::reset()
{
    if (m_mode != Mode::Off)
        m_timer.start(m_period);
}

void Timer::Action()
{
    if (action)
        action();
}

void Timer::fire()
{
    // Turned off before the action runs, so that the action can set a mode again and have it kept.
    if (m_mode == Mode::Single)
        m_mode = Mode::Off;
    Action();
}
