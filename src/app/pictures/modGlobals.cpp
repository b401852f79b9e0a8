/*
 * Scales pictures by their longer side and decodes pictures from Base64 text, handing back a new
 * picture or null.
 */
#include "app/pictures/modGlobals.h"

#include "platform/draw/PictureOps.h"

#include <QByteArray>
#include <QImage>
#include <cmath>

namespace modGlobals {

namespace {
// Drops the fraction; NaN, infinities and non-positive values give 0, and the cap keeps the
// conversion within int.
int side(double v)
{
    if (!std::isfinite(v) || v <= 0)
        return 0;
    return v >= 1e9 ? 1000000000 : static_cast<int>(v);
}
} // namespace

std::shared_ptr<Picture> ResizePic(const std::shared_ptr<const Picture>& picture, int width, int height)
{
    if (!picture)
        return nullptr;
    const int w = picture->width();
    const int h = picture->height();
    int newWidth = 0;
    int newHeight = 0;
    if (w > 0 && h > 0) {
        const double ratio = double(w) / double(h);
        // A 200x100 picture asked for 50x50 becomes 50x25, a 100x200 one 25x50; a square follows
        // the height.
        if (h < w) {
            newWidth = side(width);
            newHeight = side(width / ratio);
        } else {
            newWidth = side(height * ratio);
            newHeight = side(height);
        }
    }
    auto result = std::make_shared<Picture>(PictureOps::Scale(*picture, newWidth, newHeight));
    if (!result->isNull()) {
        QImage pixels = result->image();
        // QImage shares its pixels until a write, so the picture lets go first; otherwise setting
        // the resolution could copy them all.
        result->setImage(QImage());
        pixels.setDotsPerMeterX(picture->image().dotsPerMeterX());
        pixels.setDotsPerMeterY(picture->image().dotsPerMeterY());
        result->setImage(std::move(pixels));
    }
    return result;
}

std::shared_ptr<Picture> PictureFromBase64(const std::string& text)
{
    QByteArray data = QByteArray::fromStdString(text);
    data.replace('\r', QByteArray()).replace('\n', QByteArray());
    // The decoder skips characters outside the Base64 alphabet, so damaged text may still yield
    // bytes and fail only at loading.
    const QByteArray bytes = QByteArray::fromBase64(data);
    if (bytes.isEmpty())
        return nullptr;
    QImage image;
    if (!image.loadFromData(bytes))
        return nullptr;
    return std::make_shared<Picture>(std::move(image));
}

} // namespace modGlobals
