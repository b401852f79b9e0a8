/*
 * Draws a track with a thumb and turns a drag into a value. Event_MouseDown grabs the thumb and
 * notes its offset from the pointer, Event_MouseDrag moves a preview only, and Event_MouseUp
 * converts the last position with ValueFromXPosition and hands it to setValue. Painting goes the
 * other way, through XPositionFromValue. Both conversions rest on travel() and the left edge at
 * 20, so they must change together.
 */
#include "editor/controls/clsMiniPrompterSlider.h"

#include "app/pictures/HIDPIPicture.h"
#include "platform/draw/Graphics.h"
#include "prompter/strip/PrompterFonts.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The named picture, or a plainly visible stand-in of the given size when the
// resources lack it (with a warning): the slider still works.
std::shared_ptr<Picture> namedPicture(const char* name, int fallbackWidth, int fallbackHeight)
{
    if (const auto image = HIDPIPicture::imageNamed(QString::fromLatin1(name), -1))
        if (auto picture = image->pictureValue())
            return picture;
    qWarning("The picture %s is missing from the resources; a stand-in is shown.", name);
    auto standIn = std::make_shared<Picture>(fallbackWidth, fallbackHeight);
    standIn->fill(Color(0xFF00FF));
    return standIn;
}

// A whole number with a leading minus sign when negative.
Text wholeNumberLabel(double value) { return TextUtil::fromQString(QString::number(std::llround(value))); }

} // namespace

clsMiniPrompterSlider::clsMiniPrompterSlider(QWidget* parent) : Canvas(parent)
{
    // A click on the slider leaves the keyboard focus where it is.
    setFocusPolicy(Qt::NoFocus);
    m_pictBackground = namedPicture("PROMPTER_SpeedScrollBar", 200, 10);
    m_pictWidgetUp = namedPicture("PROMPTER_SpeedScrollGauge", 12, 16);
    m_pictWidgetDown = namedPicture("PROMPTER_SpeedScrollGauge_g", 12, 16);
}

void clsMiniPrompterSlider::setMinimum(double value) { mMinimum = value; }

void clsMiniPrompterSlider::setMaximum(double value) { mMaximum = value; }

void clsMiniPrompterSlider::setValue(double value)
{
    // This also ends the loop when a ValueChanged handler writes the same value back.
    if (value == mValue)
        return;
    mValue = value;
    if (ValueChanged)
        ValueChanged();
}

void clsMiniPrompterSlider::setPictures(std::shared_ptr<Picture> track, std::shared_ptr<Picture> thumb,
                                        std::shared_ptr<Picture> thumbDown)
{
    if (track)
        m_pictBackground = std::move(track);
    if (thumb)
        m_pictWidgetUp = std::move(thumb);
    if (thumbDown)
        m_pictWidgetDown = std::move(thumbDown);
    redraw();
}

int32_t clsMiniPrompterSlider::travel() const
{
    // A 200 pixel track and a 12 pixel thumb give 188. The lower bound keeps ValueFromXPosition
    // from dividing by zero when the thumb is as wide as the track.
    return std::max(m_pictBackground->width() - m_pictWidgetUp->width(), 1);
}

int32_t clsMiniPrompterSlider::XPositionFromValue(double value) const
{
    const double span = mMaximum - mMinimum;
    // An empty range puts the thumb at the left end instead of dividing by zero. With -5 to 5 and
    // a travel of 188, value 0 gives 0.5, then 94, so x = 114. A value outside the range is not
    // clamped here.
    const double f = span != 0 ? (value - mMinimum) / span : 0;
    return 20 + static_cast<int32_t>(std::lround(f * travel()));
}

double clsMiniPrompterSlider::ValueFromXPosition(int32_t x) const
{
    // The reverse of XPositionFromValue: x = 114 gives 94 / 188 = 0.5 and so 0, while x = 10 is
    // clamped to the Minimum.
    const double f = std::clamp(static_cast<double>(x - 20) / travel(), 0.0, 1.0);
    return mMinimum + f * (mMaximum - mMinimum);
}

bool clsMiniPrompterSlider::DragAreaContainsPoint(int32_t x, int32_t y) const
{
    return x > -100 && x < width() + 100 && y > 0 && y < height();
}

int32_t clsMiniPrompterSlider::trackTop() const
{
    const int bgH = m_pictBackground->height();
    return bgH >= height() ? 0 : static_cast<int32_t>((height() - bgH) / 2.0);
}

void clsMiniPrompterSlider::redraw() { update(); }

bool clsMiniPrompterSlider::Event_MouseDown(int x, int y)
{
    if (!isEnabled() || !isActiveWindow())
        return false;
    // Cleared before the owner is asked, so a press the owner takes cannot carry on an earlier
    // grab.
    m_bGrabbed = false;
    if (MouseDown && MouseDown(x, y))
        return true;
    const int32_t tx = XPositionFromValue(mValue);
    // The grab zone is measured from the thumb's centre, whatever the height: a 12 pixel thumb at
    // 114 has its centre at 120 and is grabbed from 111 to 129.
    if (std::abs(static_cast<double>(tx + m_pictWidgetUp->width() / 2 - x)) < 10) {
        m_bGrabbed = true;
        m_bDragging = true;
        // Added to the pointer later, this gives the thumb's left edge, so the thumb does not
        // jump. A press at 117 on a thumb at 114 stores -3.
        m_iDragOffsetX = tx - x;
        m_iDragX = x;
        return true;
    }
    redraw();
    return false;
}

void clsMiniPrompterSlider::Event_MouseDrag(int x, int y)
{
    if (MouseDrag)
        MouseDrag(x, y);
    if (!m_bGrabbed)
        return;
    m_iDragX = x;
    // Leaving the area hides the pressed thumb but keeps the grab, so coming back resumes the
    // drag.
    m_bDragging = DragAreaContainsPoint(x, y);
    redraw();
}

void clsMiniPrompterSlider::Event_MouseUp(int x, int y)
{
    if (MouseUp)
        MouseUp(x, y);
    m_bDragging = false;
    // Both flags are down before setValue, so a ValueChanged handler finds the drag finished.
    const bool grabbed = std::exchange(m_bGrabbed, false);
    if (grabbed && DragAreaContainsPoint(x, y))
        setValue(ValueFromXPosition(x + m_iDragOffsetX));
    redraw();
}

void clsMiniPrompterSlider::Event_Paint(Graphics& g)
{
    const int32_t y = trackTop();
    const int bgW = m_pictBackground->width();
    PrompterFonts::apply(g, QStringLiteral("SmallSystem"), 0);
    g.setForeColor(Color(0x878787));
    const Text minLabel = wholeNumberLabel(mMinimum);
    const Text maxLabel = wholeNumberLabel(mMaximum);
    const Text zero = U"0";
    g.drawString(minLabel, g.stringWidth(minLabel), y);
    g.drawString(maxLabel, 10 + bgW + 3, y);
    g.drawString(zero, static_cast<int32_t>(20 + (bgW - g.stringWidth(zero)) / 2), y);

    g.drawPicture(*m_pictBackground, 20, y);
    g.drawPicture(*m_pictWidgetUp, XPositionFromValue(mValue), y);
    // The detour through the value clamps the pressed thumb to the track when the pointer is
    // beyond its ends.
    if (m_bDragging)
        g.drawPicture(*m_pictWidgetDown, XPositionFromValue(ValueFromXPosition(m_iDragX + m_iDragOffsetX)), y);
}
