#include "support/UpdateHTTPSocket.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

constexpr int kMaxRedirects = 10;
constexpr int kTransferTimeoutMs = 60000;

bool isWebAddress(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

} // namespace

UpdateHTTPSocket::UpdateHTTPSocket(QObject* parent) : QObject(parent), manager(new QNetworkAccessManager)
{
    // A new socket connects directly; the updater copies the system's proxy in.
    manager->setProxy(QNetworkProxy::NoProxy);
}

UpdateHTTPSocket::~UpdateHTTPSocket()
{
    Close();
}

void UpdateHTTPSocket::Get(const QUrl& address, qint64 maxBytes)
{
    Close();
    body.clear();
    limit = maxBytes;
    if (!isWebAddress(address)) {
        QTimer::singleShot(0, this, [this] { fail(kUnsupportedAddress); });
        return;
    }
    if (HTTPProxyAddress.isEmpty())
        manager->setProxy(QNetworkProxy::NoProxy);
    else
        manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, HTTPProxyAddress,
                                        quint16(HTTPProxyPort > 0 && HTTPProxyPort < 65536 ? HTTPProxyPort : 80)));
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(kTransferTimeoutMs);
    reply = manager->get(request);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant announced = reply ? reply->header(QNetworkRequest::ContentLengthHeader) : QVariant();
        if (announced.isValid() && announced.toLongLong() > limit)
            fail(kBodyTooLong);
    });
    connect(reply, &QNetworkReply::readyRead, this, &UpdateHTTPSocket::readSome);
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (ReceiveProgress)
            ReceiveProgress(received, total);
    });
    connect(reply, &QNetworkReply::finished, this, &UpdateHTTPSocket::finish);
}

void UpdateHTTPSocket::Close()
{
    if (QNetworkReply* r = reply.data()) {
        reply = nullptr;
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

void UpdateHTTPSocket::readSome()
{
    if (!reply)
        return;
    body += reply->readAll();
    if (body.size() > limit)
        fail(kBodyTooLong);
}

void UpdateHTTPSocket::finish()
{
    if (!reply)
        return;
    readSome();
    if (!reply)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    if (status != 0 && (status < 200 || status > 299)) {
        fail(status);
        return;
    }
    if (error != QNetworkReply::NoError) {
        fail(int(error));
        return;
    }
    Close();
    const QByteArray page = std::move(body);
    body.clear();
    if (PageReceived)
        PageReceived(page);
}

void UpdateHTTPSocket::fail(int errorNumber)
{
    Close();
    body.clear();
    if (Error)
        Error(errorNumber);
}
