#pragma once
// One item of a drawn toolbar: a button with an icon above a caption, or a
// spacer between groups of buttons. The toolbar places it (iLeft, iWidth)
// when it is appended.

#include "platform/draw/Picture.h"
#include "platform/text/Text.h"

#include <QPointer>
#include <cstdint>
#include <memory>

class clsToolbar;

class clsToolbarItem {
public:
    enum class enToolbarItemType : int32_t {
        SingleButton = 0,  // a button standing alone
        LeftButton = 1,    // left end of a group
        CenterButton = 2,  // inner button of a group
        RightButton = 3,   // right end of a group
        Spacer = 4,        // gap between groups, never drawn
    };

    // Either picture may be null. The item starts enabled.
    clsToolbarItem(enToolbarItemType type, const Text& caption, std::shared_ptr<Picture> icon,
                   std::shared_ptr<Picture> iconDisabled);

    bool Enabled() const { return m_bEnabled; }
    // A change repaints the toolbar the item belongs to.
    void setEnabled(bool enabled);

    enToolbarItemType eType = enToolbarItemType::SingleButton;
    Text sCaption;
    std::shared_ptr<Picture> pictIcon;
    std::shared_ptr<Picture> pictIconDisabled;
    // Made from pictIcon the first time the item is drawn pressed, then kept.
    std::shared_ptr<Picture> pictIconPressed;
    bool bPressed = false;
    int32_t iLeft = 0;
    int32_t iWidth = 0;
    // The toolbar the item was appended to; cleared when it closes.
    QPointer<clsToolbar> oToolbar;

private:
    bool m_bEnabled = false;
};
