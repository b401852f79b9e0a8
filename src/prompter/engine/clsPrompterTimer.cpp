#include "prompter/engine/clsPrompterTimer.h"

#include "app/scripts/IPrompterWindow.h"
#include "platform/system/Clock.h"

#include <algorithm>

clsPrompterTimer::clsPrompterTimer(IPrompterWindow* window, MicrosecondClock clock)
    : m_wPrompter(window), m_clock(clock ? std::move(clock) : MicrosecondClock([] { return Clock::microseconds(); }))
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { Event_Action(); });
}

clsPrompterTimer::~clsPrompterTimer() = default;

void clsPrompterTimer::Start(int periodMs)
{
    m_iPeriod = std::max(1, periodMs);
    m_bIdle = false;
    m_timer.start(m_iPeriod);
}

void clsPrompterTimer::Stop() { m_timer.stop(); }

void clsPrompterTimer::Wake()
{
    if (!m_bIdle || !m_timer.isActive())
        return;
    m_bIdle = false;
    m_timer.start(m_iPeriod);
}

void clsPrompterTimer::FramePresented()
{
    if (!m_timer.isActive())
        return;
    m_timer.start(); // the own firing one period after this frame
    Event_Action();
}

void clsPrompterTimer::Event_Action()
{
    // A tick that renders synchronously may see its own frame presented.
    if (m_bInTick || !m_wPrompter)
        return;
    m_bInTick = true;
    try {
        if (m_dLastFrameTimeUs == 0)
            m_dLastFrameTimeUs = m_clock();
        const double now = m_clock();
        const double elapsed = now - m_dLastFrameTimeUs;
        m_dLastFrameTimeUs = now;
        m_wPrompter->AdvancePrompter(elapsed / 1000.0);
        if (!needsFrame || needsFrame()) {
            m_wPrompter->Render();
            if (m_bIdle) {
                m_bIdle = false;
                m_timer.start(m_iPeriod);
            }
        } else if (!m_bIdle && m_timer.isActive()) {
            m_bIdle = true;
            m_timer.start(kIdlePeriodMs);
        }
    } catch (...) {
        // Still inside the tick: whoever owns the timer keeps it alive
        // until the tick has returned. The timer runs on (a handler may
        // stop it): the next tick measures from this one, so the text
        // goes on at its speed.
        if (failed)
            failed(std::current_exception());
    }
    m_bInTick = false;
}
