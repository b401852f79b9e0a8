#pragma once
// A small HTTP/1.1 responder on 127.0.0.1 for the network tests: answers
// each path with a fixed status and body, records every request line (a
// proxy receives the absolute address), and can send an endless body or
// stop halfway. With useTls() it speaks HTTPS with the test certificate
// (localhost, 127.0.0.1; self-signed, so trusted only where a test adds it).

#include <QByteArray>
#include <QHostAddress>
#include <QFile>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <map>

class LocalHttpServer : public QTcpServer {
public:
    struct Response {
        int status = 200;
        QByteArray body;
        bool endless = false;     // no length, bytes until the client leaves
        qint64 stallAfter = -1;   // announce the whole body, send this much, then wait
        QByteArray location{};    // a Location header (redirects)
        qint64 announced = -1;    // the Content-Length an endless body claims
    };

    LocalHttpServer()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = nextPendingConnection())
                serve(client);
        });
    }

    QString url(const QString& path) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(tls ? "https" : "http").arg(serverPort()).arg(path);
    }

    // The test certificate, from the test data.
    static QSslCertificate testCertificate()
    {
        QFile file(QStringLiteral(VELORIN_TEST_DATA_DIR "/tls/localhost.pem"));
        return file.open(QIODevice::ReadOnly) ? QSslCertificate(file.readAll()) : QSslCertificate();
    }

    // Speaks HTTPS from now on.
    void useTls()
    {
        QFile key(QStringLiteral(VELORIN_TEST_DATA_DIR "/tls/localhost.key"));
        key.open(QIODevice::ReadOnly);
        tlsConfiguration = QSslConfiguration::defaultConfiguration();
        tlsConfiguration.setLocalCertificate(testCertificate());
        tlsConfiguration.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
        tlsConfiguration.setPeerVerifyMode(QSslSocket::VerifyNone);
        tls = true;
    }

    std::map<QString, Response> routes;
    QStringList requestLines;
    // Bytes of endless bodies handed to the connections.
    qint64 endlessBytesSent = 0;

protected:
    void incomingConnection(qintptr handle) override
    {
        if (!tls) {
            QTcpServer::incomingConnection(handle);
            return;
        }
        auto* socket = new QSslSocket(this);
        socket->setSslConfiguration(tlsConfiguration);
        socket->setSocketDescriptor(handle);
        addPendingConnection(socket);
        socket->startServerEncryption();
    }

private:
    bool tls = false;
    QSslConfiguration tlsConfiguration;

    void serve(QTcpSocket* client)
    {
        auto* buffer = new QByteArray;
        connect(client, &QTcpSocket::disconnected, client, [client, buffer] {
            delete buffer;
            client->deleteLater();
        });
        connect(client, &QTcpSocket::readyRead, client, [this, client, buffer] {
            *buffer += client->readAll();
            if (!buffer->contains("\r\n\r\n") || buffer->isEmpty())
                return;
            const QByteArray line = buffer->left(buffer->indexOf("\r\n"));
            buffer->clear();
            requestLines << QString::fromLatin1(line);
            QString target = QString::fromLatin1(line.split(' ').value(1));
            if (target.startsWith(u"http://")) {
                const qsizetype slash = target.indexOf(u'/', 7);
                target = slash < 0 ? QStringLiteral("/") : target.mid(slash);
            }
            const auto found = routes.find(target);
            const Response response = found == routes.end() ? Response{404, "missing"} : found->second;
            respond(client, response);
        });
    }

    void respond(QTcpSocket* client, const Response& response)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\nConnection: close\r\n";
        if (!response.location.isEmpty())
            head += "Location: " + response.location + "\r\n";
        if (!response.endless)
            head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        else if (response.announced >= 0)
            head += "Content-Length: " + QByteArray::number(response.announced) + "\r\n";
        client->write(head + "\r\n");
        if (response.endless) {
            // Keeps a few megabytes queued for as long as the client reads.
            const QByteArray chunk(1 << 20, 'x');
            const auto topUp = [this, client, chunk] {
                while (client->state() == QAbstractSocket::ConnectedState && client->bytesToWrite() < 4 << 20) {
                    client->write(chunk);
                    endlessBytesSent += chunk.size();
                }
            };
            QObject::connect(client, &QTcpSocket::bytesWritten, client, topUp);
            topUp();
            return;
        }
        if (response.stallAfter >= 0) {
            client->write(response.body.left(response.stallAfter));
            return;
        }
        client->write(response.body);
        client->disconnectFromHost();
    }
};
