#include "editor/window/InterfaceWake.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QWidget>

InterfaceWake::InterfaceWake(QWidget* window, std::function<void()> wake) : m_window(window), m_wake(std::move(wake))
{
    qApp->installEventFilter(this);
    // Paste depends on what the clipboard holds, whoever put it there.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::changed, this, [this] {
            if (m_wake)
                m_wake();
        });
}

InterfaceWake::~InterfaceWake()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool InterfaceWake::canChangeState(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Drop:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::WindowActivate:
        return true;
    case QEvent::MouseMove:
        // A drag selects or moves; a pointer only passing over changes nothing.
        return static_cast<const QMouseEvent*>(event)->buttons() != Qt::NoButton;
    default:
        return false;
    }
}

bool InterfaceWake::eventFilter(QObject* watched, QEvent* event)
{
    if (m_wake && m_window && canChangeState(event) && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == m_window)
        m_wake();
    return QObject::eventFilter(watched, event);
}
