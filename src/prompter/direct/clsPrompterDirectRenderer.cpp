#include "prompter/direct/clsPrompterDirectRenderer.h"

#include "app/scripts/mPrompter.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/GraphicsShapes.h"
#include "platform/draw/Picture.h"
#include "prompter/engine/clsPrompter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr QImage::Format kBufferFormat = QImage::Format_ARGB32_Premultiplied;

int32_t bandFloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The scroll position in whole pixels, kept where the band arithmetic
// cannot overflow; no number counts as 0.
int32_t wholePosition(double position)
{
    if (!std::isfinite(position))
        return 0;
    return static_cast<int32_t>(std::lround(std::clamp(position, -1e9, 1e9)));
}

QRgb opaque(Color c) { return 0xFF000000u | (c.rgb); }
} // namespace

clsPrompterDirectRenderer::clsPrompterDirectRenderer(clsPrompter& prompter)
    : dualScreenMode(&mPrompter::DualScreenMode), m_oPrompter(prompter)
{
}

clsPrompterDirectRenderer::~clsPrompterDirectRenderer() = default;

Graphics& clsPrompterDirectRenderer::BufferGraphics()
{
    if (!m_bufferGraphics)
        m_bufferGraphics = std::make_unique<Graphics>(&m_buffer);
    return *m_bufferGraphics;
}

void clsPrompterDirectRenderer::FlushBuffer()
{
    if (m_bufferGraphics)
        m_bufferGraphics->flush();
}

clsPrompterDirectRenderer::RingKey clsPrompterDirectRenderer::CurrentKey() const
{
    RingKey key;
    key.width = std::max<int32_t>(m_oPrompter.Width, 0);
    key.rows = std::max<int32_t>(m_oPrompter.Height, 0) / kBandHeight + 2;
    key.left = static_cast<int32_t>(m_oPrompter.LeftMarginWidth());
    key.background = m_oPrompter.BackgroundColor.rgb;
    key.cue = m_oPrompter.CuePosition();
    key.generation = m_oPrompter.DisplayGeneration();
    key.document = m_oPrompter.Document().get();
    return key;
}

void clsPrompterDirectRenderer::EnsureRing()
{
    const RingKey key = CurrentKey();
    if (key == m_ringKey && static_cast<int32_t>(m_ring.size()) == key.rows)
        return;
    m_ringKey = key;
    m_ring.assign(key.rows, QImage());
    m_ringBand.assign(key.rows, INT32_MIN);
}

void clsPrompterDirectRenderer::DrawBand(int32_t band)
{
    const int32_t rows = static_cast<int32_t>(m_ring.size());
    const int32_t row = ((band % rows) + rows) % rows;
    if (m_ringBand[row] == band)
        return;
    QImage& picture = m_ring[row];
    if (picture.width() != m_ringKey.width || picture.height() != kBandHeight)
        picture = QImage(std::max(m_ringKey.width, 1), kBandHeight, kBufferFormat);
    picture.fill(opaque(m_oPrompter.BackgroundColor));
    {
        Graphics g(&picture);
        m_oPrompter.DrawText(g, band * kBandHeight, m_ringKey.left, kBandHeight);
    }
    m_ringBand[row] = band;
    ++m_iBandsDrawn;
}

void clsPrompterDirectRenderer::PrepareBands()
{
    EnsureRing();
    if (m_ringKey.width <= 0 || m_oPrompter.Height <= 0)
        return;
    const int32_t y = wholePosition(m_oPrompter.Position());
    const int32_t first = bandFloorDiv(y, kBandHeight);
    const int32_t last = bandFloorDiv(y + m_oPrompter.Height - 1, kBandHeight);
    for (int32_t band = first; band <= last; ++band)
        DrawBand(band);
}

