#pragma once
// A stand-in for the desktop's screen saver service on the tests' own
// session bus (OnAirMain starts it): org.freedesktop.ScreenSaver at
// /org/freedesktop/ScreenSaver on a connection of its own, recording each
// Inhibit (with its application name and reason, answered with a new
// cookie) and each UnInhibit in the order they came. Mark, a method of the
// test's own, shows where the test's own calls came between them: a call
// the program's bus connection sends after an earlier one arrives behind it.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <QString>
#include <QTest>

#include <cstdint>
#include <mutex>
#include <vector>

class ScreenSaverStandIn : public QDBusVirtualObject {
public:
    struct Call {
        QString member; // "Inhibit", "UnInhibit" or "Mark"
        QString application;
        QString reason;
        uint32_t cookie = 0; // given (Inhibit), given back (UnInhibit), the mark's number
    };

    static constexpr const char* kService = "org.freedesktop.ScreenSaver";
    static constexpr const char* kPath = "/org/freedesktop/ScreenSaver";

    ScreenSaverStandIn() : m_bus(QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                                                 QStringLiteral("screen-saver-stand-in")))
    {
    }
    ~ScreenSaverStandIn() override
    {
        stop();
        QDBusConnection::disconnectFromBus(QStringLiteral("screen-saver-stand-in"));
    }

    // Takes the service's name; false without a bus.
    bool start()
    {
        if (!m_bus.isConnected())
            return false;
        m_bus.registerVirtualObject(QString::fromLatin1(kPath), this, QDBusConnection::SingleNode);
        return m_bus.registerService(QString::fromLatin1(kService));
    }
    // Gives the name up: no service answers any more.
    void stop()
    {
        if (!m_bus.isConnected())
            return;
        m_bus.unregisterService(QString::fromLatin1(kService));
        m_bus.unregisterObject(QString::fromLatin1(kPath));
    }

    std::vector<Call> calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    int count(const QString& member) const
    {
        int n = 0;
        for (const Call& c : calls())
            n += c.member == member;
        return n;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }

    // Sends a mark on the program's own session bus connection and waits
    // for it to be recorded: every call that connection sent before is
    // recorded too by then.
    bool markThroughProgramsBus()
    {
        const uint32_t number = ++m_marks;
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                           QString::fromLatin1(kService), QStringLiteral("Mark"));
        call << number;
        QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(call));
        return QTest::qWaitFor([&] { return watcher.isFinished(); }, 20000) && !watcher.isError();
    }

    QString introspect(const QString&) const override
    {
        return QStringLiteral("<interface name=\"org.freedesktop.ScreenSaver\">"
                              "<method name=\"Inhibit\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
                              "<arg type=\"u\" direction=\"out\"/></method>"
                              "<method name=\"UnInhibit\"><arg type=\"u\" direction=\"in\"/></method>"
                              "</interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QLatin1String(kService))
            return false;
        const QList<QVariant> args = message.arguments();
        Call call;
        call.member = message.member();
        QDBusMessage reply = message.createReply();
        if (call.member == QLatin1String("Inhibit") && args.size() == 2) {
            call.application = args[0].toString();
            call.reason = args[1].toString();
            call.cookie = ++m_nextCookie + 1000;
            reply << call.cookie;
        } else if ((call.member == QLatin1String("UnInhibit") || call.member == QLatin1String("Mark")) &&
                   args.size() == 1) {
            call.cookie = args[0].toUInt();
        } else {
            return false;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_calls.push_back(call);
        }
        connection.send(reply);
        return true;
    }

private:
    QDBusConnection m_bus;
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
    uint32_t m_nextCookie = 0;
    uint32_t m_marks = 0;
};
