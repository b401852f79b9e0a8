#include "prompter/windows/ShowToFront.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

ShowToFront::ShowToFront(QObject* owner, std::function<void()> bring) : QObject(owner), m_bring(std::move(bring)) {}

void ShowToFront::request()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (!m_waitingFor.contains(modal)) {
            m_waitingFor.append(modal);
            connect(modal, &QObject::destroyed, this, [this, modal] {
                m_waitingFor.removeAll(modal);
                requestSoon();
            });
            // A modal window that is only hidden ends as well.
            modal->installEventFilter(this);
        }
        return;
    }
    if (m_bring)
        m_bring();
}

void ShowToFront::requestSoon()
{
    // After the event that ends the modal window: the next one up (if any)
    // is known by then.
    QTimer::singleShot(0, this, [this] { request(); });
}

bool ShowToFront::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && m_waitingFor.contains(watched)) {
        // Its end is heard once: a deletion after the hiding is not another.
        m_waitingFor.removeAll(watched);
        watched->removeEventFilter(this);
        disconnect(watched, &QObject::destroyed, this, nullptr);
        requestSoon();
    }
    return QObject::eventFilter(watched, event);
}
