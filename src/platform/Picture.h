#pragma once
// A picture: a 32-bit image with alpha (premultiplied ARGB) and a drawing
// context on it, with scaling, mirroring and PNG in and out.

#include "platform/Color.h"
#include "platform/Graphics.h"

#include <QImage>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

    Picture scaled(int width, int height, bool smooth = true) const;
    Picture mirrored(bool horizontal, bool vertical) const;

    std::string toPNG() const;
    static std::optional<Picture> fromPNG(std::string_view bytes);
    // Any format Qt reads (PNG, JPEG, GIF, TIFF where present).
    static std::optional<Picture> fromData(std::string_view bytes);

private:
    void flush() const;

    QImage m_image;
    std::unique_ptr<Graphics> m_graphics;
};
