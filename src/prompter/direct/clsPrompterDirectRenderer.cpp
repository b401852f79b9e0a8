/*
 * Composes a prompter frame in one pixel buffer and copies it to the operator's output and, if
 * given, the talent's. Render asks the prompter for a frame description, and Draw wraps the work
 * so that a failure leaves the outputs reusable. Within DrawParts the order matters: text rows
 * overwrite the whole buffer, marks go on top, then the buffer is mirrored in place for each
 * output. The buffer is reached both through a cached Graphics and through raw pixels, so the
 * Graphics is flushed before the pixels are touched.
 */
#include "prompter/direct/clsPrompterDirectRenderer.h"

#include "platform/draw/Graphics.h"
#include "platform/draw/GraphicsShapes.h"
#include "platform/draw/Picture.h"
#include "prompter/engine/clsPrompter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
using Mark = PrompterFrame::Mark;
using Kind = PrompterFrame::Mark::Kind;
// ComposeText and Mirror treat a pixel as one 4-byte QRgb, so they depend on this format.
constexpr QImage::Format kBufferFormat = QImage::Format_ARGB32_Premultiplied;
constexpr int32_t kBand = PrompterFrame::kBandHeight;
} // namespace

clsPrompterDirectRenderer::clsPrompterDirectRenderer(clsPrompter& prompter) : m_oPrompter(prompter) {}

clsPrompterDirectRenderer::~clsPrompterDirectRenderer() = default;

// Made on first use and kept across frames. It draws on m_buffer, so it must be dropped before
// that image is replaced.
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

void clsPrompterDirectRenderer::Render(Graphics& g, Graphics* talent)
{
    // The frame is described for the operator's pixel ratio, even when a talent output is present.
    Draw(m_oPrompter.DescribeFrame(talent != nullptr, g.devicePixelRatio()), g, talent);
}

void clsPrompterDirectRenderer::Draw(const PrompterFrame& frame, Graphics& g, Graphics* talent)
{
    try {
        DrawParts(frame, g, talent);
    } catch (...) {
        // A frame that fails halfway leaves no painter open and no state
        // of its own (a clip, a colour) behind: the next frame draws afresh.
        m_bufferGraphics.reset();
        for (Graphics* output : {&g, talent})
            if (output) {
                output->flush();
                output->resetState();
            }
        // Passed on so that the caller does not treat the frame as finished.
        throw;
    }
}

// The text in whole pixels: the frame's row y shows the text's row
// y + round(position), taken from the band that holds it.
void clsPrompterDirectRenderer::ComposeText(const PrompterFrame& frame)
{
    FlushBuffer();
    const int32_t width = m_buffer.width();
    const int32_t height = m_buffer.height();
    const qsizetype stride = m_buffer.bytesPerLine();
    uchar* out = m_buffer.bits();
    // Full alpha is added to the colour; an opaque pixel has the same value premultiplied or not,
    // so it fits the buffer as it is.
    const QRgb background = 0xFF000000u | frame.background;
    const auto top = static_cast<int32_t>(std::lround(frame.position));
    const int32_t first = frame.bands.empty() ? 0 : frame.bands.front().number;
    int32_t row = 0;
    // Each pass handles the rows that lie in one band. If kBand were 100 and top 250, row 0 would
    // fall in band 2 at offset 50, so 50 rows are copied and the next pass starts band 3 at offset
    // 0.
    while (row < height) {
        const int32_t doc = top + row;
        const int32_t number = PrompterFrame::BandOf(doc);
        const int32_t offset = doc - number * kBand;
        const int32_t count = std::min(kBand - offset, height - row);
        // A position in the list, which requires the bands to be numbered without gaps from the
        // first. Computed in 64 bits so that the subtraction cannot overflow; a band before or
        // after the list gives no picture.
        const int64_t index = int64_t(number) - first;
        const Picture* band = index >= 0 && index < int64_t(frame.bands.size()) ? frame.bands[size_t(index)].picture : nullptr;
        const QImage* image = band ? &band->image() : nullptr;
        // The copy reads width pixels of 4 bytes from each row, so a narrower picture or another
        // format gets plain background instead.
        if (image && image->width() >= width && image->format() == kBufferFormat) {
            // Row 0 of a band picture is the row above the band.
            const qsizetype inStride = image->bytesPerLine();
            const uchar* in = image->constBits() + (offset + 1) * inStride;
            for (int32_t k = 0; k < count; ++k)
                std::memcpy(out + (row + k) * stride, in + k * inStride, size_t(width) * 4);
        } else {
            for (int32_t k = 0; k < count; ++k) {
                auto* line = reinterpret_cast<QRgb*>(out + (row + k) * stride);
                std::fill(line, line + width, background);
            }
        }
        row += count;
    }
}

