#pragma once
// The OpenGL surface of the OpenGL prompter windows: sets the viewport and
// the (mirrored) projection, clears the frame and hands the frame to its
// window through onRender. Fixed-function OpenGL 2.1 in the compatibility
// context that the application asks for.

#include <QOpenGLWidget>
#include <cstdint>
#include <exception>
#include <functional>

class clsPrompterSurface : public QOpenGLWidget {
public:
    explicit clsPrompterSurface(QWidget* parent = nullptr);
    ~clsPrompterSurface() override;

    bool HorizontalMirror = false;
    bool VerticalMirror = false;
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;
    int32_t PrompterHeight = 0;
    int32_t PrompterWidth = 0;
    // What each frame is cleared to: the prompter's background, so the
    // surface shows it before the first prompter frame.
    uint32_t ClearColor = 0x000000;

    // Raised once the context exists, and for every frame with the
    // surface's context current.
    std::function<void()> onOpen;
    std::function<void()> onRender;
    // Told of a failure that escaped onRender, once the frame has ended; the
    // frames after it are drawn as ever. Without a handler the failure goes
    // on to the event loop.
    std::function<void(const std::exception_ptr&)> renderFailed;

    // Projection for the surface's pixels, y down, mirrored as the flags
    // say; the model-view matrix is left at identity.
    virtual void SetupProjection();
    // The viewport at (1, 1), the surface's size in device pixels.
    virtual void SetupViewport();
    // The swap interval: through the format before the window exists, then
    // through the platform's swap control; a failure changes nothing.
    virtual void SetVSync(bool enable);

protected:
    void initializeGL() override;
    void paintGL() override;
};
