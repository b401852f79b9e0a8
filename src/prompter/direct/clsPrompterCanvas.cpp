/*
 * Composes prompter frames off screen at the display's pixel density and paints the latest one.
 * Sizes come in as points: SizeFrame converts them to pixels and stores the ratio with the
 * picture, and Event_Paint goes back to points to find what the frame leaves uncovered.
 * RenderFrame serves one canvas, RenderFrames an operator and talent pair through a single
 * renderer call. Input and resize events go to callbacks that may be unset.
 */
#include "prompter/direct/clsPrompterCanvas.h"

#include "app/settings/mPreferences.h"
#include "platform/draw/Graphics.h"
#include "prompter/direct/clsPrompterDirectRenderer.h"

#include <algorithm>
#include <cmath>

clsPrompterCanvas::clsPrompterCanvas(QWidget* parent) : Canvas(parent)
{
    setObjectName(QStringLiteral("cvPrompter"));
    // Qt now leaves the old pixels in place, so Event_Paint must fill every part of the canvas.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    Background = mPreferences::PrompterBackgroundColor();
}

clsPrompterCanvas::~clsPrompterCanvas() = default;

// The frame holds the screen's pixels (twice as many a point at a display
// scale of 2), so that what is drawn at that scale (the strip) stays sharp.
void clsPrompterCanvas::SizeFrame(int width, int height)
{
    const double ratio = std::max(1.0, devicePixelRatioF());
    const int pixelWidth = static_cast<int>(std::ceil(width * ratio));
    // Rounded up so that a fractional ratio never leaves the frame short: 801 points at 1.25 are
    // 1001.25 pixels, which become 1002.
    const int pixelHeight = static_cast<int>(std::ceil(height * ratio));
    // The ratio is compared as well because pixel sizes alone can agree: 800 points at 1 and 400
    // points at 2 both give 800 pixels.
    if (m_frame.width() != pixelWidth || m_frame.height() != pixelHeight || m_frame.devicePixelRatio() != ratio) {
        m_frame = Picture(pixelWidth, pixelHeight);
        m_frame.setDevicePixelRatio(ratio);
    }
}

void clsPrompterCanvas::RenderFrame(clsPrompterDirectRenderer& renderer, int width, int height)
{
    if (width < 1 || height < 1)
        return;
    SizeFrame(width, height);
    // A frame that fails leaves the last whole one on the screen.
    renderer.Render(m_frame.graphics(), nullptr);
    m_frame.graphics().flush();
    ++m_frames;
    update();
}

void clsPrompterCanvas::RenderFrames(clsPrompterDirectRenderer& renderer, clsPrompterCanvas& output,
                                     clsPrompterCanvas& talent, int width, int height)
{
    if (width < 1 || height < 1)
        return;
    // Each canvas uses its own ratio, so on unlike displays the two pictures can differ in pixels
    // though their size in points is the same.
    for (clsPrompterCanvas* canvas : {&output, &talent})
        canvas->SizeFrame(width, height);
    renderer.Render(output.m_frame.graphics(), &talent.m_frame.graphics());
    for (clsPrompterCanvas* canvas : {&output, &talent}) {
        // Finishes pending drawing before the picture is painted on the canvas.
        canvas->m_frame.graphics().flush();
        ++canvas->m_frames;
        canvas->update();
    }
}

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
    // Cut to whole points, which drops the excess from rounding up: 1002 pixels at 1.25 are 801.6
    // points and count as 801.
    const auto frameWidth = static_cast<int>(m_frame.pointWidth());
    const auto frameHeight = static_cast<int>(m_frame.pointHeight());
    if (width() > frameWidth)
        g.fillRect(frameWidth, 0, width() - frameWidth, height());
    if (height() > frameHeight)
        g.fillRect(0, frameHeight, frameWidth, height() - frameHeight);
}

// With no callback set, the press is reported as not handled.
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

bool clsPrompterCanvas::Event_MouseWheel(int x, int y, int deltaX, int deltaY)
{
    // The position and the horizontal delta are dropped, and false is returned in either case.
    if (mouseWheel)
        mouseWheel(deltaY);
    return false;
}

void clsPrompterCanvas::Event_Resized(int width, int height)
{
    if (resized)
        resized(width, height);
}
