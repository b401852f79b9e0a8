/*
 * Composes the tabs into pImage and paints that picture. AddTab fills four parallel lists;
 * CreateImage picks a tab's selected or unselected pair by comparing its index with mValue and
 * joins picture and mask through masked. A mouse release goes through hitTab to setValue, which
 * rebuilds the strip, asks for a repaint and then raises change. Event_Paint also rebuilds when
 * the strip is missing or its size or display scale differs from the control's.
 */
#include "editor/controls/cCustomTabs.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFirstTabX = 25;
constexpr Color kBaseLine{0x999999};

// The picture drawn through the mask: its colours with the mask's grey as
// transparency.
Picture masked(const Picture& picture, const Picture& mask)
{
    std::vector<uint32_t> pixels = picture.pixels();
    const std::vector<uint32_t> levels = mask.pixels();
    const int w = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t& p = pixels[static_cast<size_t>(y) * w + x];
            uint32_t opacity = 0;  // outside the mask: transparent
            if (x < mask.width() && y < mask.height()) {
                const uint32_t m = levels[static_cast<size_t>(y) * mask.width() + x];
                // Black gives full opacity and white none. An opaque mask pixel of grey 51 gives
                // 204, and a picture alpha of 128 then becomes 128 * 204 / 255 = 102.
                const uint32_t grey = (((m >> 16) & 0xFF) + ((m >> 8) & 0xFF) + (m & 0xFF)) / 3;
                // A transparent mask pixel counts as white.
                opacity = (255 - grey) * ((m >> 24) & 0xFF) / 255;
            }
            p = (p & 0x00FFFFFFu) | (((p >> 24) * opacity / 255) << 24);
        }
    }
    Picture drawn = Picture::fromPixels(picture.width(), picture.height(), pixels);
    drawn.setDevicePixelRatio(picture.devicePixelRatio());
    return drawn;
}

} // namespace

cCustomTabs::cCustomTabs(QWidget* parent) : Canvas(parent)
{
    setObjectName(QStringLiteral("cCustomTabs"));
    setFocusPolicy(Qt::NoFocus);
}

void cCustomTabs::AddTab(const Picture& selected, const Picture& selectedMask, const Picture& notSelected,
                         const Picture& notSelectedMask)
{
    m_arpSelected.push_back(selected);
    m_arpSelectedMask.push_back(selectedMask);
    m_arpNotSelected.push_back(notSelected);
    m_arpNotSelectedMask.push_back(notSelectedMask);
    update();
}

void cCustomTabs::setValue(int32_t value)
{
    if (value == mValue)
        return;
    // Set before CreateImage, which reads it; change comes last so that a listener finds the new
    // strip in place.
    mValue = value;
    CreateImage();
    update();
    if (change)
        change(this);
}

void cCustomTabs::CreateImage()
{
    const int w = width();
    const int h = height();
    // The screen's pixels (twice as many a point at a display scale of 2),
    // so that the tabs' double-resolution pictures stay sharp.
    const double ratio = std::max(1.0, devicePixelRatioF());
    // Rounded up, so 101 points at a ratio of 1.5 get 152 pixels, and at least 1 for a control of
    // no size.
    auto p = std::make_unique<Picture>(std::max(int(std::ceil(w * ratio)), 1), std::max(int(std::ceil(h * ratio)), 1));
    p->setDevicePixelRatio(ratio);
    Graphics& g = p->graphics();
    g.setForeColor(kBaseLine);
    g.setPenWidth(2);
    g.setPenHeight(2);
    g.drawLine(0, h - 1, kFirstTabX, h - 1);
    int x = kFirstTabX;
    for (size_t i = 0; i < m_arpSelected.size(); ++i) {
        // A value outside the tabs, such as -1, matches no index, and they are all drawn
        // unselected.
        const bool selected = static_cast<int32_t>(i) == mValue;
        const Picture& picture = selected ? m_arpSelected[i] : m_arpNotSelected[i];
        const Picture& mask = selected ? m_arpSelectedMask[i] : m_arpNotSelectedMask[i];
        g.drawPicture(masked(picture, mask), x, 0);
        x += static_cast<int>(picture.pointWidth());
    }
    g.setForeColor(kBaseLine);
    g.drawLine(x, h - 1, w, h - 1);
    pImage = std::move(p);
}

void cCustomTabs::Event_Paint(Graphics& g)
{
    if (!pImage || pImage->pointWidth() != width() || pImage->pointHeight() != height()
        || pImage->devicePixelRatio() != std::max(1.0, devicePixelRatioF()))
        CreateImage();
    if (pImage)
        g.drawPicture(*pImage, 0, 0);
}

int cCustomTabs::hitTab(int x) const
{
    int start = kFirstTabX;
    // A range excludes its end: with two tabs 60 points wide, 84 falls on the first, 85 on the
    // second and 145 on none. CreateImage advances by the picture it draws, so a tab's two
    // pictures must be equally wide for clicks to match.
    for (size_t i = 0; i < m_arpSelected.size(); ++i) {
        const int end = start + static_cast<int>(m_arpSelected[i].pointWidth());
        if (x >= start && x < end)
            return static_cast<int>(i);
        start = end;
    }
    return -1;
}

bool cCustomTabs::Event_MouseDown(int x, int)
{
    return hitTab(x) >= 0;
}

void cCustomTabs::Event_MouseUp(int x, int)
{
    const int tab = hitTab(x);
    // A release beside the tabs keeps the selection.
    if (tab >= 0)
        setValue(tab);
}
