#include "prompter/windows/clsSurfaceMouse.h"

#include "app/input/mKeys.h"
#include "prompter/engine/ccScriptPrompter.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace {
// Qt counts wheel turns in eighths of a degree; a notch is 15 degrees.
constexpr int kWheelNotch = 120;
} // namespace

bool clsSurfaceMouse::handle(QEvent* event, ccScriptPrompter& container, const QRect& surface, const QSize& holderSize)
{
    clsPrompter& engine = container.oPrompter();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        const bool contextual = e->button() == Qt::RightButton;
        if (m_withStrip) {
            // Qt grabs the mouse on every press; the answer decides whether
            // the drags and the release count.
            m_keepMouse = container.HolderMouseDown(p.x(), p.y(), surface.x(), surface.y(), holderSize.width(),
                                                    holderSize.height(), contextual);
            return true;
        }
        // A press on the talent screen never reaches the strip.
        m_keepMouse = false;
        if (p.x() < 0 || p.x() > holderSize.width() || p.y() < surface.y() || p.y() > holderSize.height())
            return true;
        if (engine.InCueAdjustmentRegion(p.x() - surface.x(), p.y() - surface.y()))
            container.ChangeCuePosition(p.y() - surface.y());
        else
            container.HandleMouse(contextual ? mKeys::RightClick : mKeys::LeftClick);
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_withStrip)
            return true;
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        if (e->buttons() == Qt::NoButton)
            engine.MouseMove(p.x() - surface.x(), p.y() - surface.y());
        else if (m_keepMouse)
            engine.MouseDrag(p.x(), p.y());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        if (m_keepMouse)
            engine.MouseUp(p.x(), p.y());
        m_keepMouse = false;
        return true;
    }
    case QEvent::Leave:
        if (m_withStrip)
            engine.MouseExit();
        return false;
    case QEvent::Wheel: {
        auto* e = static_cast<QWheelEvent*>(event);
        // Qt's sign: turned towards the user (negative) scrolls down.
        m_wheelRest -= e->angleDelta().y();
        const int notches = m_wheelRest / kWheelNotch;
        m_wheelRest -= notches * kWheelNotch;
        container.HolderMouseWheel(notches);
        return false;
    }
    default:
        return false;
    }
}
