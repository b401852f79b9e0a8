// What a frame shows, decided once for both drawing paths: the bands of the
// text at the scroll position, the cue pointer in its style, the progress
// marker, the time box, the cue-adjustment marker, the strip, and how each
// output mirrors the frame.

#include "prompter/engine/clsPrompter.h"

#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "prompter/engine/PrompterBands.h"
#include "prompter/strip/clsPrompterToolbar.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace {
using Mark = PrompterFrame::Mark;
using Kind = PrompterFrame::Mark::Kind;

constexpr uint32_t kTimerFill = 0x646567;
constexpr uint32_t kTimerInk = 0xD1D2D3;
constexpr int32_t kTimeBoxWidth = 80;
constexpr int32_t kTimeBoxHeight = 32;
// The double arrow's left edge: the pair spans x 20 to 53 whatever the margin.
constexpr int32_t kArrowX = 20;
// The cue-adjustment marker's line starts right of the arrows, so that the
// arrows read whole: the line would show through their notches.
constexpr int32_t kAdjustmentLineX = 54;

// The scroll position kept where the band arithmetic cannot overflow; no
// number counts as 0.
double framePosition(double position) { return std::isfinite(position) ? std::clamp(position, -1e9, 1e9) : 0.0; }

Mark box(Kind kind, int32_t x, int32_t y, int32_t width, int32_t height, bool followsText)
{
    Mark m;
    m.kind = kind;
    m.x = x;
    m.y = y;
    m.width = width;
    m.height = height;
    m.followsText = followsText;
    return m;
}

Mark line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool followsText)
{
    Mark m = box(Kind::Line, x1, y1, 0, 0, followsText);
    m.x2 = x2;
    m.y2 = y2;
    return m;
}

// The double arrow at (x, y): two chevrons pointing right, 20 wide and 28
// tall, the second 13 px right of the first, the first's tip at (x + 20, y).
// Each polygon starts at its notch, from where a fan covers it.
void arrow(std::vector<Mark>& marks, int32_t x, int32_t y, bool followsText)
{
    for (const int32_t shift : {0, 13}) {
        Mark m = box(Kind::Polygon, x + shift, y - 14, 20, 29, followsText);
        const auto l = float(x + shift);
        const auto t = float(y);
        m.points = {l + 10, t, l, t - 14, l + 10, t - 14, l + 20, t, l + 10, t + 14, l, t + 14};
        m.count = 6;
        marks.push_back(m);
    }
}
} // namespace

int32_t clsPrompter::DisplayRows() const { return PrompterBands::RowsFor(Height); }

int64_t clsPrompter::BandsDrawn() const { return m_oBands ? m_oBands->Drawn() : 0; }

PrompterFrame::Mirror clsPrompter::OperatorMirror(bool talentShown) const
{
    // In a two-screen show the operator reads unmirrored; the talent's
    // screen, or a single screen, shows the glass's mirroring.
    if (talentShown || (twoScreenShow && twoScreenShow()))
        return {};
    return TalentMirror();
}

PrompterFrame::Mirror clsPrompter::TalentMirror() const { return {MirrorHorizontal, MirrorVertical}; }

void clsPrompter::PrepareBands()
{
    if (!m_oBands)
        m_oBands = std::make_unique<PrompterBands>();
    PrompterBands::Key key;
    key.width = std::max<int32_t>(Width, 0);
    key.rows = DisplayRows();
    key.left = static_cast<int32_t>(LeftMarginWidth());
    key.background = BackgroundColor.rgb;
    key.cue = CuePosition();
    key.generation = m_iDisplayGeneration;
    key.document = m_oDoc.lock().get();
    m_oBands->Fit(key);
    std::vector<PrompterFrame::Band>& bands = m_frame.bands;
    bands.clear();
    const int32_t rows = m_oBands->Rows();
    // From the band at the top edge to the one holding the row just below
    // the bottom edge: every row a frame shows at any fraction of a pixel,
    // never more bands than the ring has rows. A band kept beyond them would
    // push out one that scrolling back needs again.
    const auto y = static_cast<int32_t>(std::floor(framePosition(m_dYPosition)));
    const int32_t first = PrompterFrame::BandOf(y);
    const int32_t last = std::min(PrompterFrame::BandOf(y + std::max<int32_t>(Height, 0)), first + rows - 1);
    for (int32_t number = first; number <= last; ++number)
        bands.push_back(m_oBands->Band(*this, number));
    m_frame.ringRows = rows;
}

QImage clsPrompter::CreateTimerPicture(int32_t seconds, int32_t width, int32_t height)
{
    Picture picture(width, height);
    picture.fill(Color(kTimerFill));
    Graphics& g = picture.graphics();
    g.setItalic(false);
    g.setBold(false);
    g.setUnderline(false);
    g.setTextFont(QStringLiteral("System"));
    g.setTextSize(20);
    g.setForeColor(Color(kTimerInk));
    g.drawRect(0, 0, width, height);
    // The top edge goes: the box hangs open from the strip.
    g.setForeColor(Color(kTimerFill));
    g.drawLine(0, 0, width, 0);
    g.setForeColor(Color(kTimerInk));
    const std::u32string text = TimeText(seconds);
    const double left = width / 2.0 - g.stringWidth(text) / 2.0;
    const double baseline = height / 2.0 - g.textHeight() / 2.0 + g.textAscent();
    g.drawString(text, static_cast<int32_t>(left), static_cast<int32_t>(baseline));
    return picture.image();
}

