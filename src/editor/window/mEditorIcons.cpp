/*
 * Looks up pictures by name and derives new pictures from existing ones. Both sized lookups go
 * through NamedHIDPIPicture, which logs a missing resource and returns null; they then fall back
 * to MissingPicture, so their callers get a picture to draw. MakeColorIcon works on what
 * CopyPicture returns, so a template stays unchanged and can be coloured again.
 */
#include "editor/window/mEditorIcons.h"

#include "app/pictures/HIDPIPicture.h"

#include <QDebug>

namespace mEditorIcons {

std::shared_ptr<Picture> MissingPicture(int width, int height)
{
    // A width or height of zero or less becomes 1, so the edge writes below always have a valid
    // pixel to hit.
    const int w = std::max(1, width);
    const int h = std::max(1, height);
    auto picture = std::make_shared<Picture>(w, h);
    picture->fill(Color(0xFFFFFF));
    const Color red(0xE0201C);
    for (int x = 0; x < w; ++x) {
        picture->setPixel(x, 0, red);
        picture->setPixel(x, h - 1, red);
    }
    for (int y = 0; y < h; ++y) {
        picture->setPixel(0, y, red);
        picture->setPixel(w - 1, y, red);
        // Scales the row to a column so that the diagonals meet the corners on oblong pictures
        // too: at 24 by 12, row 11 gives 11 * 23 / 11 = 23, the last column. The inner max avoids
        // dividing by zero when the picture is one row high.
        const int x1 = y * (w - 1) / std::max(1, h - 1);
        picture->setPixel(x1, y, red);
        picture->setPixel(w - 1 - x1, y, red);
    }
    return picture;
}

std::shared_ptr<HIDPIPicture> NamedHIDPIPicture(const QString& name, double scale)
{
    auto picture = HIDPIPicture::imageNamed(name, scale);
    if (!picture || !picture->oPic)
        qWarning("Picture \"%s\" (%s) is missing from the resources.", qPrintable(name),
                 scale > 1 ? "@2x.png" : ".png");
    // A wrapper without oPic counts as missing too, so callers need only one null test.
    return picture && picture->oPic ? picture : nullptr;
}

std::shared_ptr<Picture> NamedPicture(const QString& name, double scale, int width, int height)
{
    auto hidpi = NamedHIDPIPicture(name, scale);
    auto picture = hidpi ? hidpi->pictureValue() : nullptr;
    return picture ? picture : MissingPicture(width, height);
}

std::shared_ptr<Picture> NamedPictureSized(const QString& name, double scale, float width, float height)
{
    auto hidpi = NamedHIDPIPicture(name, scale);
    auto picture = hidpi ? hidpi->pictureValue(width, height) : nullptr;
    // The placeholder's size drops any fraction: a width of 22.5 gives 22 pixels.
    return picture ? picture : MissingPicture(int(width), int(height));
}

std::shared_ptr<Picture> CopyPicture(const Picture* source)
{
    if (source == nullptr || source->isNull())
        return nullptr;
    auto copy = std::make_shared<Picture>(*source);
    if (copy->isNull())
        return nullptr;
    return copy;
}

std::shared_ptr<Picture> MakeColorIcon(const Picture* templatePicture, Color colour)
{
    auto copy = CopyPicture(templatePicture);
    if (!copy)
        return nullptr;
    for (int x = 0; x < copy->width(); ++x)
        for (int y = 0; y < copy->height(); ++y) {
            const Color c = copy->pixel(x, y);
            // A fully transparent pixel carries no colour of its own.
            if (c.rgb == kTemplateKey && c.alpha < 255)
                copy->setPixel(x, y, Color(colour.rgb, c.alpha));
        }
    return copy;
}

} // namespace mEditorIcons