void clsPrompterDirectRenderer::ComposeText(int32_t y)
{
    PrepareBands();
    FlushBuffer();
    const int32_t width = m_buffer.width();
    const int32_t height = m_buffer.height();
    const int32_t rows = static_cast<int32_t>(m_ring.size());
    const size_t bytes = static_cast<size_t>(width) * 4;
    uchar* out = m_buffer.bits();
    const qsizetype stride = m_buffer.bytesPerLine();
    int32_t row = 0;
    while (row < height) {
        const int32_t doc = y + row;
        const int32_t band = bandFloorDiv(doc, kBandHeight);
        const int32_t offset = doc - band * kBandHeight;
        const int32_t count = std::min(kBandHeight - offset, height - row);
        const QImage& picture = m_ring[((band % rows) + rows) % rows];
        const qsizetype inStride = picture.bytesPerLine();
        const uchar* in = picture.constBits() + offset * inStride;
        for (int32_t k = 0; k < count; ++k)
            std::memcpy(out + (row + k) * stride, in + k * inStride, bytes);
        row += count;
    }
}

void clsPrompterDirectRenderer::Render(Graphics& g, Graphics* talent)
{
    try {
        RenderParts(g, talent);
    } catch (...) {
        // A frame that fails halfway leaves no painter open and no state
        // of its own (a clip, a colour) behind: the next frame draws afresh.
        m_bufferGraphics.reset();
        for (Graphics* frame : {&g, talent})
            if (frame) {
                frame->flush();
                frame->resetState();
            }
        throw;
    }
}

void clsPrompterDirectRenderer::RenderParts(Graphics& g, Graphics* talent)
{
    const int32_t width = m_oPrompter.Width;
    const int32_t height = m_oPrompter.Height;
    if (width <= 0 || height <= 0)
        return;
    if (m_buffer.width() != width || m_buffer.height() != height) {
        m_bufferGraphics.reset();
        m_buffer = QImage(width, height, kBufferFormat);
    }
    const bool dual = dualScreenMode && dualScreenMode();

    ComposeText(wholePosition(m_oPrompter.Position()));

    Graphics& b = BufferGraphics();
    RenderCues(b);
    // The time box and the progress marker's travel start below the strip,
    // as on the OpenGL path, so the strip never covers them.
    const int32_t stripHeight = m_oPrompter.ControlsHeight();
    if (m_oPrompter.ShowProgress) {
        b.setForeColor(m_oPrompter.CueColor);
        DrawProgress(b, m_oPrompter.ScriptPosition(), 0, stripHeight, 20, height - stripHeight);
    }
    if (m_oPrompter.ShowTimeElapsed || m_oPrompter.ShowTimeRemaining)
        m_oPrompter.DrawTime(b, width - 80, stripHeight, 80, 32);
    if (m_oPrompter.InCueAdjustmentRegion()) {
        // The marker stands under the pointer on the output: drawn flipped
        // only when this frame is mirrored top to bottom, where row y shows
        // at row height - 1 - y.
        const bool mirroredHere = !talent && !dual && m_oPrompter.MirrorVertical;
        b.setForeColor(m_oPrompter.CueColor);
        DrawCueAdjustment(b, mirroredHere ? height - 1 - m_oPrompter.MouseY : m_oPrompter.MouseY);
    }

    // The strip goes on the output's frame itself, after the text, at the
    // frame's own pixels (twice as many a point at a display scale of 2),
    // never mirrored and never on the talent's screen.
    if (talent) {
        RenderFrame(g);
        if (m_oPrompter.AreControlsVisible())
            m_oPrompter.DrawControls(g);
        MirrorDisplayBuffer();
        RenderFrame(*talent);
        return;
    }
    if (!dual)
        MirrorDisplayBuffer();
    RenderFrame(g);
    if (m_oPrompter.AreControlsVisible())
        m_oPrompter.DrawControls(g);
}

void clsPrompterDirectRenderer::RenderFrame(Graphics& g)
{
    FlushBuffer();
    const Picture frame(m_buffer);
    g.drawPicture(frame, 0, 0);
}

void clsPrompterDirectRenderer::MirrorDisplayBuffer()
{
    const bool horizontal = m_oPrompter.MirrorHorizontal;
    const bool vertical = m_oPrompter.MirrorVertical;
    if (!horizontal && !vertical)
        return;
    FlushBuffer();
    const int32_t width = m_buffer.width();
    const int32_t height = m_buffer.height();
    if (horizontal) {
        for (int32_t y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_buffer.scanLine(y));
            std::reverse(line, line + width);
        }
    }
    if (vertical) {
        for (int32_t y = 0; y < height / 2; ++y) {
            auto* top = reinterpret_cast<QRgb*>(m_buffer.scanLine(y));
            auto* bottom = reinterpret_cast<QRgb*>(m_buffer.scanLine(height - 1 - y));
            std::swap_ranges(top, top + width, bottom);
        }
    }
}

