#pragma once
// A toolbar drawn by the program: a canvas across the top of its window with
// a row of items (picture buttons with a caption, in groups of touching
// buttons separated by spacers) and an optional logo at the right. It tracks
// the mouse like a push button and raises `action` with the index of the
// clicked item.
//
// It opens when first shown; a window that creates it hidden calls
// openControl() when it is built, so the items exist before it shows.
// When it opens it places itself at the window's top left, as wide as the
// window (it follows the window's width), as high as its caption line + 49,
// then raises `opened`, where its items are appended. It renders into a
// picture of its size kept between paints. While its window is inactive every
// item shows its disabled icon.

#include "editor/controls/clsToolbarItem.h"
#include "platform/draw/Canvas.h"
#include "platform/draw/Color.h"

#include <functional>
#include <memory>
#include <vector>

class clsToolbar : public Canvas {
    Q_OBJECT
public:
    explicit clsToolbar(QWidget* parent = nullptr);
    ~clsToolbar() override;

    // --- items --------------------------------------------------------------------
    // Places the item after the last one (the first at 3), 6 wide for a
    // spacer and 40 for any other type; does not repaint.
    virtual void Append(const std::shared_ptr<clsToolbarItem>& item);
    virtual int32_t Count() const;
    // The item at a zero-based index, spacers included; an index outside
    // 0 .. Count() - 1 is an out-of-bounds error (OutOfBoundsException).
    virtual std::shared_ptr<clsToolbarItem> Item(int32_t index) const;

    // --- looks ------------------------------------------------------------------------
    Color BackColor{0x000000};
    Color BorderColor{0x000000};
    std::shared_ptr<Picture> pictSingleButton;
    std::shared_ptr<Picture> pictLeftButton;
    std::shared_ptr<Picture> pictCenterButton;
    std::shared_ptr<Picture> pictRightButton;
    std::shared_ptr<Picture> pictLogoRightSide;

    // --- events raised to the owner ----------------------------------------------------------
    std::function<void(int32_t index)> action;  // a completed click on the item at index
    std::function<void()> closed;
    std::function<void()> opened;

    // --- framework events ----------------------------------------------------------------
    void Event_Close() override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void Event_Open() override;
    void Event_Paint(Graphics& g) override;

protected:
    // The toolbar has placed itself: raises `opened`. A subclass that builds
    // its own items answers it and raises `opened` itself afterwards.
    virtual void OpenEvent();
    // Repaints when the window becomes active or inactive.
    void changeEvent(QEvent* event) override;
    // Follows the window's width.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void SetCaptionStyle(Graphics& g);
    void DrawButtonItem(Graphics& g, clsToolbarItem& item);
    std::shared_ptr<Picture> GetBackgroundPicture(clsToolbarItem::enToolbarItemType type) const;
    void Render(Graphics& g);
    bool isInsideItem(const clsToolbarItem& item, int x, int y) const;

    std::vector<std::shared_ptr<clsToolbarItem>> m_aroItem;
    std::shared_ptr<clsToolbarItem> m_oPressedItem;
    std::unique_ptr<Picture> m_pictBuffer;
};
