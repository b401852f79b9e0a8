#pragma once
// Image data (as an RTF picture group carries it) read a band of rows at a
// time, top to bottom, each row decoded once, so that a picture too large to
// be decoded whole is still read with a bounded amount of memory: a PNG that
// is not interlaced row by row (libpng), a JPEG scanline by scanline
// (libjpeg); any other data is decoded whole once, up to
// PictureLimits::MaxWholePixels. The rows may be reduced on the way to a
// smaller size (each pixel the average of the source pixels it covers), so
// that a picture larger than the program keeps is read at the size it is
// kept at without ever being held whole.
// Pixels come opaque, as 0xffRRGGBB, translucent ones laid onto white (as a
// picture item's original copy is).
// Data that breaks off (or is damaged) part way keeps the rows it holds, the
// rest read white, and is told as damaged; data of which not one row decodes
// gives no rows at all. A JPEG is read as Qt's reader shows it, through
// libjpeg's warnings, but one whose decoding would take more memory than
// PictureLimits::MaxDecodeBytes or more scans than PictureLimits::MaxScans
// (a progressive one, gathered whole before its rows come) is not read.

#include "platform/draw/Picture.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class PictureBands {
public:
    // The data must outlive the reader. A picture beyond what is read from
    // outside (PictureLimits::readable) is not read.
    explicit PictureBands(std::string_view bytes);
    ~PictureBands();
    PictureBands(const PictureBands&) = delete;
    PictureBands& operator=(const PictureBands&) = delete;

    // The size the data's header gives; 0 x 0 when it cannot be told, or is
    // beyond the limits (the reader then gives no rows).
    int sourceWidth() const { return w; }
    int sourceHeight() const { return h; }
    // The size the rows are given at: the source's, unless reduced.
    int width() const { return outWidth; }
    int height() const { return outHeight; }
    // Gives the rows at width x height (each side from 1 to the source's),
    // before the first band is read; false (nothing changed) otherwise.
    bool reduceTo(int width, int height);

    // The next band of up to 'count' rows into 'pixels' (rows x width, row
    // after row), 'rows' set to how many; false when no row is left or the
    // data does not decode (failed() then tells it).
    bool next(int count, std::vector<uint32_t>& pixels, int& rows);
    bool failed() const { return broken; }
    // Whether the data broke off or was damaged part way (the rows it did not
    // hold came white), as far as read.
    bool damaged() const { return cut; }

    // Whether the data decodes: every row is read, none kept. 'damaged' (when
    // given) tells whether it broke off part way.
    static bool decodes(std::string_view bytes, bool* damaged = nullptr);
    // The whole picture, read at width x height (reduced when smaller than its
    // own size); none when it does not decode.
    static std::optional<Picture> read(std::string_view bytes, int width, int height, bool* damaged = nullptr);

private:
    class Png;
    class Jpeg;
    enum class Way { None, Png, Jpeg, Whole };

    // The next row of the source into 'out' (w pixels); false when it fails.
    bool sourceRow(uint32_t* out);
    bool readSourceRow(uint32_t* out);

    std::string_view data;
    int w = 0;
    int h = 0;
    int outWidth = 0;
    int outHeight = 0;
    int nextRow = 0;    // of the rows given
    int nextSource = 0; // of the source's rows
    bool broken = false;
    bool cut = false;
    bool whiteRest = false;
    Way way = Way::None;
    std::unique_ptr<Png> png;
    std::unique_ptr<Jpeg> jpeg;
    // The whole picture, for data read in one piece.
    QImage whole;
    std::vector<unsigned char> rgba;
    // Reduction: the given column of each source column, how many source
    // columns each given column averages, and the sums of one given row.
    std::vector<int> columnOf;
    std::vector<uint32_t> columnCount;
    std::vector<uint32_t> sums;
    std::vector<uint32_t> line;
};
