/*
 * Draws the prompter through OpenGL widgets, one for the operator and one for the talent, each
 * held with its display context, frame count and pacing connection. Rendering only asks a surface
 * for a repaint; the drawing happens in the surface's render callback, which has the engine
 * describe the frame and hands that to the output's context. A presented frame is then reported to
 * the container, whose frame timer it paces. A picture must be made before its context, and the
 * operator's surface draws nothing until the first display reset.
 */
#include "prompter/paths/PrompterGLPath.h"

#include "platform/draw/Picture.h"
#include "app/settings/mPreferences.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/gl/PrompterGLFrame.h"
#include "prompter/gl/clsDisplayContext.h"
#include "prompter/gl/clsPrompterSurface.h"
#include "prompter/screens/mPrompterScreens.h"

#include <QScreen>

#include <algorithm>
#include <cmath>

PrompterGLPath::PrompterGLPath(ccScriptPrompter& container) : PrompterDrawingPath(container)
{
    // The presented frame paces the next tick; the timer's own firing only
    // stands in while no frames are presented.
    container.framePeriod = [&container] {
        // One and a half refresh periods in milliseconds: 1500 / 60 gives 25, 1500 / 144 gives 10.
        // Without a screen, or with a reported rate of 1 Hz or less, 60 Hz is assumed, which also
        // keeps the division from zero.
        const QScreen* s = container.screen();
        const double rate = s && s->refreshRate() > 1.0 ? s->refreshRate() : 60.0;
        return static_cast<int>(std::lround(1500.0 / rate));
    };
    container.prepareFrame = [&container] { container.oPrompter().PrepareBands(); };
}

PrompterGLPath::~PrompterGLPath()
{
    // Done here rather than left to the members' own destruction, which would not make the
    // surface's OpenGL context current first.
    for (Screen& s : m_screens)
        DestroyDisplayContext(s);
}

clsPrompterSurface* PrompterGLPath::Surface(Output output) const { return screen(output).surface.data(); }

clsDisplayContext* PrompterGLPath::DisplayContext(Output output) const { return screen(output).context.get(); }

QWidget* PrompterGLPath::Picture(Output output) const { return Surface(output); }

QWidget* PrompterGLPath::MakePicture(Output output, QWidget* holder)
{
    Screen& s = screen(output);
    // An earlier context goes while the pointer still names the surface its textures belong to;
    // after the assignment below the wrong surface would be made current.
    DestroyDisplayContext(s);
    auto* surface = new clsPrompterSurface(holder);
    s.surface = surface;
    s.frames = 0;
    surface->setObjectName(QStringLiteral("OpenGLSurface1"));
    surface->setFocusPolicy(Qt::NoFocus);
    ccScriptPrompter& box = container();
    // The context is looked up at each paint, not captured, so a display reset can replace it
    // under a living surface. A paint without a context still counts as a frame and still reports
    // FrameDrawn.
    surface->onRender = [this, output, &box] {
        ++screen(output).frames;
        ccScriptPrompter::FrameDrawing();
        if (clsDisplayContext* context = screen(output).context.get()) {
            // The strip is made for the operator's surface, whichever draws.
            const clsPrompterSurface* shown = Surface(Output::Operator);
            const PrompterFrame& frame = box.oPrompter().DescribeFrame(
                screen(Output::Talent).surface != nullptr, shown ? shown->devicePixelRatioF() : 1.0);
            PrompterGLFrame::Draw(frame, *context,
                                  output == Output::Operator ? PrompterFrame::Output::Operator : PrompterFrame::Output::Talent);
        }
        box.FrameDrawn();
    };
    surface->renderFailed = [&box](const std::exception_ptr& error) { box.FrameFailed(error); };
    if (output == Output::Operator) {
        surface->setMouseTracking(true);
        surface->SetVSync(true);
    } else {
        // The talent's surface waits for its display: it paces the frames.
        if (mPrompter::SurfacesWaitForTheDisplay())
            surface->SetVSync(true);
        MakeDisplayContext(output);
    }
    return surface;
}

