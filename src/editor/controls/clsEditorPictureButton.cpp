#include "editor/controls/clsEditorPictureButton.h"

#include "editor/controls/ControlPictures.h"

clsEditorPictureButton::clsEditorPictureButton(QWidget* parent) : clsPictureButton(parent)
{
    setObjectName(QStringLiteral("clsEditorPictureButton"));
}

Color clsEditorPictureButton::fillColor(Look) const
{
    return EditorBackcolor();
}

std::shared_ptr<Picture> clsEditorPictureButton::MakeDisabledIcon(const Picture& source) const
{
    // A picture without a mask gets one of the background colour's grey
    // level: the silhouette is as transparent as that grey.
    const bool masked = ControlPictures::hasMask(source);
    const Color back = EditorBackcolor();
    const uint32_t level = static_cast<uint32_t>((back.red() * 299 + back.green() * 587 + back.blue() * 114) / 1000);
    std::vector<uint32_t> pixels = source.pixels();
    for (uint32_t& p : pixels) {
        const uint32_t alpha = masked ? (p >> 24) : 255 - level;
        p = (alpha << 24) | 0x7D7D7Du;
    }
    auto disabled = std::make_shared<Picture>(Picture::fromPixels(source.width(), source.height(), pixels));
    disabled->setDevicePixelRatio(source.devicePixelRatio());
    return disabled;
}
