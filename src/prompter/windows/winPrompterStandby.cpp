/*
 * Shows a still picture, centred on a plain ground, in a frameless window that takes no focus.
 * Construction builds the canvas and then loads the picture, whose size the canvas adopts. A
 * resize event centres the canvas, and each paint draws the picture, mirrored if the settings ask
 * for it, under an outline.
 */
#include "prompter/windows/winPrompterStandby.h"

#include "app/pictures/HIDPIPicture.h"
#include "app/pictures/modGlobals.h"
#include "app/settings/mPreferences.h"
#include "app/ui/EventCanvas.h"
#include "platform/draw/Color.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "platform/draw/PictureOps.h"
#include "textengine/core/modHiDPT.h"

#include <QPalette>

namespace {
const QColor kBackground(160, 161, 163);
constexpr Color kOutline(0x6A6A6A);
} // namespace

winPrompterStandby::winPrompterStandby(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName("winPrompterStandby");
    setWindowTitle("Untitled");
    // It stands on the talent screen: showing it must not take the focus
    // from the operator's editor.
    setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);
    setAutoFillBackground(true);
    resize(648, 435);

    m_cvStandBy = new EventCanvas(this);
    m_cvStandBy->setObjectName("cvStandBy");
    m_cvStandBy->setFocusPolicy(Qt::NoFocus);
    m_cvStandBy->setGeometry(20, 20, 458, 249);
    m_cvStandBy->Paint = [this](Graphics& g) { cvStandBy_Paint(g); };

    // Comes last because LoadImage resizes the canvas, which must exist by then.
    Event_Open();
}

winPrompterStandby::~winPrompterStandby() = default;

void winPrompterStandby::Event_Open() { LoadImage(); }

void winPrompterStandby::LoadImage()
{
    // Dropping the old picture first lets the test for the built-in one also cover a custom
    // picture that is switched off, empty or unreadable.
    m_pictStandBy.reset();
    if (mPreferences::CustomStandbyImageUse()) {
        const std::string data = mPreferences::CustomStandbyImageData();
        if (!data.empty())
            m_pictStandBy = modGlobals::PictureFromBase64(data);
    }
    if (!m_pictStandBy) {
        if (auto builtIn = HIDPIPicture::imageNamed("picStandby", modHiDPT::ScalingFactor(this)))
            m_pictStandBy = builtIn->pictureValue();
    }
    // Without a picture the canvas keeps its size. Resizing leaves its top left corner in place,
    // so a reload needs PositionControls afterwards to centre it again.
    if (m_pictStandBy)
        m_cvStandBy->resize(m_pictStandBy->width(), m_pictStandBy->height());
}

void winPrompterStandby::PositionControls()
{
    // A 458 x 249 canvas in a 648 x 435 window goes to (95, 93); a canvas 800 wide would start at
    // -76.
    m_cvStandBy->move((width() - m_cvStandBy->width()) / 2, (height() - m_cvStandBy->height()) / 2);
}

void winPrompterStandby::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PositionControls();
}

void winPrompterStandby::cvStandBy_Paint(Graphics& g)
{
    if (!m_pictStandBy)
        return;
    const bool vertical = mPreferences::VerticalMirror();
    const bool horizontal = mPreferences::HorizontalMirror();
    if (vertical || horizontal) {
        // Mirroring changes the picture in place, so it works on a copy; flipping the stored one
        // would turn it back at the next paint.
        Picture copy(*m_pictStandBy);
        if (vertical && horizontal)
            PictureOps::MirrorPicture(copy);
        else if (vertical)
            PictureOps::VMirrorPicture(copy);
        else
            PictureOps::HMirrorPicture(copy);
        g.drawPicture(copy, 0, 0);
    } else {
        g.drawPicture(*m_pictStandBy, 0, 0);
    }
    g.setForeColor(kOutline);
    g.drawRect(0, 0, m_cvStandBy->width(), m_cvStandBy->height());
}
