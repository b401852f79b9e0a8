// The strip's icon button.

#include "prompter/strip/clsPrompterButton.h"

#include "app/ui/ZRB_Debug.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"

#include <cmath>

// Draws an icon button and turns a press and release into a control action. setIcon prepares the
// variants once, so Event_Render merely picks one by the enabled and pressed state. The pointer
// events change that state through setPressed, which marks the button dirty only on a real change.
clsPrompterButton::clsPrompterButton(int32_t id, std::shared_ptr<Picture> icon) : clsPrompterControl(id)
{
    setIcon(std::move(icon));
    setPressed(false);
}

clsPrompterButton::~clsPrompterButton() = default;

void clsPrompterButton::setIcon(std::shared_ptr<Picture> icon)
{
    m_pictIcon = std::move(icon);
    m_pictDisabled = m_pictIcon ? MakeDisabledIcon(*m_pictIcon) : nullptr;
    m_pictPressed = m_pictIcon ? MakePressedIcon(*m_pictIcon) : nullptr;
    Dirty = true;
}

void clsPrompterButton::setPressed(bool value)
{
    if (value != mPressed) {
        mPressed = value;
        Dirty = true;
    }
}

bool clsPrompterButton::Event_MouseDown(int32_t, int32_t)
{
    if (!Enabled())
        return false;
    setPressed(true);
    return true;
}

// The pressed look follows the pointer: sliding off lifts the button, sliding back presses it
// again, and nothing acts until the release.
void clsPrompterButton::Event_MouseDrag(int32_t x, int32_t y) { setPressed(ContainsPoint(x, y)); }

void clsPrompterButton::Event_MouseUp(int32_t x, int32_t y)
{
    // Cleared before the action, so whatever the action draws or opens finds the button up.
    setPressed(false);
    if (ContainsPoint(x, y))
        OnControlAction();
}

void clsPrompterButton::Event_Render(Graphics& g)
{
    if (!m_pictIcon)
        return;
    // Centred by its size in points.
    const auto w = static_cast<int32_t>(m_pictIcon->pointWidth());
    const auto h = static_cast<int32_t>(m_pictIcon->pointHeight());
    ZRB_Debug::Assert(w <= Width() && h <= Height());
    // The spare room is halved in integers: a 17 wide icon in a 30 wide button starts 6 from the
    // left.
    const int32_t x = w < Width() ? Left() + (Width() - w) / 2 : Left();
    const int32_t y = h < Height() ? Top() + (Height() - h) / 2 : Top();
    const Picture* picture = m_pictIcon.get();
    // Disabled is tested first, so it wins over a press still held.
    if (!Enabled())
        picture = m_pictDisabled.get();
    else if (Pressed())
        picture = m_pictPressed.get();
    g.drawPicture(*picture, x, y);
}

std::shared_ptr<Picture> clsPrompterButton::MakePressedIcon(const Picture& icon)
{
    std::vector<uint32_t> px = icon.pixels();
    for (uint32_t& p : px) {
        const uint32_t a = p & 0xFF000000u;
        // Rounds to the nearest whole level: 200 becomes 140, so 0x80C86432 turns into 0x808C4623.
        const auto darken = [](uint32_t c) { return static_cast<uint32_t>(std::lround(c * 0.7)); };
        p = a | (darken((p >> 16) & 0xFF) << 16) | (darken((p >> 8) & 0xFF) << 8) | darken(p & 0xFF);
    }
    return std::make_shared<Picture>(Picture::fromPixels(icon.width(), icon.height(), px));
}

std::shared_ptr<Picture> clsPrompterButton::MakeDisabledIcon(const Picture& icon)
{
    std::vector<uint32_t> px = icon.pixels();
    // Only alpha survives, so 0x80FF0000 becomes 0x807D7D7D.
    for (uint32_t& p : px)
        p = (p & 0xFF000000u) | 0x7D7D7Du;
    return std::make_shared<Picture>(Picture::fromPixels(icon.width(), icon.height(), px));
}
