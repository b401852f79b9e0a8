#include "platform/system/KeyRepeat.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>


namespace KeyRepeat {

namespace {

// Sees every key event as its window (the QWindow) receives it, before any
// widget does.
class Watcher : public QObject {
public:
    explicit Watcher(QObject* parent) : QObject(parent) { parent->installEventFilter(this); }

    bool isRepeat(const QKeyEvent& event) const
    {
        // The server stamps every key it gives, its repeats too: a key
        // without a time was sent by another program (XSendEvent with
        // CurrentTime), and Qt marks such a press a repeat whenever it
        // follows a release of the same key, as every sent key does.
        if (event.timestamp() == 0)
            return false;
        if (event.isAutoRepeat())
            return true;
        // Only the window system's own keys carry a scan code; made ones
        // (a test's) may share a millisecond without being a repeat.
        if (event.nativeScanCode() == 0)
            return false;
        return m_lastPress.repeat && m_lastPress.scanCode == event.nativeScanCode()
               && m_lastPress.time == event.timestamp();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWindowType())
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (type == QEvent::KeyRelease) {
            m_lastRelease = {key->nativeScanCode(), key->timestamp(), true};
        } else {
            // A repeat's press comes right after its release, at its time.
            const bool repeat = m_lastRelease.repeat && key->nativeScanCode() != 0
                                && m_lastRelease.scanCode == key->nativeScanCode()
                                && m_lastRelease.time == key->timestamp();
            m_lastPress = {key->nativeScanCode(), key->timestamp(), repeat};
            m_lastRelease = {};
        }
        return false;
    }

private:
    struct Seen {
        quint32 scanCode = 0;
        quint64 time = 0;
        bool repeat = false; // a release: it was seen; a press: it is a repeat
    };
    Seen m_lastRelease;
    Seen m_lastPress;
};

QPointer<Watcher>& watcher()
{
    static QPointer<Watcher> one;
    return one;
}

} // namespace

void watch()
{
    if (!watcher() && QCoreApplication::instance())
        watcher() = new Watcher(QCoreApplication::instance());
}

bool isRepeat(const QKeyEvent& event)
{
    if (const Watcher* w = watcher())
        return w->isRepeat(event);
    return event.timestamp() != 0 && event.isAutoRepeat();
}

} // namespace KeyRepeat
