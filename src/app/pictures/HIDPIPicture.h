#pragma once
// A picture for logos and icons that stays sharp on normal and on
// double-density screens: an image of a logical size in points with a normal
// and, where present, a double-resolution bitmap. Drawing picks the bitmap
// that suits the target; pictureValue gives an ordinary picture for controls
// that take only those.

#include "app/pictures/HIDPI.h"
#include "platform/draw/Picture.h"

#include <QString>
#include <memory>
#include <optional>

class HIDPIPicture {
public:
    // The image behind the picture: its logical size and its bitmaps.
    struct Image {
        HIDPI::size size;
        Picture normal;
        std::optional<Picture> doubled;
    };

    // An image from a normal and an optional double-resolution bitmap, of the
    // normal bitmap's pixel size in points. Without a normal bitmap the
    // picture stays empty.
    HIDPIPicture(const Picture* normal, const Picture* doubled);
    // Wraps an existing image; without one the picture stays empty.
    explicit HIDPIPicture(std::shared_ptr<Image> image);

    // The named image of the resources ("logo" or "logo.png": the part before
    // the last "." is the name), with the bitmap for the scale kept in oPic:
    // "name@2x.png" above 1, else "name.png". Nothing when the name is unknown.
    static std::shared_ptr<HIDPIPicture> imageNamed(const QString& name, double scale);

    bool isValid() const { return m_image != nullptr; }
    float width() const { return mySize.width; }
    float height() const { return mySize.height; }
    // Changes the logical size (of the image too, when there is one).
    void setSize(float width, float height);

    // The image as an ordinary picture at the logical size: oPic itself when
    // it has that size, oPic resized to it, or the image drawn into a new
    // picture. Nothing for an empty picture or a size below one pixel.
    std::shared_ptr<Picture> pictureValue();
    std::shared_ptr<Picture> pictureValue(float width, float height);

    const std::shared_ptr<Image>& NSImageRef() const { return m_image; }

    // The bitmap drawing uses on a target of this device pixel ratio.
    const Picture* representationFor(double devicePixelRatio) const;

    // The bitmap imageNamed read for the requested scale, or nothing.
    std::shared_ptr<Picture> oPic;

protected:
    HIDPI::size mySize;

private:
    std::shared_ptr<Image> m_image;
};
