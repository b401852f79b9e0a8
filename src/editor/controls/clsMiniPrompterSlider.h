#pragma once
// The mini speed slider of the editor's Setup page: a track picture with the
// labels of its two ends and of 0, and a thumb picture. Dragging the grabbed
// thumb shows a second, pressed thumb under the pointer; the value changes
// only on release, inside the drag area (the slider widened by 100 pixels on
// each side); a release outside it cancels the drag. The value is any real
// from Minimum to Maximum (-5 to 5), without snapping.
//
// Geometry is in the control's own pixels and follows the pictures' sizes:
// the track's left edge at x = 20, the thumb's left edge from 20 (Minimum) to
// 20 + track width - thumb width (Maximum).

#include "platform/draw/Canvas.h"
#include "platform/draw/Picture.h"

#include <cstdint>
#include <functional>
#include <memory>

class clsMiniPrompterSlider : public Canvas {
public:
    explicit clsMiniPrompterSlider(QWidget* parent = nullptr);

    // --- properties -------------------------------------------------------------------
    // Neither redraws nor touches Value.
    double Minimum() const { return mMinimum; }
    void setMinimum(double value);
    double Maximum() const { return mMaximum; }
    void setMaximum(double value);
    double Value() const { return mValue; }
    // A different value is stored as it is (not clamped) and raises
    // ValueChanged; the control is not redrawn.
    void setValue(double value);

    // The track, the thumb and the dragged thumb (the named pictures of the
    // resources unless replaced here); a null picture keeps the one in use.
    void setPictures(std::shared_ptr<Picture> track, std::shared_ptr<Picture> thumb,
                     std::shared_ptr<Picture> thumbDown);

    // --- geometry ---------------------------------------------------------------------
    // The thumb's left edge for a value.
    int32_t XPositionFromValue(double value) const;
    // The value for a thumb left edge, clamped to the range.
    double ValueFromXPosition(int32_t x) const;
    // -100 < x < width + 100 and 0 < y < height.
    bool DragAreaContainsPoint(int32_t x, int32_t y) const;
    // The top of the track (and of the thumbs, and the labels' baseline).
    int32_t trackTop() const;
    bool isDragging() const { return m_bDragging; }

    // --- events raised to the owner -----------------------------------------------------
    // Raised before the slider's own handling; true from MouseDown means the
    // owner took the press.
    std::function<bool(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseDrag;
    std::function<void(int x, int y)> MouseUp;
    std::function<void()> ValueChanged;

    // --- framework events ---------------------------------------------------------------
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void Event_Paint(Graphics& g) override;

private:
    // The track's width less the thumb's, at least 1.
    int32_t travel() const;
    void redraw();

    double mMinimum = -5;
    double mMaximum = 5;
    double mValue = 0;
    bool m_bDragging = false;
    // The current press grabbed the thumb. A press the owner took reaches
    // the owner's drag and release events but never moves the thumb.
    bool m_bGrabbed = false;
    int32_t m_iDragOffsetX = 0;
    int32_t m_iDragX = 0;
    std::shared_ptr<Picture> m_pictBackground;
    std::shared_ptr<Picture> m_pictWidgetUp;
    std::shared_ptr<Picture> m_pictWidgetDown;
};
