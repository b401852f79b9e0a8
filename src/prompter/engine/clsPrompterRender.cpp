// The OpenGL frame of the prompter: text tiles, cue shapes, time box,
// progress marker and strip, drawn with fixed-function OpenGL under the
// display context's projection.
//
// The text is drawn once per band into the tile ring; a frame binds the
// tiles and translates them by the real scroll position, so between whole
// pixels the rows blend (linear sampling) and at whole pixels the frame
// shows the band's pixels unchanged.

#include "prompter/engine/clsPrompter.h"

#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "prompter/gl/PrompterGL.h"
#include "prompter/gl/clsDisplayContext.h"
#include "prompter/strip/clsPrompterButton.h"
#include "prompter/engine/clsPrompterDoc.h"
#include "prompter/gl/clsPrompterSurface.h"
#include "prompter/gl/clsPrompterTileRing.h"
#include "prompter/strip/clsPrompterToolbar.h"
#include "prompter/gl/clsTexture.h"

#include <QOpenGLFunctions_2_1>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr int32_t kTile = clsTile::kSize;
constexpr uint32_t kTimerFill = 0x646567;
constexpr uint32_t kTimerInk = 0xD1D2D3;

// Rounds towards minus infinity, where plain division rounds towards zero, so text positions above
// the start get bands of their own. With b = 4, a = -1 gives -((1 + 3) / 4) = -1, and tileFloorMod
// then gives 3. b must be positive.
int32_t tileFloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int32_t tileFloorMod(int32_t a, int32_t b) { return a - tileFloorDiv(a, b) * b; }

