/*
 * Lays out, paints and tracks a row of items. Event_Open sizes the control and sets its colours
 * before OpenEvent lets items be appended; Append fixes each position, which painting and hit
 * testing then share. A press is held in m_oPressedItem from mouse down to mouse up, while the
 * item's bPressed says whether it is drawn pressed. State changes only request an update;
 * Event_Paint then redraws the whole bar through the buffer.
 */
#include "editor/controls/clsToolbar.h"

#include "editor/controls/ControlPictures.h"

#include <QEvent>
#include <QPointer>
#include <cmath>
#include "platform/system/Errors.h"

using ItemType = clsToolbarItem::enToolbarItemType;

clsToolbar::clsToolbar(QWidget* parent) : Canvas(parent)
{
    setObjectName(QStringLiteral("clsToolbar"));
}

clsToolbar::~clsToolbar()
{
    // Closing has to happen here: in the base destructor a virtual call would no longer reach this
    // class's Event_Close.
    closeControl();
}

void clsToolbar::Append(const std::shared_ptr<clsToolbarItem>& item)
{
    if (!item)
        throw NilObjectException("clsToolbar::Append: no item");
    // Prompt at 3 is 40 wide, so a spacer follows at 43 and the next button at 49. Positions are
    // not recomputed later.
    item->iLeft = m_aroItem.empty() ? 3 : m_aroItem.back()->iLeft + m_aroItem.back()->iWidth;
    item->iWidth = item->eType == ItemType::Spacer ? 6 : 40;
    // Lets the item's setEnabled repaint this toolbar.
    item->oToolbar = this;
    m_aroItem.push_back(item);
}

int32_t clsToolbar::Count() const
{
    return static_cast<int32_t>(m_aroItem.size());
}

std::shared_ptr<clsToolbarItem> clsToolbar::Item(int32_t index) const
{
    if (index < 0 || index >= Count())
        throw OutOfBoundsException("clsToolbar::Item: index out of bounds");
    return m_aroItem[static_cast<size_t>(index)];
}

// --- opening and closing ------------------------------------------------------------

void clsToolbar::SetCaptionStyle(Graphics& g)
{
    // The small system font of the platform: Liberation Sans at 11 pixels.
    g.setTextFont(QStringLiteral("Liberation Sans"));
    g.setTextSize(11);
    g.setBold(false);
    g.setUnderline(false);
    g.setItalic(false);
}

void clsToolbar::Event_Open()
{
    // No paint is running yet, so a one-pixel picture supplies the graphics that measures the
    // caption font.
    Picture probe(1, 1);
    SetCaptionStyle(probe.graphics());
    const int captionHeight = probe.graphics().textHeight();
    QWidget* window = parentWidget();
    setGeometry(0, 0, window ? window->width() : width(), captionHeight + 49);
    if (window)
        window->installEventFilter(this);
    // Set before OpenEvent, so an `opened` handler can replace the colours; values assigned before
    // opening are overwritten.
    BackColor = Color(0xB7B8BA);
    BorderColor = Color(0x6B6C6E);
    OpenEvent();
}

void clsToolbar::OpenEvent()
{
    if (opened)
        opened();
}

void clsToolbar::Event_Close()
{
    // Others may still share the items, so their link back is cleared; a later setEnabled then
    // repaints nothing.
    for (const auto& item : m_aroItem)
        item->oToolbar = nullptr;
    if (closed)
        closed();
}

bool clsToolbar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        resize(parentWidget()->width(), height());
    return Canvas::eventFilter(watched, event);
}

void clsToolbar::changeEvent(QEvent* event)
{
    // DrawButtonItem picks icons by isActiveWindow, so a change of activation needs a repaint.
    if (event->type() == QEvent::ActivationChange)
        update();
    Canvas::changeEvent(event);
}

// --- painting -------------------------------------------------------------------------

void clsToolbar::Event_Paint(Graphics& g)
{
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    // The buffer is remade only when the size changes; Render fills all of it first, so no old
    // pixels survive.
    if (!m_pictBuffer || m_pictBuffer->width() != w || m_pictBuffer->height() != h)
        m_pictBuffer = std::make_unique<Picture>(w, h);
    Render(m_pictBuffer->graphics());
    g.drawPicture(*m_pictBuffer, 0, 0);
}

void clsToolbar::Render(Graphics& g)
{
    const int w = width();
    const int h = height();
    g.setForeColor(BackColor);
    g.fillRect(0, 0, w, h);
    g.setForeColor(BorderColor);
    g.setPenWidth(1);
    g.setPenHeight(1);
    g.drawLine(0, h - 1, w, h - 1);
    for (const auto& item : m_aroItem) {
        if (item->eType != ItemType::Spacer)
            DrawButtonItem(g, *item);
    }
    if (pictLogoRightSide) {
        // Without items the logo keeps 20 pixels from the right edge.
        int x = w - pictLogoRightSide->width() - 20;
        // The logo never overlaps the items: with w 600, a 16 wide logo and items ending at 587, x
        // is max(564, 603) = 603, partly cut off at the right.
        if (!m_aroItem.empty())
            x = std::max(x, m_aroItem.back()->iLeft + m_aroItem.back()->iWidth + 16);
        const int y = (h - pictLogoRightSide->height()) / 2;
        g.drawPicture(*pictLogoRightSide, x, y);
    }
}

