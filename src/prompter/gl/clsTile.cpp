/*
 * Cuts a 128-column piece out of a band picture into an RGB buffer and draws the quad that shows
 * such a piece. The caller uploads the buffer to a texture and passes its name to Render, which
 * reads nothing from the buffer, so one tile object can serve many textures in turn.
 */
#include "prompter/gl/clsTile.h"

#include "prompter/gl/PrompterGL.h"

#include <QOpenGLFunctions_2_1>
#include <algorithm>

namespace {
// One counter serves all tiles, without a lock, so loads must not run on several threads at once.
// The first value is 1; 0 means never loaded.
int64_t nextVersion()
{
    static int64_t v = 0;
    return ++v;
}
} // namespace

clsTile::clsTile() : m_mbPixelDataRGB(kBytes, 0) {}

clsTile::~clsTile() = default;

void clsTile::LoadTilePicture(const QImage& band, int32_t sourceX, uint32_t background)
{
    const uint8_t br = (background >> 16) & 0xFF;
    const uint8_t bg = (background >> 8) & 0xFF;
    const uint8_t bb = background & 0xFF;
    const int32_t width = band.width();
    const int32_t rows = std::min<int32_t>(band.height(), kRows);
    uint8_t* out = m_mbPixelDataRGB.data();
    for (int32_t y = 0; y < kRows; ++y) {
        const auto* in = y < rows ? reinterpret_cast<const QRgb*>(band.constScanLine(y)) : nullptr;
        for (int32_t x = 0; x < kSize; ++x, out += 3) {
            const int32_t sx = sourceX + x;
            // With a picture 1900 wide and sourceX = 1792, columns 0 to 107 are copied and 108 to
            // 127 take the background.
            if (!in || sx < 0 || sx >= width) {
                out[0] = br;
                out[1] = bg;
                out[2] = bb;
            } else {
                const QRgb c = in[sx];
                out[0] = qRed(c);
                out[1] = qGreen(c);
                out[2] = qBlue(c);
            }
        }
    }
    iVersion = nextVersion();
}

void clsTile::Render(uint32_t textureId, int32_t i, int32_t j)
{
    QOpenGLFunctions_2_1* f = PrompterGL::functions();
    if (!f)
        return;
    f->glEnable(GL_TEXTURE_2D);
    f->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    f->glBindTexture(GL_TEXTURE_2D, textureId);
    // The quad shows texel rows 1 to 128; rows 0 and 129 are the neighbours'.
    const float t0 = 1.0f / kRows;
    // From 1/130 to 129/130 the texture spans 128 texels over 128 units, one texel to a unit.
    const float t1 = float(kSize + 1) / kRows;
    const float x = float(kSize * j);
    const float y = float(kSize * i);
    f->glBegin(GL_QUADS);
    f->glTexCoord2f(0, t0);
    f->glVertex2f(x, y);
    f->glTexCoord2f(1, t0);
    f->glVertex2f(x + kSize, y);
    f->glTexCoord2f(1, t1);
    f->glVertex2f(x + kSize, y + kSize);
    f->glTexCoord2f(0, t1);
    f->glVertex2f(x, y + kSize);
    f->glEnd();
}
