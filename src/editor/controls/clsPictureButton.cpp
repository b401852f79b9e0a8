/*
 * Paints an icon button and turns clicks and the Space, Return and Enter keys into callbacks.
 * setIcon derives the pressed and disabled pictures from one source, currentLook chooses among the
 * looks, and Event_Paint renders the chosen one into a kept buffer before copying it to the
 * screen. Mouse and keyboard both end in handlePress. A callback may delete the button, so the
 * press handling checks a QPointer before it touches members again.
 */
#include "editor/controls/clsPictureButton.h"

#include "editor/controls/ControlPictures.h"

#include <QEvent>
#include <QKeyEvent>
#include <algorithm>
#include <cmath>
#include <QPointer>
#include "platform/system/Errors.h"

clsPictureButton::clsPictureButton(QWidget* parent) : Canvas(parent)
{
    setObjectName(QStringLiteral("clsPictureButton"));
}

clsPictureButton::~clsPictureButton() = default;

void clsPictureButton::setIcon(const Picture* picture)
{
    if (!picture || picture->isNull())
        throw NilObjectException("clsPictureButton: no picture for the icon");
    auto enabled = MakeMaskedIcon(*picture);
    // Both derived pictures are replaced here, so a special pressed or disabled picture has to be
    // set after the icon.
    mDisabledIcon = MakeDisabledIcon(*enabled);
    mPressedIcon = ControlPictures::MakePressedIcon(*enabled);
    mEnabledIcon = std::move(enabled);
    redraw();
}

void clsPictureButton::setPressedIcon(const Picture* picture)
{
    if (!picture || picture->isNull())
        throw NilObjectException("clsPictureButton: no picture for the pressed icon");
    // Nothing is redrawn here; the picture shows at the next paint.
    mPressedIcon = MakeMaskedIcon(*picture);
}

void clsPictureButton::setDisabledIcon(const Picture* picture)
{
    if (!picture || picture->isNull())
        throw NilObjectException("clsPictureButton: no picture for the disabled icon");
    mDisabledIcon = MakeMaskedIcon(*picture);
}

void clsPictureButton::setValue(bool value)
{
    // A change from code redraws the button but calls neither action nor mouseUp.
    if (value == mValue)
        return;
    mValue = value;
    redraw();
}

Color clsPictureButton::fillColor(Look look) const
{
    switch (look) {
    case Look::Disabled:
        return Color(0xEFEFEF);
    case Look::Pressed:
        return Color(0xACACAC);
    case Look::Normal:
        break;
    }
    return Color(0xF4F4F4);
}

// Every pixel that is not fully transparent becomes half transparent (mask
// grey 125); the colours stay.
std::shared_ptr<Picture> clsPictureButton::MakeDisabledIcon(const Picture& source) const
{
    std::vector<uint32_t> pixels = source.pixels();
    for (uint32_t& p : pixels) {
        // Alpha becomes 130 whatever it was: 0x28112233 turns into 0x82112233. Skipping alpha 0
        // keeps the area around the icon empty.
        if ((p >> 24) != 0)
            p = (p & 0x00FFFFFFu) | (uint32_t(255 - 125) << 24);
    }
    auto disabled = std::make_shared<Picture>(Picture::fromPixels(source.width(), source.height(), pixels));
    // Without the ratio a double-resolution icon would be drawn at twice its size.
    disabled->setDevicePixelRatio(source.devicePixelRatio());
    return disabled;
}

// A picture without a mask is opaque already: the copy shows it whole.
std::shared_ptr<Picture> clsPictureButton::MakeMaskedIcon(const Picture& source) const
{
    return ControlPictures::CopyPicture(&source);
}

void clsPictureButton::redraw()
{
    update();
}

bool clsPictureButton::handlePress()
{
    // The action may delete the button, so mouseUp is looked at only while it still exists. False
    // tells the caller that the button is gone and no member may be used.
    const QPointer<clsPictureButton> self(this);
    if (action)
        action(this);
    if (self && mouseUp)
        mouseUp(this);
    return !self.isNull();
}

clsPictureButton::Look clsPictureButton::currentLook() const
{
    // A button in an inactive window looks disabled too, and this wins over a pressed state.
    if (!isEnabled() || !isActiveWindow())
        return Look::Disabled;
    // A set mValue keeps the button looking pressed after the mouse is released.
    if (mValue || m_bPressed)
        return Look::Pressed;
    return Look::Normal;
}

bool clsPictureButton::isInside(int x, int y) const
{
    return x >= 0 && x <= width() && y >= 0 && y <= height();
}

// --- mouse ------------------------------------------------------------------------

bool clsPictureButton::Event_MouseDown(int, int)
{
    if (isEnabled()) {
        m_bPressed = true;
        redraw();
    }
    // A handler may close the window and delete the button.
    const QPointer<clsPictureButton> self(this);
    if (mouseDown)
        mouseDown(this);
    // The enabled state is asked again because the handler may have changed it.
    return self && isEnabled();
}

