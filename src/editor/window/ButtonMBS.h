#pragma once
// A small image push button: its normal picture, or its pressed picture while
// the mouse is held down inside it, centred on the parent's background. A
// release inside raises `action` (with the release point, which the editor
// does not read). Given a focus policy it takes the keys (a ring shows it)
// and Space, Return or Enter raise `action` as a click in its middle does.

#include "platform/draw/Canvas.h"
#include "platform/draw/Picture.h"

#include <functional>
#include <memory>

class ButtonMBS : public Canvas {
    Q_OBJECT
public:
    explicit ButtonMBS(QWidget* parent = nullptr);

    std::shared_ptr<Picture> ImageNormal;
    std::shared_ptr<Picture> ImagePressed;

    std::function<void(ButtonMBS*, int x, int y)> action;

    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void Event_Paint(Graphics& g) override;
    void Event_GotFocus() override { update(); }
    void Event_LostFocus() override { update(); }

    bool isPressedLook() const { return m_pressed && m_inside; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_pressed = false;
    bool m_inside = false;
};