// RGB bytes of a w x h piece of the image at (x, y); outside the image black.
std::vector<uint8_t> rgbBlock(const QImage& image, int32_t x, int32_t y, int32_t w, int32_t h)
{
    // Zero-filled at the start, so pixels that the loops skip stay black.
    std::vector<uint8_t> block(size_t(w) * h * 3, 0);
    uint8_t* out = block.data();
    for (int32_t row = 0; row < h; ++row) {
        const int32_t sy = y + row;
        // The scan line is read as 32-bit pixels, so the image must have such a format. A row
        // outside the image yields null and is skipped as a whole; a null image therefore gives an
        // all-black block.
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

// The scroll position kept where the band arithmetic cannot overflow; no
// number counts as 0.
double framePosition(double position) { return std::isfinite(position) ? std::clamp(position, -1e9, 1e9) : 0.0; }

// GL_REPLACE keeps the current colour from tinting the picture. Texturing stays enabled
// afterwards, so plain shapes drawn later must turn it off, which SetGLCueColor does.
void texturedQuad(QOpenGLFunctions_2_1* f, uint32_t texture, float x, float y, float w, float h)
{
    f->glEnable(GL_TEXTURE_2D);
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
} // namespace

// One more than the whole tiles that fit, to cover a partial tile at the right; a negative width
// counts as 0 and still gives one column.
int32_t clsPrompter::DisplayColumns() const { return std::max<int32_t>(Width, 0) / kTile + 1; }

// One extra row covers a partial tile at the bottom, the other the scroll offset, which can push
// the top row up by almost a whole tile.
int32_t clsPrompter::DisplayRows() const { return std::max<int32_t>(Height, 0) / kTile + 2; }

int64_t clsPrompter::TileBandsDrawn() const { return m_oTileRing ? m_oTileRing->bandsDrawn : 0; }

// Hands out the ring, made on first use, and compares what its pixels depend on with the key they
// were drawn for. A matching key returns the ring as it stands; a changed one keeps the tile
// objects but resets their numbers.
clsPrompterTileRing& clsPrompter::TileRing()
{
    if (!m_oTileRing)
        m_oTileRing = std::make_unique<clsPrompterTileRing>();
    clsPrompterTileRing& ring = *m_oTileRing;
    clsPrompterTileRing::Key key;
    key.rows = DisplayRows();
    key.columns = DisplayColumns();
    key.left = static_cast<int32_t>(LeftMarginWidth());
    key.background = BackgroundColor.rgb;
    key.cue = CuePosition();
    key.generation = m_iDisplayGeneration;
    // Serves only as an identity to compare: the shared owner is released at the end of this
    // statement, so the pointer must not be followed later.
    key.document = m_oDoc.lock().get();
    // The tile count is checked too, since a new ring has no tiles yet whatever its key says.
    if (key == ring.key && static_cast<int32_t>(ring.tiles.size()) == key.rows * key.columns)
        return ring;
    // Rows and columns both count: a wider ring with the same number of
    // tiles needs a wider row picture.
    const bool sizeChanged = key.rows != ring.key.rows || key.columns != ring.key.columns;
    // Stored only after sizeChanged has been worked out, which needs the old rows and columns.
    ring.key = key;
    ring.tiles.resize(size_t(key.rows) * key.columns);
    for (auto& tile : ring.tiles) {
        if (!tile)
            tile = std::make_unique<clsTile>();
        tile->iTileNo = -1;
    }
    if (sizeChanged || ring.rowPicture.isNull())
        ring.rowPicture = QImage(key.columns * kTile, clsTile::kRows, QImage::Format_ARGB32_Premultiplied);
    return ring;
}

// Cuts one band into the tiles of its ring row and numbers them band * columns + c, the form
// PrepareTiles looks for. ringOffset is the row's first slot, a multiple of columns, and the ring
// must already exist.
void clsPrompter::CreateRowTiles(const QImage& rowPicture, int32_t screenRow, int32_t ringOffset, int32_t firstBand)
{
    clsPrompterTileRing& ring = *m_oTileRing;
    const int32_t columns = ring.key.columns;
    const int32_t margin = static_cast<int32_t>(LeftMarginWidth());
    for (int32_t c = 0; c < columns; ++c) {
        clsTile& tile = *ring.tiles[ringOffset + c];
        // Subtracting the margin moves the text right by that much on screen: with a margin of 50,
        // column 0 starts at x = -50 of the row picture.
        tile.LoadTilePicture(rowPicture, kTile * c - margin, BackgroundColor.rgb);
        tile.iTileNo = (screenRow + firstBand) * columns + c;
    }
}

// Each band lives in the ring row given by its number modulo the row count, so scrolling redraws
// only the bands that come into view. With 4 rows, bands 2 to 5 sit in rows 2, 3, 0, 1; one band
// further, only band 6 is new and replaces band 2 in row 2.
void clsPrompter::PrepareTiles()
{
    clsPrompterTileRing& ring = TileRing();
    const int32_t rows = ring.key.rows;
    const int32_t columns = ring.key.columns;
    // The position is limited to a thousand million either way, so the floor fits in 32 bits.
    const int32_t y = static_cast<int32_t>(std::floor(framePosition(m_dYPosition)));
    const int32_t first = tileFloorDiv(y, kTile);
    auto doc = m_oDoc.lock();
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t band = first + i;
        const int32_t base = tileFloorMod(band, rows) * columns;
        // The first tile speaks for its whole row, because CreateRowTiles numbers a row's tiles
        // together.
        if (ring.tiles[base]->iTileNo == band * columns)
            continue;
        // The row picture is shared by all bands, so the previous band's text has to be painted
        // over first. Without a document the band stays plain background.
        ring.rowPicture.fill(QColor::fromRgb(0xFF000000u | BackgroundColor.rgb));
        if (doc) {
            // Lives only in this block, so painting has ended before CreateRowTiles reads the
            // picture.
            Graphics g(&ring.rowPicture);
            // One row more above and below the band, for the blend at its edges.
            doc->DrawText(g, band * kTile - 1, 0, clsTile::kRows);
        }
        ++ring.bandsDrawn;
        CreateRowTiles(ring.rowPicture, i, base, first);
    }
}

void clsPrompter::DrawText(clsDisplayContext& context)
{
    QOpenGLFunctions_2_1* f = PrompterGL::functions();
    if (!f)
        return;
    // Has to come before the ring is dereferenced, as it creates the ring on the first frame and
    // brings its tiles up to date.
    PrepareTiles();
    clsPrompterTileRing& ring = *m_oTileRing;
    const int32_t rows = ring.key.rows;
    const int32_t columns = ring.key.columns;
    const int32_t n = rows * columns;
    const double position = framePosition(m_dYPosition);
    const int32_t y = static_cast<int32_t>(std::floor(position));
    const double fraction = position - y;
    const int32_t first = tileFloorDiv(y, kTile);
    // Restores the matrix on return, so the scroll offset does not carry over to the cue and the
    // boxes.
    const PrompterGL::PushedModelView pushed;
    f->glLoadIdentity();
    // The two parts add up to the distance from the first band's top to the scroll position. At 2
    // * kTile + 3.25, first is 2, y - first * kTile is 3 and fraction is 0.25, so the tiles move
    // up by 3.25.
    f->glTranslated(0, -(y - first * kTile) - fraction, 0);
    // The ring belongs to the prompter, but textures and the record of what they hold belong to
    // each context. Their count must match before they are indexed below.
    if (context.TileCount() != n)
        context.ResetTileCount(n);
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t base = tileFloorMod(first + i, rows) * columns;
        for (int32_t j = 0; j < columns; ++j) {
            // Textures follow the ring slot, not the screen row, so a band that moves up the
            // screen keeps its texture and needs no new upload.
            const int32_t p = base + j;
            clsTile& tile = *ring.tiles[p];
            clsTexture& texture = *context.aroTileTexture[p];
            // The number alone would not do: after a change of colour or text the same band comes
            // back under the same number with other pixels.
            if (context.aroTileNo[p] != tile.iTileNo || context.aroTileVersion[p] != tile.iVersion) {
                texture.iWidth = kTile;
                texture.iHeight = clsTile::kRows;
                texture.LoadPixelDataRGB(tile.PixelDataRGB().data(), tile.PixelDataRGB().size());
                context.aroTileNo[p] = tile.iTileNo;
                context.aroTileVersion[p] = tile.iVersion;
            }
            tile.Render(texture.iTextureId, i, j);
        }
    }
}