void clsPrompterDirectRenderer::DrawProgress(Graphics& g, double fraction, int32_t x, int32_t top, int32_t width,
                                             int32_t height)
{
    const int32_t y = top + static_cast<int32_t>(fraction * (height - 10));
    g.fillRect(x, y, width, 10);
}

void clsPrompterDirectRenderer::DrawArrow(Graphics& g, int32_t x, int32_t y)
{
    for (int32_t shift : {0, 13}) {
        const double left = x + shift;
        const double points[] = {left + 20, double(y),      left + 10, double(y + 14), left, double(y + 14),
                                 left + 10, double(y),      left,      double(y - 14), left + 10, double(y - 14)};
        GraphicsShapes::fillPolygon(g, points, 6);
    }
}

void clsPrompterDirectRenderer::DrawVerticalLineCue(Graphics& g, int32_t x)
{
    g.setPenWidth(2);
    g.drawLine(x, m_oPrompter.LineTop(), x, m_oPrompter.LineTop() + m_oPrompter.LineHeight());
    g.setPenWidth(1);
}

void clsPrompterDirectRenderer::DrawCueAdjustment(Graphics& g, int32_t y)
{
    const int32_t right = static_cast<int32_t>(m_oPrompter.Width - m_oPrompter.RightMarginWidth());
    g.drawLine(54, y, right, y);
    DrawArrow(g, 20, y);
}

void clsPrompterDirectRenderer::RenderCues(Graphics& g)
{
    const int32_t style = m_oPrompter.PointerType;
    if (style == clsPrompter::PointerNone)
        return;
    g.setForeColor(m_oPrompter.CueColor);
    const double lmw = m_oPrompter.LeftMarginWidth();
    const double rmw = m_oPrompter.RightMarginWidth();
    const double w = m_oPrompter.Width;
    const double tw = w - lmw - rmw;
    const int32_t cp = m_oPrompter.CuePosition();
    const int32_t lt = m_oPrompter.LineTop();
    const int32_t lh = m_oPrompter.LineHeight();
    const double lp = m_oPrompter.LinePosition();
    const int32_t left = static_cast<int32_t>(lmw);
    const int32_t right = static_cast<int32_t>(w - rmw);
    switch (style) {
    case clsPrompter::PointerFullOutline:
        g.drawRect(left, cp, static_cast<int32_t>(tw), lh);
        break;
    case clsPrompter::PointerArrow:
        DrawArrow(g, 20, cp);
        break;
    case clsPrompter::PointerSingleLine:
        g.drawLine(left, cp, right, cp);
        break;
    case clsPrompter::PointerMovingFullOutline:
        g.drawRect(left, lt, static_cast<int32_t>(tw), lh);
        break;
    case clsPrompter::PointerMovingArrow:
        DrawArrow(g, 20, lt);
        break;
    case clsPrompter::PointerMovingSingleLine:
        g.drawLine(left, lt + lh, right, lt + lh);
        break;
    case clsPrompter::PointerMovingBall:
        GraphicsShapes::drawOval(g, static_cast<int32_t>(lmw + (tw - lh) * lp), lt, lh, lh);
        break;
    case clsPrompter::PointerMovingBox:
        g.drawRect(static_cast<int32_t>(lmw + (tw - lh) * lp), lt, lh, lh);
        break;
    case clsPrompter::PointerVerticalLine:
        DrawVerticalLineCue(g, static_cast<int32_t>(lmw + tw * lp));
        break;
    case clsPrompter::PointerHighlightWord: {
        int32_t wordLeft = 0;
        int32_t wordWidth = 0;
        m_oPrompter.FindCurrentWordBounds(wordLeft, wordWidth);
        if (wordWidth > 0)
            g.drawRect(wordLeft, lt, wordWidth, lh);
        break;
    }
    default:
        break;
    }
}
