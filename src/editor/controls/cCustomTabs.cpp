#include "editor/controls/cCustomTabs.h"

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
                const uint32_t grey = (((m >> 16) & 0xFF) + ((m >> 8) & 0xFF) + (m & 0xFF)) / 3;
                // A transparent mask pixel counts as white.
                opacity = (255 - grey) * ((m >> 24) & 0xFF) / 255;
            }
            p = (p & 0x00FFFFFFu) | (((p >> 24) * opacity / 255) << 24);
        }
    }
    return Picture::fromPixels(picture.width(), picture.height(), pixels);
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
    auto p = std::make_unique<Picture>(std::max(w, 1), std::max(h, 1));
    Graphics& g = p->graphics();
    g.setForeColor(kBaseLine);
    g.setPenWidth(2);
    g.setPenHeight(2);
    g.drawLine(0, h - 1, kFirstTabX, h - 1);
    int x = kFirstTabX;
    for (size_t i = 0; i < m_arpSelected.size(); ++i) {
        const bool selected = static_cast<int32_t>(i) == mValue;
        const Picture& picture = selected ? m_arpSelected[i] : m_arpNotSelected[i];
        const Picture& mask = selected ? m_arpSelectedMask[i] : m_arpNotSelectedMask[i];
        g.drawPicture(masked(picture, mask), x, 0);
        x += picture.width();
    }
    g.setForeColor(kBaseLine);
    g.drawLine(x, h - 1, w, h - 1);
    pImage = std::move(p);
}

void cCustomTabs::Event_Paint(Graphics& g)
{
    if (!pImage || pImage->width() != width() || pImage->height() != height())
        CreateImage();
    if (pImage)
        g.drawPicture(*pImage, 0, 0);
}

int cCustomTabs::hitTab(int x) const
{
    int start = kFirstTabX;
    for (size_t i = 0; i < m_arpSelected.size(); ++i) {
        const int end = start + m_arpSelected[i].width();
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
    if (tab >= 0)
        setValue(tab);
}
