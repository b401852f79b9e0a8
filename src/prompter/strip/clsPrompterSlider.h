#pragma once
// The speed slider of the prompter's strip: a track with its end and middle
// labels, a thumb at the committed value and the value as text below. While
// the user drags, a half-transparent thumb and the value under the pointer
// follow the pointer; a release inside the drag area commits the value and
// tells the strip. A Value outside the range draws the thumb at the track's
// end.

#include "prompter/strip/clsPrompterControl.h"

#include <memory>

class Picture;

class clsPrompterSlider : public clsPrompterControl {
public:
    explicit clsPrompterSlider(int32_t id);
    ~clsPrompterSlider() override;

    double Maximum() const { return mMaximum; }
    void setMaximum(double value);
    double Minimum() const { return mMinimum; }
    void setMinimum(double value);
    double Value() const { return mValue; }
    void setValue(double value);

    // A drag is in progress with the pointer inside the drag area.
    bool Dragging() const { return m_bDragging; }
    // The thumb's left edge for a value, kept on the track, in strip coordinates.
    int32_t XPositionFromValue(double v) const;
    // The value for a thumb's left edge, clamped to the range.
    double ValueFromXPosition(int32_t x) const;
    // The text of a value as the label shows it: one decimal.
    static Text ValueLabel(double v);
    const std::shared_ptr<Picture>& TransparentThumb() const { return m_pictWidgetTransparent; }

protected:
    bool Event_MouseDown(int32_t x, int32_t y) override;
    void Event_MouseDrag(int32_t x, int32_t y) override;
    void Event_MouseUp(int32_t x, int32_t y) override;
    void Event_Render(Graphics& g) override;

private:
    bool DragAreaContainsPoint(int32_t x, int32_t y) const;
    // Each mask value halfway towards transparent.
    static std::shared_ptr<Picture> MakeTransparentIcon(const Picture& picture);
    int32_t TrackWidth() const;
    int32_t ThumbWidth() const;

    double mMaximum = 0;
    double mMinimum = 0;
    double mValue = 0;
    bool m_bDragging = false;
    int32_t m_iDragOffsetX = 0;
    int32_t m_iDragX = 0;
    std::shared_ptr<Picture> m_pictBackground;
    std::shared_ptr<Picture> m_pictWidget;
    std::shared_ptr<Picture> m_pictWidgetTransparent;
};
