// The strip's speed slider.

#include "prompter/strip/clsPrompterSlider.h"

#include "app/pictures/HIDPIPicture.h"
#include "app/ui/ZRB_Debug.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "prompter/strip/PrompterFonts.h"

#include <algorithm>
#include <cmath>

namespace {

// Shows a value as a thumb on a track and lets the pointer change it. XPositionFromValue and
// ValueFromXPosition convert between the value and the thumb's left edge. A drag only moves a
// translucent preview thumb; the release stores the value and then reports the action. Without
// pictures, default widths keep the geometry working.
constexpr Color LabelColor{0xD1D2D3};
constexpr Color ValueLabelFill{0x646567}; // the strip's own fill
// The pictures' sizes when a named image is missing.
constexpr int32_t TrackWidthDefault = 114;
constexpr int32_t ThumbWidthDefault = 10;

std::shared_ptr<Picture> namedPicture(const char* name, float width, float height)
{
    auto image = HIDPIPicture::imageNamed(QString::fromLatin1(name), -1);
    return image ? image->pictureValue(width, height) : nullptr;
}

int32_t whole(double v) { return static_cast<int32_t>(v); }

} // namespace

clsPrompterSlider::clsPrompterSlider(int32_t id) : clsPrompterControl(id)
{
    m_pictBackground = namedPicture("picSlider", 114, 11);
    m_pictWidget = namedPicture("picSliderWidget", 10, 11);
    if (m_pictWidget)
        m_pictWidgetTransparent = MakeTransparentIcon(*m_pictWidget);
}

clsPrompterSlider::~clsPrompterSlider() = default;

void clsPrompterSlider::setMaximum(double value)
{
    if (value != mMaximum) {
        mMaximum = value;
        Dirty = true;
    }
}

void clsPrompterSlider::setMinimum(double value)
{
    if (value != mMinimum) {
        mMinimum = value;
        Dirty = true;
    }
}

void clsPrompterSlider::setValue(double value)
{
    if (value != mValue) {
        mValue = value;
        Dirty = true;
    }
}

int32_t clsPrompterSlider::TrackWidth() const
{
    return m_pictBackground ? m_pictBackground->width() : TrackWidthDefault;
}

int32_t clsPrompterSlider::ThumbWidth() const { return m_pictWidget ? m_pictWidget->width() : ThumbWidthDefault; }

// --- geometry ------------------------------------------------------------------------------

bool clsPrompterSlider::DragAreaContainsPoint(int32_t x, int32_t y) const
{
    // Sideways the pointer may stray: with left 50 and width 160, x from -49 to 309 still counts.
    // Vertically it must stay within the control, its top row excluded.
    return Left() - 100 < x && x < Left() + Width() + 100 && Top() < y && y < Top() + Height();
}

double clsPrompterSlider::ValueFromXPosition(int32_t x) const
{
    // The thumb's left edge can move only by the track's width less its own. With left 0, track
    // 114, thumb 10 and a range of -10 to 10, x 72 gives 52 / 104 = 0.5, which is the value 0.
    const double travel = TrackWidth() - ThumbWidth();
    const double f = std::clamp((x - Left() - 20) / travel, 0.0, 1.0);
    return mMinimum + f * (mMaximum - mMinimum);
}

int32_t clsPrompterSlider::XPositionFromValue(double v) const
{
    const double travel = TrackWidth() - ThumbWidth();
    // When minimum and maximum are equal this divides by zero, giving an infinity or no number;
    // the steps below turn both into a place on the track.
    const double f = (v - mMinimum) / (mMaximum - mMinimum);
    // The thumb never leaves its track: a value past an end stands at that
    // end; a value that is no number stands at the track's start.
    double offset = std::round(f * travel);
    // The test for no number comes first because clamp would let it through and its cast to an
    // integer is undefined. The max keeps the clamp's bounds in order if the thumb is wider than
    // the track.
    offset = std::isnan(offset) ? 0.0 : std::clamp(offset, 0.0, std::max(travel, 0.0));
    return Left() + 20 + static_cast<int32_t>(offset);
}

Text clsPrompterSlider::ValueLabel(double v)
{
    QString s = QString::number(v, 'f', 1);
    // A small negative such as -0.04 rounds to a zero that keeps its sign.
    if (s == QLatin1String("-0.0"))
        s = QStringLiteral("0.0");
    return TextUtil::fromQString(s);
}

// --- pointer -----------------------------------------------------------------------------

