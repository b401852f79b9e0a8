#pragma once
// A picture: a 32-bit image with alpha (premultiplied ARGB) and a drawing
// context on it, with scaling, mirroring and PNG in and out.

#include "platform/draw/Color.h"
#include "platform/draw/Graphics.h"

#include <QImage>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Picture {
public:
    Picture() = default;
    // A new picture of w x h pixels, fully transparent.
    Picture(int width, int height);
    explicit Picture(QImage image);
    Picture(const Picture& other);
    Picture& operator=(const Picture& other);
    ~Picture();

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    // Pixels a point: 2 for a double-resolution picture (drawn at half its
    // pixel size, sharp on a screen of that scale), else 1.
    double devicePixelRatio() const { return m_image.isNull() ? 1.0 : m_image.devicePixelRatio(); }
    void setDevicePixelRatio(double ratio);
    // The size drawing gives the picture, in points.
    double pointWidth() const { return width() / devicePixelRatio(); }
    double pointHeight() const { return height() / devicePixelRatio(); }
    bool isNull() const { return m_image.isNull(); }

    // The drawing context of the picture; valid as long as the picture.
    Graphics& graphics();

    // The pixels, with every drawing done so far.
    const QImage& image() const;
    void setImage(QImage image);

    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    // Fills the whole picture with one colour (alpha included).
    void fill(Color c);
    // Whether every pixel is opaque.
    bool isOpaque() const;

    // Every pixel, straight (not premultiplied) as 0xAARRGGBB with alpha 255
    // opaque, row by row from the top.
    std::vector<uint32_t> pixels() const;
    // The straight red, green and blue bytes of 'count' columns from column
    // x0, each column from the top, column after column: 3 x count x height
    // bytes into 'out'. Columns outside the picture are not written.
    void columnsRGB(int x0, int count, char* out) const;
    // A picture of w x h pixels given as pixels() gives them; a picture of that
    // size, fully transparent, when fewer pixels are given.
    static Picture fromPixels(int width, int height, const std::vector<uint32_t>& pixels);
    // The same for opaque pixels, taking the list over as the picture's own
    // memory instead of copying it (a large picture is held once, not twice);
    // a picture of that size, fully transparent, when fewer pixels are given.
    static Picture fromOpaquePixels(int width, int height, std::vector<uint32_t>&& pixels);

    Picture scaled(int width, int height, bool smooth = true) const;
    Picture mirrored(bool horizontal, bool vertical) const;

    std::string toPNG() const;
    static std::optional<Picture> fromPNG(std::string_view bytes);
    // The picture's colours without its alpha (each pixel's straight red,
    // green and blue, as pixels() gives them) as an RGB PNG. An opaque
    // picture is encoded from its own memory, without a copy.
    std::string toOpaquePNG() const;
    // A PNG read as an opaque picture (any alpha in it dropped); none when
    // the bytes are no PNG Qt can read.
    static std::optional<Picture> fromOpaquePNG(std::string_view bytes);
    // Whether the bytes begin with the PNG signature.
    static bool looksLikePNG(std::string_view bytes);
    // Any format Qt reads (PNG, JPEG, GIF, TIFF where present); a JPEG as
    // PictureBands reads it (opaque, within its bounds of memory and scans),
    // up to PictureLimits::MaxWholePixels.
    static std::optional<Picture> fromData(std::string_view bytes);
    // The width and height that the data's header gives, without decoding the
    // pixels; none when the format is not known or the size cannot be told.
    static std::optional<std::pair<int, int>> sizeOfData(std::string_view bytes);

private:
    void flush() const;

    QImage m_image;
    std::unique_ptr<Graphics> m_graphics;
};