void clsPrompter::DescribeCue(std::vector<PrompterFrame::Mark>& marks)
{
    const int32_t style = PointerType;
    const double lmw = LeftMarginWidth();
    const double tw = Width - lmw - RightMarginWidth();
    const int32_t cp = CuePosition();
    const int32_t lt = LineTop();
    const int32_t lh = LineHeight();
    const double lp = LinePosition();
    const auto left = static_cast<int32_t>(lmw);
    const auto right = static_cast<int32_t>(Width - RightMarginWidth());
    const auto travelled = static_cast<int32_t>(lmw + (tw - lh) * lp);
    switch (style) {
    case PointerFullOutline:
        marks.push_back(box(Kind::Outline, left, cp, static_cast<int32_t>(tw), lh, false));
        break;
    case PointerArrow:
        arrow(marks, kArrowX, cp, false);
        break;
    case PointerSingleLine:
        marks.push_back(line(left, cp, right, cp, false));
        break;
    case PointerMovingFullOutline:
        marks.push_back(box(Kind::Outline, left, lt, static_cast<int32_t>(tw), lh, true));
        break;
    case PointerMovingArrow:
        arrow(marks, kArrowX, lt, true);
        break;
    case PointerMovingSingleLine:
        marks.push_back(line(left, lt + lh, right, lt + lh, true));
        break;
    case PointerMovingBall:
        marks.push_back(box(Kind::Oval, travelled, lt, lh, lh, true));
        break;
    case PointerMovingBox:
        marks.push_back(box(Kind::Outline, travelled, lt, lh, lh, true));
        break;
    case PointerVerticalLine:
        // Two pixels wide, from the line's top to its bottom, both included.
        marks.push_back(box(Kind::Fill, static_cast<int32_t>(lmw + tw * lp), lt, 2, lh + 1, true));
        break;
    case PointerHighlightWord: {
        int32_t wordLeft = 0;
        int32_t wordWidth = 0;
        FindCurrentWordBounds(wordLeft, wordWidth);
        if (wordWidth > 0)
            marks.push_back(box(Kind::Outline, wordLeft, lt, wordWidth, lh, true));
        break;
    }
    default:
        break;
    }
}

const PrompterFrame& clsPrompter::DescribeFrame(bool talentShown, double stripPixelRatio)
{
    PrompterFrame& f = m_frame;
    f.width = Width;
    f.height = Height;
    f.background = BackgroundColor.rgb;
    f.cueColor = CueColor.rgb;
    f.position = framePosition(m_dYPosition);
    PrepareBands();

    f.marks.clear();
    DescribeCue(f.marks);
    const int32_t stripHeight = ControlsHeight();
    if (ShowProgress) {
        // Its travel starts below the strip, so the strip never covers it.
        const auto b = static_cast<int32_t>(m_dScriptPosition * (Height - stripHeight - 10));
        f.marks.push_back(box(Kind::Fill, 0, b + stripHeight, 20, 10, false));
    }
    f.timeBox = nullptr;
    if (ShowTimeElapsed || ShowTimeRemaining) {
        const int32_t seconds = TimeBoxSeconds();
        if (!m_oTimeBox || m_iTimeBoxSeconds != seconds) {
            m_oTimeBox = std::make_unique<Picture>(CreateTimerPicture(seconds, kTimeBoxWidth, kTimeBoxHeight));
            m_iTimeBoxSeconds = seconds;
        }
        f.timeBox = m_oTimeBox.get();
        f.timeSeconds = seconds;
        f.marks.push_back(box(Kind::TimeBox, Width - kTimeBoxWidth, stripHeight, kTimeBoxWidth, kTimeBoxHeight, false));
    }
    f.operatorMirror = OperatorMirror(talentShown);
    f.talentMirror = TalentMirror();
    if (InCueAdjustmentRegion()) {
        // Under the pointer on the operator's output: drawn flipped when
        // that output shows the frame upside down (row y at height - 1 - y).
        const int32_t y = f.operatorMirror.vertical ? Height - 1 - MouseY : MouseY;
        f.marks.push_back(line(kAdjustmentLineX, y, static_cast<int32_t>(Width - RightMarginWidth()), y, false));
        arrow(f.marks, kArrowX, y, false);
    }

    f.strip = nullptr;
    clsPrompterToolbar* strip = m_oControls.get();
    if (strip && Width > 0 && AreControlsVisible()) {
        PrepareStrip(*strip);
        if (stripPixelRatio > 0)
            strip->setDevicePixelRatio(stripPixelRatio);
        if (strip->IsUpdateRequired())
            strip->Update();
        f.strip = strip->DisplayPicture();
        f.stripVersion = strip->Version();
        f.stripWidth = strip->Width();
        f.stripHeight = strip->Height();
    }
    return f;
}
