#pragma once
// A drawn image button of the dialogs: one picture in one of three looks
// (normal, pressed, disabled) inside an optional filled and outlined box. It
// tracks the mouse while held and raises `action` for a click completed
// inside it. Given a focus policy by its owner it takes the keys (a ring
// shows it) and Space, Return or Enter press it as a click does. `Value` is a latched on state, shown pressed; the owner sets it,
// the button never does.
//
// The pressed and the disabled picture are made from the icon once, when the
// icon is given; painting never transforms pixels. Every paint renders the
// whole control into a picture of its size, kept between paints.
//
// The disabled look shows while the button is disabled or its window is not
// the active window. Coordinates are the control's own; no display scale is
// applied: pictures are drawn at their pixel size.

#include "platform/draw/Canvas.h"
#include "platform/draw/Color.h"
#include "platform/draw/Picture.h"

#include <functional>
#include <memory>

class clsPictureButton : public Canvas {
    Q_OBJECT
public:
    explicit clsPictureButton(QWidget* parent = nullptr);
    ~clsPictureButton() override;

    // --- properties ---------------------------------------------------------------
    // Plain fields: a change shows at the next paint.
    bool HasBorder = true;
    // Paints no background: the parent shows around the picture.
    bool Transparent = false;

    const Picture* Icon() const { return mEnabledIcon.get(); }
    // Takes a copy of the picture and derives the disabled and pressed
    // pictures from it (replacing any set before), then redraws. No picture
    // is an error (NilObjectException) and changes nothing.
    void setIcon(const Picture* picture);
    bool Value() const { return mValue; }
    void setValue(bool value);

    // --- events raised to the owner (the button is the argument) ---------------------
    std::function<void(clsPictureButton*)> action;     // a release inside, before mouseUp
    std::function<void(clsPictureButton*)> mouseDown;  // every press, enabled or not
    std::function<void(clsPictureButton*)> mouseUp;    // a release inside, after action
    std::function<void(clsPictureButton*)> opened;     // while opening, before missing pictures are made

    // --- framework events --------------------------------------------------------------
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void Event_Open() override;
    void Event_Paint(Graphics& g) override;
    void Event_GotFocus() override;
    void Event_LostFocus() override;

protected:
    enum class Look { Normal, Pressed, Disabled };

    const Picture* PressedIcon() const { return mPressedIcon.get(); }
    void setPressedIcon(const Picture* picture);
    const Picture* DisabledIcon() const { return mDisabledIcon.get(); }
    void setDisabledIcon(const Picture* picture);

    // What the twin of the editor answers differently.
    virtual Color fillColor(Look look) const;
    virtual std::shared_ptr<Picture> MakeDisabledIcon(const Picture& source) const;

    // Repaints when the window becomes active or inactive.
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::shared_ptr<Picture> MakeMaskedIcon(const Picture& source) const;
    void Render(Graphics& g, Picture* buffer);
    Look currentLook() const;
    bool isInside(int x, int y) const;
    void redraw();
    // Calls the action, then the mouse-up handler; false when a handler
    // closed the window and deleted the button.
    bool handlePress();

    std::shared_ptr<Picture> mDisabledIcon;
    std::shared_ptr<Picture> mEnabledIcon;
    std::shared_ptr<Picture> mPressedIcon;
    bool mValue = false;
    bool m_bPressed = false;
    std::unique_ptr<Picture> m_picBuffer;
};