void PrompterGLPath::MakeDisplayContext(Output output)
{
    Screen& s = screen(output);
    // Built on the surface, so the surface must be in place first; both callers see to that.
    s.context = std::make_unique<clsDisplayContext>(s.surface.data());
    s.context->bHasToolbar = output == Output::Operator;
}

void PrompterGLPath::DestroyDisplayContext(Screen& s)
{
    if (!s.context)
        return;
    // Texture names belong to the surface's context: delete them with it current.
    const bool current = s.surface && s.surface->context() != nullptr;
    // A surface that is gone, or has no OpenGL context yet, cannot be made current; Destroy runs
    // all the same.
    if (current)
        s.surface->makeCurrent();
    s.context->Destroy();
    if (current)
        s.surface->doneCurrent();
    s.context.reset();
}

void PrompterGLPath::DropPicture(Output output)
{
    // The widget itself is not deleted here; the QPointer turns null once it is. The frame count
    // stands until the next MakePicture.
    Screen& s = screen(output);
    DestroyDisplayContext(s);
    QObject::disconnect(s.pacing);
}

void PrompterGLPath::PlacePicture(Output output, const QRect& shown, const QSize& prompter)
{
    clsPrompterSurface* surface = Surface(output);
    if (!surface)
        return;
    surface->setGeometry(shown);
    surface->PrompterWidth = prompter.width();
    surface->PrompterHeight = prompter.height();
}

void PrompterGLPath::TakeBackground()
{
    for (const Screen& s : m_screens)
        if (s.surface) {
            // The palette colours the widget, ClearColor the OpenGL picture; both follow the same
            // setting.
            mPrompter::PaintPrompterBackground(s.surface);
            s.surface->ClearColor = mPreferences::PrompterBackgroundColor().rgb;
        }
}

void PrompterGLPath::Render()
{
    for (const Screen& s : m_screens)
        if (s.surface)
            s.surface->update();
}

void PrompterGLPath::ResetDisplay()
{
    // Unlike MakePicture, this gives the operator a context too. The repaint is immediate, so it
    // still finds the old one.
    for (Output output : {Output::Operator, Output::Talent}) {
        Screen& s = screen(output);
        if (!s.surface)
            continue;
        // The old context draws a last frame before its textures go.
        if (s.context && s.surface->context())
            s.surface->repaint();
        DestroyDisplayContext(s);
        MakeDisplayContext(output);
    }
}

int64_t PrompterGLPath::FramesRendered(Output output) const { return screen(output).frames; }

void PrompterGLPath::PaceFrames(bool talentShown)
{
    // With the talent's surface waiting for its display the operator's
    // stops waiting: the talent's pacing is enough.
    if (clsPrompterSurface* surface = Surface(Output::Operator); surface && mPrompter::SurfacesWaitForTheDisplay())
        surface->SetVSync(!talentShown);
    // Both outputs are disconnected before one is connected: with a connection left over, each
    // frame would be reported more than once.
    for (Screen& s : m_screens)
        QObject::disconnect(s.pacing);
    // Falls back to the operator's surface when the talent is said to be shown but has no surface.
    Screen& pacer = talentShown && screen(Output::Talent).surface ? screen(Output::Talent) : screen(Output::Operator);
    if (pacer.surface) {
        ccScriptPrompter& box = container();
        // With the container as receiver, Qt drops the connection when the container is destroyed.
        pacer.pacing = QObject::connect(pacer.surface.data(), &QOpenGLWidget::frameSwapped, &box,
                                        [&box] { box.FramePresented(); });
    }
}

QSize PrompterGLPath::PictureSize(const QSize&, const QSize& talentScreen) const { return talentScreen; }

std::shared_ptr<::Picture> PrompterGLPath::StillPicture()
{
    // The operator's last frame as its surface shows it.
    clsPrompterSurface* surface = Surface(Output::Operator);
    const clsPrompter& engine = container().oPrompter();
    if (!surface || engine.Width <= 0 || engine.Height <= 0)
        return nullptr;
    QImage frame = surface->grabFramebuffer();
    if (frame.isNull())
        return nullptr;
    return std::make_shared<::Picture>(std::move(frame));
}