void clsPictureButton::Event_MouseDrag(int x, int y)
{
    const bool inside = isInside(x, y);
    // Dragging out lifts the button and dragging back presses it again; it is redrawn only when
    // the edge is crossed.
    if (inside != m_bPressed) {
        m_bPressed = inside;
        redraw();
    }
}

void clsPictureButton::Event_MouseUp(int x, int y)
{
    // A release outside cancels the click without a callback. When handlePress reports the button
    // gone, the return keeps the lines below from touching it.
    if (!isInside(x, y) || !handlePress())
        return;
    if (m_bPressed) {
        m_bPressed = false;
        // With mValue set the look stays pressed, so there is nothing to redraw.
        if (!mValue)
            redraw();
    }
}

// --- opening and painting ------------------------------------------------------------

void clsPictureButton::Event_Open()
{
    // Taken before the handler runs. Without an icon at this point the method ends after the
    // handler, since a setIcon call in there has already made all the pictures.
    std::shared_ptr<Picture> seed = mEnabledIcon;
    if (opened)
        opened(this);
    if (!seed)
        return;
    // Only gaps are filled from here on, so pictures set earlier or by the handler are kept.
    if (!mEnabledIcon)
        mEnabledIcon = MakeMaskedIcon(*seed);
    if (!mDisabledIcon)
        mDisabledIcon = MakeDisabledIcon(*seed);
    if (!mPressedIcon)
        mPressedIcon = ControlPictures::MakePressedIcon(*seed);
}

void clsPictureButton::Event_Paint(Graphics& g)
{
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    // The buffer holds the screen's pixels (twice as many a point at a
    // scale of 2), so that a double-resolution picture stays sharp.
    const double ratio = std::max(1.0, devicePixelRatioF());
    // Rounded up so the buffer covers the whole control: a width of 25 at a ratio of 1.5 needs 38
    // pixels.
    const int pw = int(std::ceil(w * ratio));
    const int ph = int(std::ceil(h * ratio));
    // The buffer is kept between paints and made anew when the size or the ratio changes, as on a
    // move to another screen.
    if (!m_picBuffer || m_picBuffer->width() != pw || m_picBuffer->height() != ph
        || m_picBuffer->devicePixelRatio() != ratio) {
        m_picBuffer = std::make_unique<Picture>(pw, ph);
        m_picBuffer->setDevicePixelRatio(ratio);
    }
    Render(m_picBuffer->graphics(), m_picBuffer.get());
    g.drawPicture(*m_picBuffer, 0, 0);
}

void clsPictureButton::Render(Graphics& g, Picture* buffer)
{
    const int w = width();
    const int h = height();
    const Look look = currentLook();
    const Picture* picture = look == Look::Disabled ? mDisabledIcon.get()
                             : look == Look::Pressed ? mPressedIcon.get()
                                                     : mEnabledIcon.get();
    static const Color kBorder[] = {Color(0x959595), Color(0x757575), Color(0xC2C2C2)};
    // Where the keys are: a ring inside the border.
    static const Color kFocusRing(0x6CA8F0);
    if (Transparent) {
        // The buffer keeps no earlier look: around the picture it stays
        // transparent, so the parent shows through.
        if (buffer)
            g.clearRect(0, 0, w, h);
    } else {
        g.setForeColor(fillColor(look));
        g.fillRect(0, 0, w, h);
    }
    if (HasBorder) {
        // The look's numeric value is the index, so the colours must stay in the order of the Look
        // values.
        g.setForeColor(kBorder[static_cast<int>(look)]);
        g.setPenWidth(1);
        g.setPenHeight(1);
        g.drawRect(0, 0, w, h);
    }
    if (hasFocus()) {
        g.setForeColor(kFocusRing);
        g.setPenWidth(2);
        g.setPenHeight(2);
        g.drawRect(1, 1, w - 2, h - 2);
    }
    // Before an icon is set there is no picture, and only the background, border and focus ring
    // are drawn.
    if (picture) {
        // Centred by its size in points.
        const int pw = int(picture->pointWidth());
        const int ph = int(picture->pointHeight());
        // A 16 point icon in a 24 point button starts at 4; an icon as large as the button or
        // larger starts at 0.
        const int x = pw < w ? (w - pw) / 2 : 0;
        const int y = ph < h ? (h - ph) / 2 : 0;
        g.drawPicture(*picture, x, y);
    }
}

void clsPictureButton::Event_GotFocus() { redraw(); }

void clsPictureButton::Event_LostFocus() { redraw(); }

void clsPictureButton::keyPressEvent(QKeyEvent* event)
{
    const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the keypad carries the keypad modifier, so that one is ignored; Shift+Space, for
    // example, goes to the base class.
    if (!press || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        Canvas::keyPressEvent(event);
        return;
    }
    event->accept();
    // The event is already accepted, so a held key presses once and its repeats do not travel on
    // to the parent.
    if (!isEnabled() || event->isAutoRepeat())
        return;
    (void)handlePress();
}

void clsPictureButton::changeEvent(QEvent* event)
{
    // currentLook depends on both states, so either change can alter the picture and the colours.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange)
        redraw();
    Canvas::changeEvent(event);
}
