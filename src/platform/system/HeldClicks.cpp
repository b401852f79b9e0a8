#include "platform/system/HeldClicks.h"

#include "platform/system/GuiThread.h"
#include "platform/system/WorkPulse.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace HeldClicks {
namespace {

struct Kept {
    QPointer<QWidget> button;
    std::function<void()> press;
    // A press of it waits for the work's end.
    bool pending = false;
};

std::vector<Kept>& keptButtons()
{
    GuiThread::check("the buttons that keep their clicks during long work");
    static std::vector<Kept> list;
    return list;
}

Kept* keptFor(const QWidget* widget)
{
    for (Kept& k : keptButtons())
        if (k.button && widget && (k.button == widget || k.button->isAncestorOf(widget)))
            return &k;
    return nullptr;
}

// The widget of ours that shows the window's point.
QWidget* widgetAt(QWindow* window, QPointF at)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() != window)
            continue;
        QWidget* child = top->childAt(at.toPoint());
        return child ? child : top;
    }
    return nullptr;
}

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// The top-level widget of ours an event for `watched` goes to.
QWidget* topLevelOf(QObject* watched)
{
    if (auto* widget = qobject_cast<QWidget*>(watched))
        return widget->window();
    if (auto* window = qobject_cast<QWindow*>(watched))
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window)
                return top;
    return nullptr;
}

// A click on a kept button: its press waits for the end of the work.
void clicked(QWidget* button)
{
    Kept* kept = keptFor(button);
    if (!kept || kept->pending)
        return;
    kept->pending = true;
    const QPointer<QWidget> target(button);
    WorkPulse::afterWork(button, [target] {
        Kept* k = keptFor(target);
        if (!k || !k->pending)
            return;
        k->pending = false;
        // A modal window up by then (an alert the work ended with)
        // would take a click on the button: the press is dropped as
        // that click would be.
        const QWidget* modal = QApplication::activeModalWidget();
        const bool blocked = modal && modal != target->window() && !modal->isAncestorOf(target);
        if (target->isVisible() && target->isEnabled() && !blocked && k->press)
            k->press();
    });
}

// Eats the input of one pass of the event loop, noting the clicks on kept buttons.
class Sweeper : public QObject {
public:
    explicit Sweeper(const std::function<bool(const QWidget*)>& spare) : m_spare(spare) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_spare && (event->type() == QEvent::ShortcutOverride || isInput(event->type())))
            if (const QWidget* top = topLevelOf(watched); top && m_spare(top))
                return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // Accepted, so that no shortcut fires; the key then comes as a
            // key press, taken below.
            event->accept();
            return true;
        }
        if (!isInput(event->type()))
            return false;
        // Taken where the window system hands it over: to the window, so
        // that no widget sees a press without its release.
        if (auto* window = qobject_cast<QWindow*>(watched)) {
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() == Qt::LeftButton) {
                    const Kept* at = keptFor(widgetAt(window, mouse->position()));
                    if (event->type() == QEvent::MouseButtonPress)
                        m_pressed = at ? at->button.data() : nullptr;
                    else if (at && at->button == m_pressed)
                        clicked(at->button);
                }
            }
        }
        return true;
    }

private:
    const std::function<bool(const QWidget*)>& m_spare;
    QPointer<QWidget> m_pressed;
};


// The window system's clicks on the windows a modal progress window blocks,
// read off the X connection before Qt drops them.
class ModalHold : public QObject, public QAbstractNativeEventFilter {
public:
    explicit ModalHold(QWidget* modal) : QObject(modal), m_modal(modal)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~ModalHold() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t" || !message || !m_modal || !m_modal->isVisible())
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t type = event->response_type & 0x7f;
        if (type != XCB_BUTTON_PRESS && type != XCB_BUTTON_RELEASE)
            return false;
        const auto* button = reinterpret_cast<const xcb_button_press_event_t*>(event);
        if (button->detail != 1)
            return false;
        QWidget* top = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->internalWinId() == WId(button->event))
                top = w;
        if (!top || !blocked(top))
            return false;
        const qreal ratio = top->devicePixelRatioF() > 0 ? top->devicePixelRatioF() : 1.0;
        const QPointF point(button->event_x / ratio, button->event_y / ratio);
        const Kept* at = keptFor(widgetAt(top->windowHandle(), point));
        if (type == XCB_BUTTON_PRESS)
            m_pressed = at ? at->button.data() : nullptr;
        else if (at && at->button == m_pressed)
            clicked(at->button);
        return false;
    }

private:
    // Whether the modal window keeps the window's input from it.
    bool blocked(const QWidget* top) const
    {
        if (top == m_modal || m_modal->isAncestorOf(top))
            return false;
        if (m_modal->windowModality() == Qt::ApplicationModal)
            return true;
        const QWidget* parent = m_modal->parentWidget();
        return parent && parent->window() == top;
    }

    QPointer<QWidget> m_modal;
    QPointer<QWidget> m_pressed;
};

} // namespace

void keep(QWidget* button, std::function<void()> press)
{
    if (!button)
        return;
    auto& list = keptButtons();
    list.erase(std::remove_if(list.begin(), list.end(), [button](const Kept& k) { return !k.button || k.button == button; }),
               list.end());
    list.push_back({button, std::move(press), false});
}

void holdUnder(QWidget* modal)
{
    if (modal && QCoreApplication::instance())
        new ModalHold(modal);
}

void sweep(const std::function<bool(const QWidget*)>& spare)
{
    if (!QCoreApplication::instance())
        return;
    Sweeper sweeper(spare);
    QCoreApplication::instance()->installEventFilter(&sweeper);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&sweeper);
}

} // namespace HeldClicks
