#pragma once
// The icon button of the prompter's strip. It draws its icon, a darker
// pressed variant or a flat grey disabled variant, all made from the icon
// when it is set, and acts when the pointer is released inside it after a
// press on it.

#include "prompter/strip/clsPrompterControl.h"

#include <memory>

class Picture;

class clsPrompterButton : public clsPrompterControl {
public:
    clsPrompterButton(int32_t id, std::shared_ptr<Picture> icon);
    ~clsPrompterButton() override;

    const std::shared_ptr<Picture>& Icon() const { return m_pictIcon; }
    // Makes both variants anew and marks the button dirty, always.
    void setIcon(std::shared_ptr<Picture> icon);
    bool Pressed() const { return mPressed; }
    void setPressed(bool value);

    // The variants of the icon; null without an icon.
    const std::shared_ptr<Picture>& DisabledIcon() const { return m_pictDisabled; }
    const std::shared_ptr<Picture>& PressedIcon() const { return m_pictPressed; }

protected:
    bool Event_MouseDown(int32_t x, int32_t y) override;
    void Event_MouseDrag(int32_t x, int32_t y) override;
    void Event_MouseUp(int32_t x, int32_t y) override;
    void Event_Render(Graphics& g) override;

private:
    // Each pixel at 70 % of its brightness, transparency kept.
    static std::shared_ptr<Picture> MakePressedIcon(const Picture& icon);
    // The icon's shape, transparency kept, in flat mid-grey.
    static std::shared_ptr<Picture> MakeDisabledIcon(const Picture& icon);

    bool mPressed = false;
    std::shared_ptr<Picture> m_pictDisabled;
    std::shared_ptr<Picture> m_pictIcon;
    std::shared_ptr<Picture> m_pictPressed;
};
