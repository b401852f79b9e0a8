#include "platform/system/ScreenSaverInhibit.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cstdlib>

namespace ScreenSaverInhibit {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
constexpr int kLongestResetMs = 25000;

// Whether the platform shows anything on a screen a saver could cover.
bool platformHasScreens()
{
    if (!qGuiApp)
        return false;
    const QString name = QGuiApplication::platformName();
    return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

// Whether a session bus is named: with neither the address nor the
// runtime folder's socket, libdbus would try to start a bus of its own
// (autolaunch), which is not ours to do.
bool sessionBusNamed()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

#if QT_CONFIG(xcb)
xcb_connection_t* xConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
#endif

// The one keeper of the holds: the count, the desktop's cookie and the
// timer that resets the X server's saver.
class Keeper : public QObject {
public:
    explicit Keeper(QObject* parent) : QObject(parent)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { resetXSaver(); });
    }

    void take(const QString& reason)
    {
        if (m_holds++ > 0)
            return;
        ++m_generation;
        resetXSaver();
        inhibit(reason);
    }

    void release()
    {
        if (m_holds <= 0 || --m_holds > 0)
            return;
        m_timer.stop();
        if (m_cookie != 0) {
            uninhibit(m_cookie);
            m_cookie = 0;
        }
        // An inhibit still unanswered is given back when its answer comes.
    }

    int holds() const { return m_holds; }
    uint32_t cookie() const { return m_cookie; }

private:
    void resetXSaver()
    {
#if QT_CONFIG(xcb)
        xcb_connection_t* connection = xConnection();
        if (!connection || m_holds <= 0)
            return;
        xcb_force_screen_saver(connection, XCB_SCREEN_SAVER_RESET);
        // The next reset comes within the server's timeout as it stands now.
        int timeout = 0;
        if (xcb_get_screen_saver_reply_t* reply =
                xcb_get_screen_saver_reply(connection, xcb_get_screen_saver(connection), nullptr)) {
            timeout = reply->timeout;
            std::free(reply);
        }
        m_timer.start(resetPeriod(timeout));
#endif
    }

    void inhibit(const QString& reason)
    {
        if (!sessionBusNamed())
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
        call << QCoreApplication::applicationName() << reason;
        // A show asks a service that runs; it never starts one (a desktop
        // without a screen saver has none to start, and a service that the
        // bus would start takes seconds the show has not).
        call.setAutoStartService(false);
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        const uint64_t generation = m_generation;
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusPendingReply<uint> reply = *w;
            if (reply.isError())
                return; // no such service: nothing to keep, nothing to say
            const uint32_t cookie = reply.value();
            if (generation == m_generation && m_holds > 0)
                m_cookie = cookie;
            else
                uninhibit(cookie); // the holds ended before the answer came
        });
    }

    static void uninhibit(uint32_t cookie)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
        call << cookie;
        // Nobody waits for the answer.
        call.setAutoStartService(false);
        bus.asyncCall(call);
    }

    int m_holds = 0;
    uint64_t m_generation = 0;
    uint32_t m_cookie = 0;
    QTimer m_timer;
};

Keeper* keeper()
{
    static QPointer<Keeper> one;
    if (!one && QCoreApplication::instance())
        one = new Keeper(QCoreApplication::instance());
    return one;
}

} // namespace

Hold::Hold(const QString& reason)
{
    if (!platformHasScreens())
        return;
    if (Keeper* k = keeper()) {
        k->take(reason);
        m_counted = true;
    }
}

Hold::~Hold()
{
    if (!m_counted)
        return;
    if (Keeper* k = keeper())
        k->release();
}

int holds()
{
    Keeper* k = keeper();
    return k ? k->holds() : 0;
}

uint32_t cookie()
{
    Keeper* k = keeper();
    return k ? k->cookie() : 0;
}

int resetPeriod(int serverTimeoutSeconds)
{
    if (serverTimeoutSeconds <= 0)
        return kLongestResetMs;
    return std::clamp(serverTimeoutSeconds * 1000 / 3, 250, kLongestResetMs);
}

} // namespace ScreenSaverInhibit