std::shared_ptr<Picture> clsToolbar::GetBackgroundPicture(ItemType type) const
{
    switch (type) {
    case ItemType::SingleButton:
        return pictSingleButton;
    case ItemType::LeftButton:
        return pictLeftButton;
    case ItemType::CenterButton:
        return pictCenterButton;
    case ItemType::RightButton:
        return pictRightButton;
    default:
        return nullptr;
    }
}

void clsToolbar::DrawButtonItem(Graphics& g, clsToolbarItem& item)
{
    if (const auto background = GetBackgroundPicture(item.eType))
        g.drawPicture(*background, item.iLeft, 3);

    const Picture* icon = nullptr;
    if (item.Enabled() && isActiveWindow()) {
        icon = item.pictIcon.get();
        if (item.bPressed && item.pictIcon) {
            // Made at the first pressed paint, so items never pressed cost no extra picture.
            if (!item.pictIconPressed)
                item.pictIconPressed = ControlPictures::MakePressedIcon(*item.pictIcon);
            icon = item.pictIconPressed.get();
        }
    } else {
        icon = item.pictIconDisabled.get();
    }
    if (icon)
        g.drawPicture(*icon, item.iLeft + 8, 11);

    SetCaptionStyle(g);
    // Centres the caption on the 40 wide button: at iLeft 49 with a 30 wide caption, x is 49 + 20
    // - 15 = 54.
    const int x = item.iLeft + 20 - static_cast<int>(std::lround(g.stringWidth(item.sCaption) / 2));
    g.setForeColor(BackColor);
    // Clears the caption strip, covering any part of the background picture that reaches below 43.
    g.fillRect(item.iLeft, 43, item.iWidth, g.textHeight());
    // The grey copy goes one pixel right and down and is drawn first, so the black text lies over
    // it.
    if (item.bPressed) {
        g.setForeColor(Color(0x7D7D7D));
        g.drawString(item.sCaption, x + 1, g.textAscent() + 44);
    }
    g.setForeColor(Color(0x000000));
    g.drawString(item.sCaption, x, g.textAscent() + 43);
}

// --- mouse ----------------------------------------------------------------------------

bool clsToolbar::isInsideItem(const clsToolbarItem& item, int x, int y) const
{
    // The right edge is excluded, so touching buttons share no column: an item at 3 covers 3 to 42
    // and its neighbour starts at 43.
    return item.iLeft <= x && x < item.iLeft + item.iWidth && 0 < y && y < height();
}

bool clsToolbar::Event_MouseDown(int x, int y)
{
    if (y < 0 || y > height())
        return false;
    for (const auto& item : m_aroItem) {
        if (item->iLeft <= x && x < item->iLeft + item->iWidth) {
            // An earlier press still held is released first, so two items are never drawn pressed.
            if (m_oPressedItem && m_oPressedItem != item)
                m_oPressedItem->bPressed = false;
            if (item->Enabled()) {
                m_oPressedItem = item;
                item->bPressed = true;
                update();
                return true;
            }
        }
    }
    return false;
}

void clsToolbar::Event_MouseDrag(int x, int y)
{
    if (!m_oPressedItem)
        return;
    // The pressed item stays the target outside its bounds, so coming back presses it again; only
    // crossing its edge repaints.
    const bool inside = isInsideItem(*m_oPressedItem, x, y);
    if (inside != m_oPressedItem->bPressed) {
        m_oPressedItem->bPressed = inside;
        update();
    }
}

void clsToolbar::Event_MouseUp(int x, int y)
{
    if (!m_oPressedItem)
        return;
    // This copy keeps the item alive even if the action destroys the toolbar and its list.
    const auto item = m_oPressedItem;
    if (isInsideItem(*item, x, y)) {
        for (size_t i = 0; i < m_aroItem.size(); ++i) {
            if (m_aroItem[i] == item) {
                // A command may close the window and delete the toolbar.
                const QPointer<clsToolbar> self(this);
                if (action)
                    action(static_cast<int32_t>(i));
                // Past this point members are gone; only the local item may be touched.
                if (!self) {
                    item->bPressed = false;
                    return;
                }
                break;
            }
        }
    }
    // Cleared after the action, so the item keeps its pressed look while the command runs.
    item->bPressed = false;
    update();
    m_oPressedItem = nullptr;
}
