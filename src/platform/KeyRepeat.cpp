#include "platform/KeyRepeat.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <unordered_map>

namespace KeyRepeat {

namespace {

// A key as the window system names it: its scan code, else Qt's key.
uint64_t keyOf(const QKeyEvent& event)
{
    return event.nativeScanCode() != 0 ? (uint64_t(1) << 32) | event.nativeScanCode() : uint32_t(event.key());
}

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
        const auto released = m_released.find(keyOf(event));
        return released != m_released.end() && released->second == event.timestamp();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease && watched->isWindowType()) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            if (key->timestamp() != 0)
                m_released[keyOf(*key)] = key->timestamp();
        }
        return false;
    }

private:
    std::unordered_map<uint64_t, uint64_t> m_released;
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