// Marks are drawn in list order, so a later one covers an earlier one. The time box is a ready
// picture and takes no cue colour; without that picture its mark is skipped.
void clsPrompterDirectRenderer::DrawMarks(const PrompterFrame& frame, Graphics& b)
{
    const Color cue(frame.cueColor);
    for (const Mark& m : frame.marks) {
        if (m.kind == Kind::TimeBox) {
            if (frame.timeBox)
                b.drawPicture(*frame.timeBox, m.x, m.y);
            continue;
        }
        b.setForeColor(cue);
        switch (m.kind) {
        case Kind::Outline:
            b.drawRect(m.x, m.y, m.width, m.height);
            break;
        case Kind::Line:
            b.drawLine(m.x, m.y, m.x2, m.y2);
            break;
        case Kind::Fill:
            b.fillRect(m.x, m.y, m.width, m.height);
            break;
        case Kind::Oval:
            GraphicsShapes::drawOval(b, m.x, m.y, m.width, m.height);
            break;
        case Kind::Polygon: {
            // Room for six corners stored as x, y pairs, so a polygon's count must not exceed 6.
            double points[12];
            for (int32_t k = 0; k < 2 * m.count; ++k)
                points[k] = m.points[size_t(k)];
            GraphicsShapes::fillPolygon(b, points, m.count);
            break;
        }
        case Kind::TimeBox:
            break;
        }
    }
}

void clsPrompterDirectRenderer::DrawParts(const PrompterFrame& frame, Graphics& g, Graphics* talent)
{
    const int32_t width = frame.width;
    const int32_t height = frame.height;
    if (width <= 0 || height <= 0)
        return;
    if (m_buffer.width() != width || m_buffer.height() != height) {
        // The Graphics goes first because it still refers to the image about to be replaced. The
        // new image starts with undefined pixels, which is fine as ComposeText writes every row in
        // full.
        m_bufferGraphics.reset();
        m_buffer = QImage(width, height, kBufferFormat);
    }
    ComposeText(frame);
    DrawMarks(frame, BufferGraphics());

    // The strip goes on the operator's frame itself, after the text, at the
    // frame's own pixels (twice as many a point at a display scale of 2),
    // never mirrored and never on the talent's screen.
    PrompterFrame::Mirror shown;
    // The talent's copy is taken first, and shown remembers how the buffer was left.
    if (talent) {
        Mirror(frame.talentMirror);
        shown = frame.talentMirror;
        CopyTo(*talent);
    }
    // Mirroring is its own inverse: from what the buffer shows now to the
    // operator's mirroring, each way at most once.
    Mirror({shown.horizontal != frame.operatorMirror.horizontal, shown.vertical != frame.operatorMirror.vertical});
    CopyTo(g);
    if (frame.strip)
        g.drawPicture(*frame.strip, 0, 0);
}

void clsPrompterDirectRenderer::CopyTo(Graphics& g)
{
    // Marks may still be pending in the Graphics and would be missing from the copy.
    FlushBuffer();
    const Picture frame(m_buffer);
    g.drawPicture(frame, 0, 0);
}

void clsPrompterDirectRenderer::Mirror(const PrompterFrame::Mirror& mirror)
{
    if (!mirror.horizontal && !mirror.vertical)
        return;
    FlushBuffer();
    const int32_t width = m_buffer.width();
    const int32_t height = m_buffer.height();
    if (mirror.horizontal) {
        for (int32_t y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_buffer.scanLine(y));
            std::reverse(line, line + width);
        }
    }
    // Runs on rows already reversed when both directions are set, which together amounts to a half
    // turn.
    if (mirror.vertical) {
        // Half the rows suffice, as each swap settles two. At height 5, rows 0 and 4 and rows 1
        // and 3 trade places and row 2 stays.
        for (int32_t y = 0; y < height / 2; ++y) {
            auto* top = reinterpret_cast<QRgb*>(m_buffer.scanLine(y));
            auto* bottom = reinterpret_cast<QRgb*>(m_buffer.scanLine(height - 1 - y));
            std::swap_ranges(top, top + width, bottom);
        }
    }
}
