#include "app/pictures/HIDPIPicture.h"

#include "app/pictures/ZRB_Resources.h"
#include "app/pictures/modGlobals.h"

#include <QDebug>
#include <algorithm>

HIDPIPicture::HIDPIPicture(const Picture* normal, const Picture* doubled)
{
    if (normal == nullptr || normal->isNull()) {
        qDebug("HIDPIPicture.constructor no Normal Resolution image.");
        return;
    }
    auto image = std::make_shared<Image>();
    image->normal = *normal;
    if (doubled != nullptr && !doubled->isNull())
        image->doubled = *doubled;
    m_image = std::move(image);
    setSize(float(normal->width()), float(normal->height()));
}

HIDPIPicture::HIDPIPicture(std::shared_ptr<Image> image) : m_image(std::move(image))
{
    if (!m_image) {
        qDebug("HIDPIPicture.Constructor was given an incorrect pointer of NIL");
        return;
    }
    mySize = m_image->size;
}

namespace {

QString bareName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// The named image of the resources, made of its normal and double-resolution
// files, with the normal file's pixel size (or half the double file's) as its
// size; nothing when neither file is there.
std::shared_ptr<HIDPIPicture::Image> namedImage(const std::shared_ptr<Picture>& normal,
                                                const std::shared_ptr<Picture>& doubled)
{
    if (!normal && !doubled)
        return nullptr;
    auto image = std::make_shared<HIDPIPicture::Image>();
    if (normal)
        image->normal = *normal;
    else
        image->normal = doubled->scaled(std::max(1, doubled->width() / 2), std::max(1, doubled->height() / 2));
    image->size = {float(image->normal.width()), float(image->normal.height())};
    if (doubled)
        image->doubled = *doubled;
    return image;
}

} // namespace

std::shared_ptr<HIDPIPicture> HIDPIPicture::imageNamed(const QString& name, double scale)
{
    const QString bare = bareName(name);
    const auto normal = ZRB_Resources::GetPNG(bare + QStringLiteral(".png"));
    const auto doubled = ZRB_Resources::GetPNG(bare + QStringLiteral("@2x.png"));
    auto image = namedImage(normal, doubled);
    if (!image)
        return nullptr;
    auto picture = std::make_shared<HIDPIPicture>(std::move(image));
    // The file of the scale, with no fallback from one file to the other.
    picture->oPic = scale > 1.0 ? doubled : normal;
    return picture;
}

void HIDPIPicture::setSize(float width, float height)
{
    mySize = {width, height};
    if (m_image)
        m_image->size = mySize;
}

const Picture* HIDPIPicture::representationFor(double devicePixelRatio) const
{
    if (!m_image)
        return nullptr;
    if (devicePixelRatio > 1 && m_image->doubled)
        return &*m_image->doubled;
    return &m_image->normal;
}

std::shared_ptr<Picture> HIDPIPicture::pictureValue()
{
    if (!isValid())
        return nullptr;
    const int w = mySize.width >= 1 && mySize.width < 1e6f ? int(mySize.width) : 0;
    const int h = mySize.height >= 1 && mySize.height < 1e6f ? int(mySize.height) : 0;
    if (w <= 0 || h <= 0)
        return nullptr;
    if (!oPic) {
        auto drawn = std::make_shared<Picture>(w, h);
        Graphics& g = drawn->graphics();
        HIDPI::drawPicture(g, *this, 0, 0, g.width(), g.height(), 0, 0, -1, -1);
        g.flush();
        return drawn;
    }
    // A double-resolution bitmap stays one: it holds the size in points at
    // twice the pixels, and a resized one keeps its pixels a point.
    if (float(oPic->pointWidth()) == mySize.width && float(oPic->pointHeight()) == mySize.height)
        return oPic;
    const double ratio = oPic->devicePixelRatio();
    auto resized = modGlobals::ResizePic(oPic, int(w * ratio), int(h * ratio));
    if (resized)
        resized->setDevicePixelRatio(ratio);
    return resized;
}

std::shared_ptr<Picture> HIDPIPicture::pictureValue(float width, float height)
{
    setSize(width, height);
    return pictureValue();
}