// Paints the time centred in an outlined box. For a width of 80 and a text 50 wide, left is 40 -
// 25 = 15.
QImage clsPrompter::CreateTimerPicture(int32_t seconds, int32_t width, int32_t height)
{
    Picture picture(width, height);
    picture.fill(Color(kTimerFill));
    Graphics& g = picture.graphics();
    g.setItalic(false);
    g.setBold(false);
    g.setUnderline(false);
    g.setTextFont(QStringLiteral("System"));
    g.setTextSize(20);
    g.setForeColor(Color(kTimerInk));
    g.drawRect(0, 0, width, height);
    // Paints the top edge over in the fill colour, which leaves the frame open at the top.
    g.setForeColor(Color(kTimerFill));
    g.drawLine(0, 0, width, 0);
    g.setForeColor(Color(kTimerInk));
    const std::u32string text = TimeText(seconds);
    const double left = width / 2.0 - g.stringWidth(text) / 2.0;
    // drawString takes a baseline, so the ascent is added to the top of the vertically centred
    // text.
    const double baseline = height / 2.0 - g.textHeight() / 2.0 + g.textAscent();
    g.drawString(text, static_cast<int32_t>(left), static_cast<int32_t>(baseline));
    return picture.image();
}

void clsPrompter::DrawTime(clsDisplayContext& context)
{
    QOpenGLFunctions_2_1* f = PrompterGL::functions();
    if (!f)
        return;
    const int32_t seconds = TimeBoxSeconds();
    // The picture is painted and uploaded again only when the shown second changes; other frames
    // reuse this context's texture.
    if (!context.oTimer || context.iTimeSec != seconds) {
        if (!context.oTimer) {
            context.oTimer = std::make_unique<clsTexture>();
            context.oTimer->iWidth = 128;
            context.oTimer->iHeight = 32;
        }
        context.iTimeSec = seconds;
        const QImage box = CreateTimerPicture(seconds, 80, 32);
        // The 80-pixel box is padded with black to a width of 128, a power of two. The quad starts
        // at Width - 80, so the 48 padding columns fall beyond the right edge.
        const std::vector<uint8_t> block = rgbBlock(box, 0, 0, 128, 32);
        context.oTimer->LoadPixelDataRGB(block.data(), block.size());
    }
    texturedQuad(f, context.oTimer->iTextureId, float(Width - 80), float(ControlsHeight()), 128, 32);
}

