#pragma once
// One 128 x 128 piece of rendered prompter text, as RGB bytes in memory.
// The piece keeps one row more above and below (130 rows): the neighbouring
// bands' edge rows, so that a tile drawn at a fractional position blends
// into the next band without a seam.

#include <QImage>
#include <cstdint>
#include <vector>

class clsTile {
public:
    static constexpr int32_t kSize = 128;
    static constexpr int32_t kRows = kSize + 2;
    static constexpr size_t kBytes = size_t(kSize) * kRows * 3;

    clsTile();
    virtual ~clsTile();

    // Takes the 128 columns of the band picture (kRows high) that start at
    // x = sourceX; columns left of the picture are filled with background.
    virtual void LoadTilePicture(const QImage& band, int32_t sourceX, uint32_t background);
    const std::vector<uint8_t>& PixelDataRGB() const { return m_mbPixelDataRGB; }
    // Draws the tile's quad at screen row i, column j with the texture.
    virtual void Render(uint32_t textureId, int32_t i, int32_t j);

    int32_t iTileNo = -1;
    // Raised by every LoadTilePicture: a texture holding an older load of
    // the same tile number is stale.
    int64_t iVersion = 0;

private:
    std::vector<uint8_t> m_mbPixelDataRGB;
};
