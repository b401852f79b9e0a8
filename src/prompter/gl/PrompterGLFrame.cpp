/*
 * Draws one described frame as fixed-function OpenGL calls in the current context. Draw hands the
 * output's mirror flags to the surface, sets the projection, lays down the text tiles and then the
 * marks in the description's order, and switches to an upright projection before the operator's
 * strip. The textures outlive the frame: they stay in the display context beside the tile numbers,
 * versions and seconds they were loaded for, and the drawing steps compare those with the frame to
 * decide whether to upload again.
 */
#include "prompter/gl/PrompterGLFrame.h"

#include "platform/draw/Picture.h"
#include "prompter/gl/PrompterGL.h"
#include "prompter/gl/clsDisplayContext.h"
#include "prompter/gl/clsPrompterSurface.h"
#include "prompter/gl/clsTexture.h"
#include "prompter/gl/clsTile.h"

#include <QImage>
#include <QOpenGLFunctions_2_1>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {
using Mark = PrompterFrame::Mark;
using Kind = PrompterFrame::Mark::Kind;
constexpr int32_t kTile = clsTile::kSize;
static_assert(clsTile::kSize == PrompterFrame::kBandHeight && clsTile::kRows == PrompterFrame::kBandRows,
              "a tile is one band high");

// RGB bytes of a w x h piece of the image at (x, y); outside the image black.
std::vector<uint8_t> rgbBlock(const QImage& image, int32_t x, int32_t y, int32_t w, int32_t h)
{
    // The zero fill is what makes everything outside the image black: the loops below write just
    // the pixels that exist.
    std::vector<uint8_t> block(size_t(w) * h * 3, 0);
    uint8_t* out = block.data();
    for (int32_t row = 0; row < h; ++row) {
        const int32_t sy = y + row;
        // Rows are read as 32-bit QRgb values, so the image must have a 32-bit RGB format. A null
        // row pointer marks a row above or below the image.
        const auto* in = sy >= 0 && sy < image.height() ? reinterpret_cast<const QRgb*>(image.constScanLine(sy)) : nullptr;
        for (int32_t col = 0; col < w; ++col, out += 3) {
            const int32_t sx = x + col;
            if (in && sx >= 0 && sx < image.width()) {
                out[0] = qRed(in[sx]);
                out[1] = qGreen(in[sx]);
                out[2] = qBlue(in[sx]);
            }
        }
    }
    return block;
}

void texturedQuad(QOpenGLFunctions_2_1* f, uint32_t texture, float x, float y, float w, float h)
{
    f->glEnable(GL_TEXTURE_2D);
    // GL_REPLACE shows the texture's own colours; otherwise the colour a mark drawn earlier left
    // behind would tint them.
    f->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    f->glBindTexture(GL_TEXTURE_2D, texture);
    f->glBegin(GL_QUADS);
    f->glTexCoord2f(0, 0);
    f->glVertex2f(x, y);
    f->glTexCoord2f(1, 0);
    f->glVertex2f(x + w, y);
    f->glTexCoord2f(1, 1);
    f->glVertex2f(x + w, y + h);
    f->glTexCoord2f(0, 1);
    f->glVertex2f(x, y + h);
    f->glEnd();
}

void drawText(QOpenGLFunctions_2_1* f, const PrompterFrame& frame, clsDisplayContext& context)
{
    if (frame.bands.empty() || frame.ringRows <= 0)
        return;
    const int32_t rows = frame.ringRows;
    const int32_t columns = PrompterGLFrame::Columns(frame.width);
    const int32_t n = rows * columns;
    // floor keeps the fraction in 0 to 1 for negative positions too. At position 300.25 with first
    // band 2, the shift is -(300 - 256) - 0.25 = -44.25, so the band starts 44.25 pixels above the
    // top edge.
    const auto y = static_cast<int32_t>(std::floor(frame.position));
    const double fraction = frame.position - y;
    const int32_t first = frame.bands.front().number;
    const PrompterGL::PushedModelView pushed;
    f->glLoadIdentity();
    f->glTranslated(0, -(y - first * kTile) - fraction, 0);
    // A change of width or ring size changes which slot a tile maps to, so all slots are emptied
    // and refilled.
    if (context.TileCount() != n)
        context.ResetTileCount(n);
    static clsTile cut; // one tile's bytes on their way to a texture
    for (size_t i = 0; i < frame.bands.size(); ++i) {
        // A band's screen row is its index i, not its number, so the bands must be numbered
        // consecutively. One without a picture is skipped but keeps its row.
        const PrompterFrame::Band& band = frame.bands[i];
        if (!band.picture)
            continue;
        // The second modulo keeps negative bands inside the ring: with 5 rows, band -1 gives -1,
        // then 4, so its slots start at 4 * columns.
        const int32_t base = (((band.number % rows) + rows) % rows) * columns;
        for (int32_t j = 0; j < columns; ++j) {
            const int32_t p = base + j;
            // Numbers a tile across the whole text, so bands that share a ring row differ: with 16
            // columns, band 7, column 3 is tile 115.
            const int32_t tileNo = band.number * columns + j;
            clsTexture& texture = *context.aroTileTexture[p];
            if (context.aroTileNo[p] != tileNo || context.aroTileVersion[p] != band.version) {
                cut.LoadTilePicture(band.picture->image(), kTile * j, frame.background);
                // The size must be set before the load, which checks the byte count against it.
                texture.iWidth = kTile;
                texture.iHeight = clsTile::kRows;
                texture.LoadPixelDataRGB(cut.PixelDataRGB().data(), cut.PixelDataRGB().size());
                context.aroTileNo[p] = tileNo;
                context.aroTileVersion[p] = band.version;
            }
            cut.Render(texture.iTextureId, static_cast<int32_t>(i), j);
        }
    }
}

