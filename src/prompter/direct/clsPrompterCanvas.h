#pragma once
// The drawing area of the direct-drawing prompter windows: it owns the
// frame picture that the window's renderer composes each frame into and
// paints it as it stands, opaque, without erasing first. Its mouse and
// resize hooks go to the window.

#include "platform/draw/Canvas.h"
#include "platform/draw/Picture.h"

#include <functional>

class clsPrompterDirectRenderer;

class clsPrompterCanvas : public Canvas {
public:
    explicit clsPrompterCanvas(QWidget* parent = nullptr);
    ~clsPrompterCanvas() override;

    // Composes one frame of width x height through the renderer into the
    // frame picture and asks for it to be shown.
    void RenderFrame(clsPrompterDirectRenderer& renderer, int width, int height);
    // One renderer call for an operator and a talent canvas: the operator's
    // frame unmirrored with the strip, the talent's mirrored without it.
    static void RenderFrames(clsPrompterDirectRenderer& renderer, clsPrompterCanvas& output, clsPrompterCanvas& talent,
                             int width, int height);
    // The last frame, at the canvas's device pixels (its size in points is
    // the frame's width and height).
    const Picture& Frame() const { return m_frame; }
    // What shows before the first frame and beyond a smaller one: the
    // prompter's background (of the settings when made).
    Color Background;
    // Frames composed since construction.
    int64_t FramesRendered() const { return m_frames; }

    std::function<bool(int x, int y)> mouseDown;
    std::function<void(int x, int y)> mouseDrag;
    std::function<void(int x, int y)> mouseUp;
    std::function<void(int x, int y)> mouseMove;
    std::function<void()> mouseExit;
    std::function<void(int deltaY)> mouseWheel;
    std::function<void(int width, int height)> resized;

    void Event_Paint(Graphics& g) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void Event_MouseMove(int x, int y) override;
    void Event_MouseExit() override;
    bool Event_MouseWheel(int x, int y, int deltaX, int deltaY) override;
    void Event_Resized(int width, int height) override;

private:
    void SizeFrame(int width, int height);

    Picture m_frame;
    int64_t m_frames = 0;
};