bool clsPrompterSlider::Event_MouseDown(int32_t x, int32_t)
{
    const int32_t thumbX = XPositionFromValue(mValue);
    // Only a press near the thumb's centre takes hold: a 10 wide thumb at 72 has its centre at 77,
    // so x from 68 to 86 does.
    if (std::abs(thumbX + ThumbWidth() / 2 - x) >= 10)
        return false;
    m_bDragging = true;
    // Remembers where the thumb was gripped, so it doesn't jump to the pointer: pressed at 75 with
    // the thumb at 72 the offset is -3, and a drag to 101 puts the thumb's edge at 98.
    m_iDragOffsetX = thumbX - x;
    m_iDragX = x;
    Dirty = true;
    return true;
}

void clsPrompterSlider::Event_MouseDrag(int32_t x, int32_t y)
{
    m_iDragX = x;
    // Leaving the area hides the preview and returning brings it back; mValue stays untouched
    // throughout.
    m_bDragging = DragAreaContainsPoint(x, y);
    Dirty = true;
}

void clsPrompterSlider::Event_MouseUp(int32_t x, int32_t y)
{
    m_bDragging = false;
    if (DragAreaContainsPoint(x, y)) {
        // Stored before the action, so the strip reads the new value when told. A release outside
        // the area keeps the old one.
        setValue(ValueFromXPosition(x + m_iDragOffsetX));
        OnControlAction();
    }
    // Needed even when the value is unchanged, to erase the preview.
    Dirty = true;
}

// --- drawing -------------------------------------------------------------------------------

void clsPrompterSlider::Event_Render(Graphics& g)
{
    const int32_t trackWidth = TrackWidth();
    const int32_t trackHeight = m_pictBackground ? m_pictBackground->height() : 0;
    ZRB_Debug::Assert(trackWidth <= Width() && trackHeight <= Height());
    int32_t y = Top();
    if (trackHeight < Height())
        y = Top() + (Height() - trackHeight) / 2;

    // Set before the labels are measured, since their widths depend on the font.
    PrompterFonts::apply(g, QStringLiteral("SmallSystem"), 0);
    g.setForeColor(LabelColor);
    const Text minText = TextUtil::fromQString(QString::number(std::lround(mMinimum)));
    const long maxWhole = std::lround(mMaximum);
    // Zero and positive maxima get a plus, as in +10; a negative one brings its own sign.
    const Text maxText = TextUtil::fromQString((maxWhole >= 0 ? QStringLiteral("+") : QString()) + QString::number(maxWhole));
    const Text zero = U"0";
    g.drawString(minText, whole(Left() + g.stringWidth(minText)) + 5, y - 2);
    g.drawString(maxText, Left() + trackWidth + 6, y - 2);
    g.drawString(zero, whole(Left() + 20 + (trackWidth - g.stringWidth(zero)) / 2) + 3, y - 2);

    if (m_pictBackground)
        g.drawPicture(*m_pictBackground, Left() + 20, y);
    if (m_pictWidget)
        g.drawPicture(*m_pictWidget, XPositionFromValue(mValue), y);
    // During a drag the solid thumb stays at the stored value while the preview and the label show
    // what a release would set.
    double shown = mValue;
    if (m_bDragging) {
        shown = ValueFromXPosition(m_iDragX + m_iDragOffsetX);
        if (m_pictWidgetTransparent)
            g.drawPicture(*m_pictWidgetTransparent, XPositionFromValue(shown), y);
    }
    const Text label = ValueLabel(shown);

    PrompterFonts::apply(g, QStringLiteral("System"), 10);
    g.setForeColor(ValueLabelFill);
    // Painted before the label, which is drawn over it: with left 0 and width 160 the box spans 65
    // to 95.
    g.fillRect(whole(Left() + Width() / 2.0 - 15), Top() + Height() - 12, 30, 12);
    g.setForeColor(LabelColor);
    const int32_t labelX = Left() + (Width() - whole(g.stringWidth(label))) / 2;
    g.drawString(label, labelX, Top() + Height() - g.textHeight() + g.textAscent());
}

std::shared_ptr<Picture> clsPrompterSlider::MakeTransparentIcon(const Picture& picture)
{
    std::vector<uint32_t> px = picture.pixels();
    for (uint32_t& p : px) {
        // Halves the opacity, rounding up, and keeps the colour: alpha 255 gives mask 0 and half
        // 127, so 128 is stored; alpha 0 stays 0.
        const uint32_t mask = 255 - (p >> 24);
        const uint32_t half = mask + (255 - mask) / 2;
        p = ((255 - half) << 24) | (p & 0xFFFFFFu);
    }
    return std::make_shared<Picture>(Picture::fromPixels(picture.width(), picture.height(), px));
}
