#pragma once
// A canvas whose paint and press go to handlers of the window that holds it
// (the framework's way of wiring a canvas's events to its window).

#include "platform/draw/Canvas.h"

#include <functional>

class EventCanvas : public Canvas {
    Q_OBJECT
public:
    using Canvas::Canvas;

    std::function<void(Graphics&)> Paint;
    // True takes the gesture; an empty handler takes nothing.
    std::function<bool(int x, int y)> MouseDown;

    void Event_Paint(Graphics& g) override
    {
        if (Paint)
            Paint(g);
    }
    bool Event_MouseDown(int x, int y) override { return MouseDown ? MouseDown(x, y) : false; }
};