// Position is the share of the script, 0 at the top and 1 at the end. With a height of 600 and a
// strip of 50, 0.5 gives b = 270 and a marker from 320 to 330; 1 gives 590 to 600, flush with the
// bottom.
void clsPrompter::DrawProgress(double position, int32_t height)
{
    QOpenGLFunctions_2_1* f = PrompterGL::functions();
    if (!f)
        return;
    const int32_t b = static_cast<int32_t>(position * (height - ControlsHeight() - 10));
    // Must stay ahead of glBegin, since texturing cannot be switched between glBegin and glEnd.
    SetGLCueColor();
    // Below the strip whenever it shows, where the travel above starts.
    const float y = float(b + ControlsHeight());
    f->glBegin(GL_QUADS);
    f->glVertex2f(0, y);
    f->glVertex2f(20, y);
    f->glVertex2f(20, y + 10);
    f->glVertex2f(0, y + 10);
    f->glEnd();
}

// Brings the strip up to date, copies it into textures when its version differs from the one this
// context holds, and draws these every frame. Preparing, updating and comparing versions must keep
// this order, or a frame would show the strip's previous state.
void clsPrompter::DrawControls(clsDisplayContext& context)
{
    QOpenGLFunctions_2_1* f = PrompterGL::functions();
    clsPrompterToolbar* strip = m_oControls.get();
    if (!f || !strip || Width == 0 || !context.bHasToolbar)
        return;
    PrepareStrip(*strip);
    // The strip is drawn at the surface's device pixels; each piece covers
    // 256 x 64 points with a texture of that many pixels.
    if (const clsPrompterSurface* surface = context.Surface())
        strip->setDevicePixelRatio(surface->devicePixelRatioF());
    if (strip->IsUpdateRequired())
        strip->Update();
    if (context.iToolbarVersion != strip->Version()) {
        // Rounded up so that the last partial piece counts: a strip 600 wide gives 855 / 256 = 3
        // pieces.
        const int32_t pieces = (strip->Width() + 255) / 256;
        context.aroToolbarTile.resize(std::max(pieces, 0));
        const Picture* picture = strip->DisplayPicture();
        const QImage image = picture ? picture->image() : QImage();
        const double ratio = picture ? picture->devicePixelRatio() : 1.0;
        // Rounds up, so a fractional ratio never cuts off a partial pixel; at 1.5 a piece is 384 x
        // 96 pixels.
        const auto pixels = [ratio](int32_t points) { return static_cast<int32_t>(std::ceil(points * ratio)); };
        const int32_t top = 64 - strip->Height(); // the strip sits on the pieces' bottom edge
        for (int32_t e = 0; e < pieces; ++e) {
            // The negative start row leaves the piece's upper part black. For a strip 40 high, top
            // is 24 and the quad below is drawn at y = -24, so the black rows lie above the window
            // and the strip fills 0 to 40.
            const std::vector<uint8_t> block = rgbBlock(image, pixels(256 * e), -pixels(top), pixels(256), pixels(64));
            auto& texture = context.aroToolbarTile[e];
            // Existing textures are refilled; only slots added by the resize are still empty.
            if (!texture)
                texture = std::make_unique<clsTexture>();
            texture->iWidth = pixels(256);
            texture->iHeight = pixels(64);
            texture->LoadPixelDataRGB(block.data(), block.size());
        }
        context.iToolbarVersion = strip->Version();
    }
    for (size_t e = 0; e < context.aroToolbarTile.size(); ++e)
        texturedQuad(f, context.aroToolbarTile[e]->iTextureId, float(256 * e), float(strip->Height() - 64), 256, 64);
}