void drawTimeBox(QOpenGLFunctions_2_1* f, const PrompterFrame& frame, const Mark& mark, clsDisplayContext& context)
{
    if (!frame.timeBox)
        return;
    // The box is uploaded again when the second changes. The test for a missing texture comes
    // first because iTimeSec starts at 0, which may equal the first time shown.
    if (!context.oTimer || context.iTimeSec != frame.timeSeconds) {
        if (!context.oTimer) {
            context.oTimer = std::make_unique<clsTexture>();
            context.oTimer->iWidth = 128;
            context.oTimer->iHeight = 32;
        }
        context.iTimeSec = frame.timeSeconds;
        const std::vector<uint8_t> block = rgbBlock(frame.timeBox->image(), 0, 0, 128, 32);
        context.oTimer->LoadPixelDataRGB(block.data(), block.size());
    }
    // The texture is 128 wide; the box its left part, the rest beyond the edge.
    texturedQuad(f, context.oTimer->iTextureId, float(mark.x), float(mark.y), 128, 32);
}

// Lines and outlines run through pixel centres, so they cover the pixels a
// picture's one-pixel pen covers.
void drawMark(QOpenGLFunctions_2_1* f, const PrompterFrame& frame, const Mark& m)
{
    // Tiles and the time box leave texturing enabled, and the bound texture would then colour
    // these shapes.
    f->glDisable(GL_TEXTURE_2D);
    f->glColor3f(((frame.cueColor >> 16) & 0xFF) / 255.0f, ((frame.cueColor >> 8) & 0xFF) / 255.0f,
                 (frame.cueColor & 0xFF) / 255.0f);
    switch (m.kind) {
    case Kind::Outline:
        if (m.width <= 0 || m.height <= 0)
            return;
        // Half a pixel inwards on each side: x = 10 and width = 4 run from 10.5 to 13.5, covering
        // pixels 10 to 13.
        f->glBegin(GL_LINE_LOOP);
        f->glVertex2f(m.x + 0.5f, m.y + 0.5f);
        f->glVertex2f(m.x + m.width - 0.5f, m.y + 0.5f);
        f->glVertex2f(m.x + m.width - 0.5f, m.y + m.height - 0.5f);
        f->glVertex2f(m.x + 0.5f, m.y + m.height - 0.5f);
        f->glEnd();
        break;
    case Kind::Line: {
        // Both end pixels included.
        const float dx = m.x2 >= m.x ? 1.0f : 0.0f;
        // OpenGL leaves out a line's last pixel, so the end is pushed one further: a level line
        // from x = 2 to x2 = 5 runs from 2.5 to 6.5 and covers pixels 2 to 5.
        f->glBegin(GL_LINES);
        f->glVertex2f(m.x + 0.5f - (m.x == m.x2 ? 0 : (1 - dx)), m.y + 0.5f);
        f->glVertex2f(m.x2 + 0.5f + (m.x == m.x2 ? 0 : dx), m.y2 + 0.5f + (m.y == m.y2 ? 0 : 1));
        f->glEnd();
        break;
    }
    case Kind::Fill:
        // A filled quad takes whole-pixel corners, without the half-pixel inset of the outline.
        f->glBegin(GL_QUADS);
        f->glVertex2f(float(m.x), float(m.y));
        f->glVertex2f(float(m.x + m.width), float(m.y));
        f->glVertex2f(float(m.x + m.width), float(m.y + m.height));
        f->glVertex2f(float(m.x), float(m.y + m.height));
        f->glEnd();
        break;
    case Kind::Oval: {
        // A circle sized by the height alone; the width is not read. The centre is cut to a whole
        // pixel: height 15 gives radius 7.5 and a centre 7 pixels in.
        const float r = m.height / 2.0f;
        const auto cx = float(m.x + static_cast<int32_t>(r));
        const auto cy = float(m.y + static_cast<int32_t>(r));
        f->glBegin(GL_LINE_LOOP);
        for (int a = 0; a <= 360; a += 5) {
            const double rad = a * 0.0174532925;
            f->glVertex2d(cx + r * std::sin(rad), cy + r * std::cos(rad));
        }
        f->glEnd();
        break;
    }
    case Kind::Polygon:
        // The fan spreads from the first point, so the polygon must be convex or at least wholly
        // visible from that point. points holds x, y pairs, two values per corner.
        f->glBegin(GL_TRIANGLE_FAN);
        for (int32_t k = 0; k < m.count; ++k)
            f->glVertex2f(m.points[size_t(2 * k)], m.points[size_t(2 * k + 1)]);
        f->glEnd();
        break;
    case Kind::TimeBox:
        break;
    }
}

