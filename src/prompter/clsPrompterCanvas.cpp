/*
 * Keeps the last composed frame in a picture and paints from that, so a repaint needs no new
 * rendering. RenderFrame, or RenderFrames for an operator and talent pair, sizes the picture, lets
 * the renderer draw into it and requests a paint, which Event_Paint answers. Mouse and resize
 * events pass to optional callbacks.
 */
#include "prompter/clsPrompterCanvas.h"

#include "app/settings/mPreferences.h"
#include "platform/Graphics.h"
#include "prompter/clsPrompterDirectRenderer.h"

clsPrompterCanvas::clsPrompterCanvas(QWidget* parent) : Canvas(parent)
{
    setObjectName(QStringLiteral("cvPrompter"));
    // With this and the next attribute Qt erases nothing beforehand, so Event_Paint has to cover
    // the whole canvas itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    Background = mPreferences::PrompterBackgroundColor();
}

clsPrompterCanvas::~clsPrompterCanvas() = default;

void clsPrompterCanvas::RenderFrame(clsPrompterDirectRenderer& renderer, int width, int height)
{
    if (width < 1 || height < 1)
        return;
    // The picture is replaced only when the size changes; otherwise frames reuse it.
    if (m_frame.width() != width || m_frame.height() != height)
        m_frame = Picture(width, height);
    renderer.Render(m_frame.graphics(), nullptr);
    m_frame.graphics().flush();
    ++m_frames;
    update();
}

// Both pictures must have their size before the single Render call, since it draws to both.
void clsPrompterCanvas::RenderFrames(clsPrompterDirectRenderer& renderer, clsPrompterCanvas& output,
                                     clsPrompterCanvas& talent, int width, int height)
{
    if (width < 1 || height < 1)
        return;
    for (clsPrompterCanvas* canvas : {&output, &talent})
        if (canvas->m_frame.width() != width || canvas->m_frame.height() != height)
            canvas->m_frame = Picture(width, height);
    renderer.Render(output.m_frame.graphics(), &talent.m_frame.graphics());
    for (clsPrompterCanvas* canvas : {&output, &talent}) {
        canvas->m_frame.graphics().flush();
        ++canvas->m_frames;
        canvas->update();
    }
}

// For a canvas of 1000 x 700 and a frame of 800 x 600, the right strip is 200 x 700 at x 800 and
// the lower one 800 x 100 at y 600, so they meet without overlapping.
void clsPrompterCanvas::Event_Paint(Graphics& g)
{
    if (m_frame.isNull()) {
        g.setForeColor(Background);
        g.fillRect(0, 0, width(), height());
        return;
    }
    g.drawPicture(m_frame, 0, 0);
    // Beyond a frame smaller than the canvas (between a resize and its frame).
    g.setForeColor(Background);
    if (width() > m_frame.width())
        g.fillRect(m_frame.width(), 0, width() - m_frame.width(), height());
    if (height() > m_frame.height())
        g.fillRect(0, m_frame.height(), m_frame.width(), height() - m_frame.height());
}

bool clsPrompterCanvas::Event_MouseDown(int x, int y) { return mouseDown ? mouseDown(x, y) : false; }

void clsPrompterCanvas::Event_MouseDrag(int x, int y)
{
    if (mouseDrag)
        mouseDrag(x, y);
}

void clsPrompterCanvas::Event_MouseUp(int x, int y)
{
    if (mouseUp)
        mouseUp(x, y);
}

void clsPrompterCanvas::Event_MouseMove(int x, int y)
{
    if (mouseMove)
        mouseMove(x, y);
}

void clsPrompterCanvas::Event_MouseExit()
{
    if (mouseExit)
        mouseExit();
}

// Only the vertical delta is passed on, and the result is false whether or not a callback is set.
bool clsPrompterCanvas::Event_MouseWheel(int x, int y, int deltaX, int deltaY)
{
    if (mouseWheel)
        mouseWheel(deltaY);
    return false;
}

void clsPrompterCanvas::Event_Resized(int width, int height)
{
    if (resized)
        resized(width, height);
}
