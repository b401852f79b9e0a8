#pragma once
// A small image push button: its normal picture, or its pressed picture while
// the mouse is held down inside it, centred on the parent's background. A
// release inside raises `action` (with the release point, which the editor
// does not read).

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

    bool isPressedLook() const { return m_pressed && m_inside; }

private:
    bool m_pressed = false;
    bool m_inside = false;
};
