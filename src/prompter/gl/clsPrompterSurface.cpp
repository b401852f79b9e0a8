#include "prompter/gl/clsPrompterSurface.h"

#include "app/settings/mPreferences.h"
#include "prompter/gl/PrompterGL.h"
#include "prompter/screens/mPrompterScreens.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>
#include <QSurfaceFormat>
#include <QTimer>

#include <exception>

clsPrompterSurface::clsPrompterSurface(QWidget* parent) : QOpenGLWidget(parent)
{
    // Qt keeps the compiled shaders of the window's compositor in a cache on
    // disk, written with a sync on the GUI thread the first time a window
    // with this surface shows: on a busy disk the window would stand still
    // for as long (seconds, in the middle of a prompter's copy). Its few
    // small shaders compile anew instead. Read before the first shader.
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    ClearColor = mPreferences::PrompterBackgroundColor().rgb;
    // Under the surface until its first frame is composed.
    mPrompter::PaintPrompterBackground(this);
}

clsPrompterSurface::~clsPrompterSurface() = default;

void clsPrompterSurface::initializeGL()
{
    if (QOpenGLFunctions_2_1* f = PrompterGL::functions())
        f->glDisable(GL_DEPTH_TEST);
    if (onOpen)
        onOpen();
}

void clsPrompterSurface::paintGL()
{
    QOpenGLFunctions_2_1* f = PrompterGL::functions();
    if (!f)
        return;
    SetupViewport(); // the widget resets the viewport before every frame
    f->glMatrixMode(GL_PROJECTION);
    f->glLoadIdentity();
    f->glClearColor(((ClearColor >> 16) & 0xFF) / 255.0f, ((ClearColor >> 8) & 0xFF) / 255.0f,
                    (ClearColor & 0xFF) / 255.0f, 1.0f);
    f->glClear(GL_COLOR_BUFFER_BIT);
    if (!onRender)
        return;
    try {
        onRender();
    } catch (...) {
        // The surface's own frame must end as it began (its context and its
        // frame buffer are Qt's to release): the failure is handed on once
        // the frame has ended.
        QTimer::singleShot(0, this, [this, error = std::current_exception()] {
            if (renderFailed)
                renderFailed(error);
            else
                std::rethrow_exception(error);
        });
    }
}

void clsPrompterSurface::SetupProjection()
{
    QOpenGLFunctions_2_1* f = PrompterGL::functions();
    if (!f)
        return;
    f->glMatrixMode(GL_PROJECTION);
    f->glLoadIdentity();
    if (HorizontalMirror || VerticalMirror)
        PrompterGL::scale(HorizontalMirror ? -1.0f : 1.0f, VerticalMirror ? -1.0f : 1.0f);
    f->glOrtho(0, width(), height(), 0, -1, 1);
    f->glMatrixMode(GL_MODELVIEW);
    f->glLoadIdentity();
}

void clsPrompterSurface::SetupViewport()
{
    QOpenGLFunctions_2_1* f = PrompterGL::functions();
    if (!f)
        return;
    const qreal ratio = devicePixelRatioF();
    f->glViewport(1, 1, static_cast<GLsizei>(width() * ratio), static_cast<GLsizei>(height() * ratio));
}

void clsPrompterSurface::SetVSync(bool enable)
{
    const int interval = enable ? 1 : 0;
    if (!context()) {
        QSurfaceFormat f = format();
        f.setSwapInterval(interval);
        setFormat(f);
        return;
    }
    makeCurrent();
    using SwapMesa = int (*)(unsigned int);
    if (auto fn = reinterpret_cast<SwapMesa>(context()->getProcAddress("glXSwapIntervalMESA")))
        fn(static_cast<unsigned int>(interval)); // a failure is ignored
    doneCurrent();
}