void drawStrip(QOpenGLFunctions_2_1* f, const PrompterFrame& frame, clsDisplayContext& context)
{
    const Picture* picture = frame.strip;
    if (!picture || frame.width <= 0 || !context.bHasToolbar)
        return;
    // Each piece covers 256 x 64 points with a texture of as many device
    // pixels; the strip sits on the pieces' bottom edge.
    const double ratio = picture->devicePixelRatio();
    const int32_t pointHeight = frame.stripHeight;
    const int32_t pointWidth = frame.stripWidth;
    // Pieces are cut again only when the strip's version differs from the one last uploaded. A
    // width of 600 points needs (600 + 255) / 256 = 3 pieces.
    if (context.iToolbarVersion != frame.stripVersion) {
        const int32_t pieces = (pointWidth + 255) / 256;
        context.aroToolbarTile.resize(std::max(pieces, 0));
        const QImage& image = picture->image();
        const auto pixels = [ratio](int32_t points) { return static_cast<int32_t>(std::ceil(points * ratio)); };
        const int32_t top = 64 - pointHeight;
        for (int32_t e = 0; e < pieces; ++e) {
            // The negative y pads the block with black rows above the strip. For a height of 40
            // points, 24 points are padding, and the quad drawn at 40 - 64 = -24 puts them above
            // the surface's top edge.
            const std::vector<uint8_t> block = rgbBlock(image, pixels(256 * e), -pixels(top), pixels(256), pixels(64));
            auto& texture = context.aroToolbarTile[e];
            if (!texture)
                texture = std::make_unique<clsTexture>();
            texture->iWidth = pixels(256);
            texture->iHeight = pixels(64);
            texture->LoadPixelDataRGB(block.data(), block.size());
        }
        context.iToolbarVersion = frame.stripVersion;
    }
    for (size_t e = 0; e < context.aroToolbarTile.size(); ++e)
        texturedQuad(f, context.aroToolbarTile[e]->iTextureId, float(256 * e), float(pointHeight - 64), 256, 64);
}
} // namespace

// A width of 1920 gives 16 columns; zero or a negative width still gives 1, so the slot count
// stays positive for a ring with rows.
int32_t PrompterGLFrame::Columns(int32_t width) { return std::max<int32_t>(width, 0) / kTile + 1; }

void PrompterGLFrame::Draw(const PrompterFrame& frame, clsDisplayContext& context, PrompterFrame::Output output)
{
    QOpenGLFunctions_2_1* f = PrompterGL::functions();
    if (!f)
        return;
    // The flags must be set before SetupProjection, which reads them from the surface.
    if (clsPrompterSurface* surface = context.Surface()) {
        const PrompterFrame::Mirror& mirror = frame.mirror(output);
        surface->HorizontalMirror = mirror.horizontal;
        surface->VerticalMirror = mirror.vertical;
    }
    context.SetupProjection();
    drawText(f, frame, context);
    // The shapes that follow the line move with the text's fraction.
    const double shift = std::round(frame.position) - frame.position;
    for (const Mark& mark : frame.marks) {
        if (mark.kind == Kind::TimeBox) {
            drawTimeBox(f, frame, mark, context);
            continue;
        }
        // Pushed anew for each mark, so one mark's shift does not add to the next. At position
        // 300.25 a following mark moves by 300 - 300.25 = -0.25, the same fraction as the text.
        const PrompterGL::PushedModelView pushed;
        if (mark.followsText)
            f->glTranslated(0, shift, 0);
        drawMark(f, frame, mark);
    }
    context.SetupNonMirroredProjection();
    if (output == PrompterFrame::Output::Operator)
        drawStrip(f, frame, context);
}
