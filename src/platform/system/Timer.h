#pragma once
// A timer on the event loop: off, single (fires once, then turns itself
// off) or multiple (fires every period). Its action is the std::function
// 'action'; subclasses may answer the Action hook instead.

#include <QObject>
#include <QTimer>
#include <functional>

class Timer {
public:
    enum class Mode { Off, Single, Multiple };

    Timer();
    virtual ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    // Period in milliseconds; a running timer starts its period again.
    void setPeriod(int ms);
    int period() const { return m_period; }
    // Starts the current period again without changing the mode.
    void reset();

    std::function<void()> action;

protected:
    // Called on every firing; by default runs 'action'.
    virtual void Action();

private:
    void fire();

    QTimer m_timer;
    Mode m_mode = Mode::Off;
    int m_period = 1000;
};
