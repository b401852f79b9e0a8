#pragma once
// The mouse of a show's picture (an OpenGL surface or a canvas, filtered
// by the window that holds it), on either drawing path: a press goes through the container's routing (the strip, a cue
// move in the margin, else a click gesture), drags and the release count
// only when the press kept the mouse (Qt grabs on every press), the pointer
// is reported to the engine, and wheel turns are counted in whole notches.
// A talent screen's surface takes no strip presses and reports no pointer.

#include <QRect>

class QEvent;
class ccScriptPrompter;

class clsSurfaceMouse {
public:
    // withStrip: the strip may take presses and the pointer is reported.
    explicit clsSurfaceMouse(bool withStrip) : m_withStrip(withStrip) {}

    // One event of the surface at `surface` (in its holder's coordinates) in
    // a holder of `holderSize`. True when the event was taken.
    bool handle(QEvent* event, ccScriptPrompter& container, const QRect& surface, const QSize& holderSize);

private:
    const bool m_withStrip;
    bool m_keepMouse = false;
    int m_wheelRest = 0;
};
