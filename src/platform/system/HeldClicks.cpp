#include "platform/system/HeldClicks.h"

#include "platform/system/GuiThread.h"
#include "platform/system/WorkPulse.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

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
    static void clicked(QWidget* button)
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

    const std::function<bool(const QWidget*)>& m_spare;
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
