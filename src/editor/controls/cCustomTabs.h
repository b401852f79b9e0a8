#pragma once
// A row of picture tabs that keeps which one is selected. Each tab is four
// pictures: its picture and mask when selected and when not. The strip is
// composed into one picture of the control's size (tabs side by side from
// x 25, a grey base line left and right of them), kept between paints and
// rebuilt when the selection or the size changes. A click selects the tab
// under the release; every change of the selection raises `change`.
//
// A mask is a grey picture (black opaque, white transparent); drawn into the
// strip it becomes the strip's alpha at the tab's place.

#include "platform/draw/Canvas.h"
#include "platform/draw/Picture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class cCustomTabs : public Canvas {
    Q_OBJECT
public:
    explicit cCustomTabs(QWidget* parent = nullptr);

    // Appends a tab (pictures are copied); repaints, but the strip shows it
    // from its next rebuild on.
    void AddTab(const Picture& selected, const Picture& selectedMask, const Picture& notSelected,
                const Picture& notSelectedMask);
    // Rebuilds the strip picture.
    virtual void CreateImage();

    int32_t Value() const { return mValue; }
    // Any integer; a change rebuilds the strip, repaints and raises `change`.
    void setValue(int32_t value);

    // Raised after the selection changed.
    std::function<void(cCustomTabs*)> change;

    bool Event_MouseDown(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void Event_Paint(Graphics& g) override;

    // Per tab, in the order added.
    std::vector<Picture> m_arpNotSelected;
    std::vector<Picture> m_arpNotSelectedMask;
    std::vector<Picture> m_arpSelected;
    std::vector<Picture> m_arpSelectedMask;
    // The composed strip; null until the first build.
    std::unique_ptr<Picture> pImage;

private:
    // The tab x falls on (measured by the selected pictures), or -1.
    int hitTab(int x) const;

    int32_t mValue = 0;
};
