#pragma once
// Image data (as an RTF picture group carries it) read a band of rows at a
// time, top to bottom, so that a picture too large to be decoded whole is
// still read with a bounded amount of memory. A PNG that is not interlaced is
// read row by row (libpng); a JPEG a band at a time through Qt's reader,
// which decodes only up to the band's last row and keeps only the band; any
// other data is decoded whole once, within the size limits given.
// Pixels come opaque, as 0xffRRGGBB, translucent ones laid onto white (as a
// picture item's original copy is).

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class PictureBands {
public:
    // The data must outlive the reader. A picture larger than maxSide a side
    // or maxPixels in all is not read.
    PictureBands(std::string_view bytes, int maxSide, int64_t maxPixels);
    ~PictureBands();
    PictureBands(const PictureBands&) = delete;
    PictureBands& operator=(const PictureBands&) = delete;

    // The size the data's header gives; 0 x 0 when it cannot be told, or is
    // beyond the limits (the reader then gives no rows).
    int width() const { return w; }
    int height() const { return h; }

    // The next band of up to 'count' rows into 'pixels' (rows x width, row
    // after row), 'rows' set to how many; false when no row is left or the
    // data stops decoding (failed() then tells it).
    bool next(int count, std::vector<uint32_t>& pixels, int& rows);
    bool failed() const { return broken; }

    // Whether the whole data decodes: every row is read, none kept.
    static bool decodes(std::string_view bytes, int maxSide, int64_t maxPixels);

private:
    class Png;
    enum class Way { None, Png, Clipped, Whole };

    std::string_view data;
    int w = 0;
    int h = 0;
    int nextRow = 0;
    bool broken = false;
    Way way = Way::None;
    std::unique_ptr<Png> png;
    // The whole picture, for data read in one piece.
    std::vector<uint32_t> whole;
};