// Draws from back to front into the given context, which must be current. The strip comes last
// under the projection without mirroring, so it stays readable and matches the pointer's
// coordinates even when the text is mirrored.
void clsPrompter::Render(clsDisplayContext* context)
{
    if (!context)
        return;
    context->SetupProjection();
    DrawText(*context);
    DrawCue();
    if (ShowTimeElapsed || ShowTimeRemaining)
        DrawTime(*context);
    if (ShowProgress)
        DrawProgress(m_dScriptPosition, Height);
    if (InCueAdjustmentRegion(MouseX, MouseY))
        // Mirrored top to bottom, row y shows at row Height - 1 - y.
        DrawCueAdjustment(context->MirrorVertical() ? Height - 1 - MouseY : MouseY);
    context->SetupNonMirroredProjection();
    if (AreControlsVisible())
        DrawControls(*context);
}

// --- cue shapes -------------------------------------------------------------------------
// Lines and outlines run through pixel centres, so they cover the same
// pixels as on the direct path.

void clsPrompter::SetGLCueColor()
{
    QOpenGLFunctions_2_1* f = PrompterGL::functions();
    if (!f)
        return;
    // Tiles and boxes leave texturing on; without this the shapes would take their colour from the
    // texture last bound.
    f->glDisable(GL_TEXTURE_2D);
    f->glColor3f(CueColor.red() / 255.0f, CueColor.green() / 255.0f, CueColor.blue() / 255.0f);
}

void clsPrompter::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    QOpenGLFunctions_2_1* f = PrompterGL::functions();
    if (!f)
        return;
    // Both end pixels included, as the direct path's lines.
    const float dx = x2 >= x1 ? 1.0f : 0.0f;
    // OpenGL leaves out the pixel a line ends in, so the end is pushed one further. A level line
    // from 20 to 30 runs from 20.5 to 31.5 and covers pixels 20 to 30.
    f->glBegin(GL_LINES);
    f->glVertex2f(x1 + 0.5f - (x1 == x2 ? 0 : (1 - dx)), y1 + 0.5f);
    f->glVertex2f(x2 + 0.5f + (x1 == x2 ? 0 : dx), y2 + 0.5f + (y1 == y2 ? 0 : 1));
    f->glEnd();
}

void clsPrompter::DrawRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    QOpenGLFunctions_2_1* f = PrompterGL::functions();
    if (!f || width <= 0 || height <= 0)
        return;
    // The corners sit half a pixel inside the bounds: x = 10 with width 5 runs from 10.5 to 14.5
    // and covers pixels 10 to 14.
    f->glBegin(GL_LINE_LOOP);
    f->glVertex2f(x + 0.5f, y + 0.5f);
    f->glVertex2f(x + width - 0.5f, y + 0.5f);
    f->glVertex2f(x + width - 0.5f, y + height - 0.5f);
    f->glVertex2f(x + 0.5f, y + height - 0.5f);
    f->glEnd();
}

void clsPrompter::DrawCircle(int32_t x, int32_t y, float radius)
{
    QOpenGLFunctions_2_1* f = PrompterGL::functions();
    if (!f)
        return;
    f->glBegin(GL_LINE_LOOP);
    // Steps of 5 degrees give a polygon of 72 sides; the point at 360 falls on the first one.
    for (int a = 0; a <= 360; a += 5) {
        const double r = a * 0.0174532925;
        f->glVertex2d(x + radius * std::sin(r), y + radius * std::cos(r));
    }
    f->glEnd();
}

void clsPrompter::DrawArrow(int32_t x, int32_t y)
{
    QOpenGLFunctions_2_1* f = PrompterGL::functions();
    if (!f)
        return;
    // Two chevrons, 13 pixels apart. Each arm is 10 wide at any height, which leaves a gap of 3
    // between them.
    for (int32_t shift : {0, 13}) {
        const float l = float(x + shift);
        const float t = float(y);
        // Two triangles per chevron: the polygon is not convex.
        const float pts[6][2] = {{l + 20, t}, {l + 10, t + 14}, {l, t + 14}, {l + 10, t}, {l, t - 14}, {l + 10, t - 14}};
        // Each chevron is split along the line from its notch to its tip into a lower and an upper
        // parallelogram, as GL_QUADS needs convex shapes.
        f->glBegin(GL_QUADS);
        f->glVertex2fv(pts[0]);
        f->glVertex2fv(pts[1]);
        f->glVertex2fv(pts[2]);
        f->glVertex2fv(pts[3]);
        f->glVertex2fv(pts[0]);
        f->glVertex2fv(pts[3]);
        f->glVertex2fv(pts[4]);
        f->glVertex2fv(pts[5]);
        f->glEnd();
    }
}

