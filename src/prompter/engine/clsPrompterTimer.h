#pragma once
// The frame timer of one prompting run. Every tick measures the time since
// the previous tick on a microsecond clock, advances the holder by it and
// has it draw a frame. The first tick of a timer reads the clock twice, so
// time that passed before the timer started never makes the text jump.
//
// Ticks are paced by the display, not by a spin: the timer fires at the
// screen's refresh period (a precise timer); a holder that learns when a
// frame reached the screen (an OpenGL surface's frame swap) calls
// FramePresented, which ticks at once and pushes the timer's own firing one
// period further, so the swaps lead and the timer only keeps a hidden or
// minimised window ticking. As the distance is speed x measured time, the
// pace changes how smooth the motion is, never how fast it goes.
//
// A tick whose frame would show nothing new (needsFrame says no: a paused
// prompter that nobody touches) draws nothing, and the timer then idles at
// a slow period until a tick has something to draw or Wake is called (a
// key, the pointer, a change of the running state), when it goes back to
// its own period at once. So a still prompter costs next to nothing.
//
// A failure escaping the holder during a tick goes to failed (the container
// reports it) and the timer goes on: the next tick draws the next frame, so
// one failed frame never stops a show; the owner decides when failures mean
// that the show cannot go on. Nothing escapes into the event loop.

#include <QObject>
#include <QTimer>

#include <exception>
#include <functional>

class IPrompterWindow;

class clsPrompterTimer : public QObject {
public:
    // Microseconds of a steady clock.
    using MicrosecondClock = std::function<double()>;

    // Drives the window; the program's microsecond clock unless one is given.
    explicit clsPrompterTimer(IPrompterWindow* window, MicrosecondClock clock = {});
    ~clsPrompterTimer() override;

    // Fires every periodMs (at least 1) until Stop.
    void Start(int periodMs);
    void Stop();
    bool IsActive() const { return m_timer.isActive(); }
    // True while a tick runs (the timer must outlive it).
    bool InTick() const { return m_bInTick; }
    // The period while frames are drawn.
    int Period() const { return m_iPeriod; }
    // True while the timer rests at its idle period.
    bool Idle() const { return m_bIdle; }
    // Back to the own period at once, from rest.
    void Wake();
    // The period of a resting timer, in ms.
    static constexpr int kIdlePeriodMs = 100;

    // Asked after each advance whether the frame would differ from the
    // last one drawn; empty: every tick draws.
    std::function<bool()> needsFrame;

    // One tick: measure, advance, render.
    void Event_Action();
    // A frame reached the screen: the next tick now.
    void FramePresented();

    // The clock reading of the previous tick; 0 before the first.
    double LastFrameTimeUs() const { return m_dLastFrameTimeUs; }

    // Told of a failure that escaped a tick; the timer keeps running unless
    // the handler stops it.
    std::function<void(const std::exception_ptr&)> failed;

private:
    IPrompterWindow* m_wPrompter;
    MicrosecondClock m_clock;
    QTimer m_timer;
    double m_dLastFrameTimeUs = 0;
    bool m_bInTick = false;
    bool m_bIdle = false;
    int m_iPeriod = 1;
};