void clsPrompter::DrawVerticalLineCue(int32_t x)
{
    QOpenGLFunctions_2_1* f = PrompterGL::functions();
    if (!f)
        return;
    // Two pixels wide from the line's top to its bottom, both included.
    f->glBegin(GL_QUADS);
    f->glVertex2f(float(x), float(LineTop()));
    f->glVertex2f(float(x + 2), float(LineTop()));
    // The added 1 includes the bottom row: a top of 100 and a height of 40 end at 141, so rows 100
    // to 140 are filled.
    f->glVertex2f(float(x + 2), float(LineTop() + LineHeight() + 1));
    f->glVertex2f(float(x), float(LineTop() + LineHeight() + 1));
    f->glEnd();
}

void clsPrompter::DrawCue()
{
    QOpenGLFunctions_2_1* f = PrompterGL::functions();
    const int32_t style = PointerType;
    if (!f || style == PointerNone)
        return;
    SetGLCueColor();
    const double lmw = LeftMarginWidth();
    const double tw = Width - lmw - RightMarginWidth();
    const int32_t cp = CuePosition();
    const int32_t lt = LineTop();
    const int32_t lh = LineHeight();
    const double lp = LinePosition();
    const int32_t left = static_cast<int32_t>(lmw);
    const int32_t right = static_cast<int32_t>(Width - RightMarginWidth());
    // The shapes that follow the line move with the text's fraction.
    const bool moving = style >= PointerMovingFullOutline && style <= PointerHighlightWord;
    // Pops the shift below on return, whichever case ran.
    const PrompterGL::PushedModelView pushed;
    // The shapes are placed at whole pixels, and this adds the remainder from rounding. At 100.3
    // they move by -0.3, at 100.6 by +0.4, never more than half a pixel.
    if (moving)
        f->glTranslated(0, std::round(framePosition(m_dYPosition)) - framePosition(m_dYPosition), 0);
    switch (style) {
    case PointerFullOutline:
        DrawRect(left, cp, static_cast<int32_t>(tw), lh);
        break;
    case PointerArrow:
        DrawArrow(20, cp);
        break;
    case PointerSingleLine:
        DrawLine(left, cp, right, cp);
        break;
    case PointerMovingFullOutline:
        DrawRect(left, lt, static_cast<int32_t>(tw), lh);
        break;
    case PointerMovingArrow:
        DrawArrow(20, lt);
        break;
    case PointerMovingSingleLine:
        DrawLine(left, lt + lh, right, lt + lh);
        break;
    case PointerMovingBall: {
        const float r = lh / 2.0f;
        // The travel is shortened by the ball's own width, so it stays within the text. With lmw =
        // 50, tw = 800, lh = 40 and lp = 1, x is 810 and the ball ends at 850, the text's right
        // edge.
        const int32_t x = static_cast<int32_t>(lmw + (tw - lh) * lp);
        DrawCircle(x + static_cast<int32_t>(r), lt + static_cast<int32_t>(r), r);
        break;
    }
    case PointerMovingBox:
        DrawRect(static_cast<int32_t>(lmw + (tw - lh) * lp), lt, lh, lh);
        break;
    case PointerVerticalLine:
        DrawVerticalLineCue(static_cast<int32_t>(lmw + tw * lp));
        break;
    case PointerHighlightWord: {
        int32_t wordLeft = 0;
        int32_t wordWidth = 0;
        FindCurrentWordBounds(wordLeft, wordWidth);
        // The width starts at 0, so nothing is drawn when no word has been found.
        if (wordWidth > 0)
            DrawRect(wordLeft, lt, wordWidth, lh);
        break;
    }
    default:
        break;
    }
}

// Previews the cue at the pointer's row. Render has already turned y round for a vertical mirror,
// so it must not be mirrored again here.
void clsPrompter::DrawCueAdjustment(int32_t y)
{
    SetGLCueColor();
    DrawLine(20, y, static_cast<int32_t>(Width - RightMarginWidth()), y);
    DrawArrow(20, y);
}
