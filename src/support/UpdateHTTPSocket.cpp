/*
 * Runs one HTTP GET at a time and reports its outcome through the owner's callbacks. start()
 * resets the shared state and connects the reply's signals; readSome() moves arriving bytes to the
 * body or the device and counts them, and finish() sorts the end of the transfer into success or a
 * failure number. Failures of a request go through fail(), which drops the reply before it calls
 * Error. A null reply means that no request is under way, so the handlers test it before they use
 * it.
 */
#include "support/UpdateHTTPSocket.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kMaxRedirects = 10;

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

// Lets go of the reply before the manager that owns it is destroyed, so none of its signals
// reaches a half-destroyed socket.
UpdateHTTPSocket::~UpdateHTTPSocket()
{
    Close();
}

bool UpdateHTTPSocket::RedirectAllowed(const QUrl& requested, const QUrl& target, bool toOtherHosts)
{
    if (!isWebAddress(target))
        return false;
    if (!toOtherHosts && target.host().compare(requested.host(), Qt::CaseInsensitive) != 0)
        return false;
    return !(requested.scheme().toLower() == u"https" && target.scheme().toLower() != u"https");
}

// A step down from https to http gets its own number even when the host changes too; other
// refusals, such as a target of another scheme, share kRedirectRefused.
int UpdateHTTPSocket::RedirectRefusal(const QUrl& requested, const QUrl& target)
{
    const bool toPlainHttp = requested.scheme().toLower() == u"https" && target.scheme().toLower() == u"http";
    return toPlainHttp ? kRedirectToPlainHttp : kRedirectRefused;
}

void UpdateHTTPSocket::Get(const QUrl& address, qint64 maxBytes)
{
    start(address, maxBytes, nullptr);
}

void UpdateHTTPSocket::GetInto(const QUrl& address, qint64 maxBytes, QIODevice* device)
{
    start(address, maxBytes, device);
}

void UpdateHTTPSocket::start(const QUrl& address, qint64 maxBytes, QIODevice* device)
{
    // The old request has to end before the fields are reset, or its late signals would change the
    // state of the new one.
    Close();
    body.clear();
    detail.clear();
    certificateProblems.clear();
    sink = device;
    received = 0;
    announced = -1;
    lastArrival = QDateTime::currentDateTime();
    limit = maxBytes;
    requested = address;
    if (!isWebAddress(address)) {
        QTimer::singleShot(0, this, [this] { fail(kUnsupportedAddress); });
        return;
    }
    // The proxy is set anew for each request. A port outside 1 to 65535 becomes 80, so the default
    // 0 means port 80.
    if (HTTPProxyAddress.isEmpty())
        manager->setProxy(QNetworkProxy::NoProxy);
    else
        manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, HTTPProxyAddress,
                                        quint16(HTTPProxyPort > 0 && HTTPProxyPort < 65536 ? HTTPProxyPort : 80)));
    QNetworkRequest request(address);
    // Each redirect is looked at before it is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // Qt takes 0 as no time-out at all, so the value is kept at 1 ms or more.
    request.setTransferTimeout(std::max(transferTimeoutMs, 1));
    reply = manager->get(request);
    // Qt reads no further ahead than this; the rest waits in the connection.
    reply->setReadBufferSize(kReadBufferBytes);
    connect(reply, &QNetworkReply::redirected, this, [this](const QUrl& target) {
        if (!reply)
            return;
        // The requested address stays the first one through a chain of redirects, so each hop is
        // judged against the host asked for at the start.
        const QUrl next = requested.resolved(target);
        if (RedirectAllowed(requested, next, redirectsToOtherHosts)) {
            // The body that counts is the next response's.
            received = 0;
            body.clear();
            // Under the user-verified policy Qt waits for this signal before it goes on to the
            // target.
            emit reply->redirectAllowed();
        } else {
            detail = next.toString();
            fail(RedirectRefusal(requested, next));
        }
    });
    connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        // Never ignored: the handshake fails after this, and the failure
        // names these.
        QStringList texts;
        for (const QSslError& error : errors)
            texts << error.errorString();
        texts.removeDuplicates();
        certificateProblems = texts.join(QStringLiteral("; "));
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        // An announced length above the limit ends the request before the body is read. Without
        // the header the length is unknown (-1), and the count in readSome() does the work.
        const QVariant length = reply ? reply->header(QNetworkRequest::ContentLengthHeader) : QVariant();
        announced = length.isValid() ? length.toLongLong() : -1;
        if (announced > limit)
            fail(kBodyTooLong);
    });
    connect(reply, &QNetworkReply::readyRead, this, &UpdateHTTPSocket::readSome);
    connect(reply, &QNetworkReply::finished, this, &UpdateHTTPSocket::finish);
}

void UpdateHTTPSocket::Close()
{
    // The order matters: abort() emits finished() at once, so the pointer is cleared and the
    // signals are cut first. The reply may be the sender of the signal being handled, so it is
    // deleted later, from the event loop.
    if (QNetworkReply* r = reply.data()) {
        reply = nullptr;
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

bool UpdateHTTPSocket::failureStatus() const
{
    // 0 stands for no HTTP status yet, which does not count as a failure status.
    const int status = reply ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    return status != 0 && (status < 200 || status > 299);
}

void UpdateHTTPSocket::readSome()
{
    if (!reply)
        return;
    // (Qt's own progress signal is held back within a tenth of a second of
    // the last one, so it may never tell of bytes that came just before a
    // stall: the count here is exact.)
    const qint64 before = received;
    while (reply && reply->bytesAvailable() > 0) {
        const QByteArray chunk = reply->read(64 * 1024);
        if (chunk.isEmpty())
            break;
        received += chunk.size();
        lastArrival = QDateTime::currentDateTime();
        // Tested before the chunk is kept, so the bytes that cross the limit reach neither the
        // body nor the device. A body of exactly the limit passes.
        if (received > limit) {
            fail(kBodyTooLong);
            return;
        }
        if (!sink) {
            body += chunk;
        } else if (!failureStatus() && sink->write(chunk) != chunk.size()) {
            fail(kWriteFailed);
            return;
        }
    }
    if (reply && received != before && ReceiveProgress)
        ReceiveProgress(received, announced);
}

void UpdateHTTPSocket::finish()
{
    if (!reply)
        return;
    // Takes what is still buffered. This may fail, or the progress callback may close the request,
    // and then reply is null and nothing more is to be told.
    readSome();
    if (!reply)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    // Asked before the network error, because Qt also maps failure statuses to errors of its own:
    // a 404 is to reach the owner as 404, not as ContentNotFoundError.
    if (status != 0 && (status < 200 || status > 299)) {
        fail(status);
        return;
    }
    if (error == QNetworkReply::OperationCanceledError) {
        // Our own Close() disconnects before it aborts: only the transfer
        // time-out cancels a reply we still listen to.
        fail(kStalled);
        return;
    }
    // A handshake that failed without certificate complaints falls through to the general case,
    // with Qt's own text.
    if (error == QNetworkReply::SslHandshakeFailedError && !certificateProblems.isEmpty()) {
        detail = certificateProblems;
        fail(kCertificateNotTrusted);
        return;
    }
    if (error != QNetworkReply::NoError) {
        detail = reply->errorString();
        fail(int(error));
        return;
    }
    // The reply, the sink and the body are let go before the callback runs, so the callback finds
    // the socket idle and may start the next request.
    Close();
    if (sink) {
        sink = nullptr;
        if (BodyWritten)
            BodyWritten(received);
        return;
    }
    const QByteArray page = std::move(body);
    body.clear();
    if (PageReceived)
        PageReceived(page);
}

void UpdateHTTPSocket::fail(int errorNumber)
{
    // The detail and the received count are left alone, so that the Error handler can still ask
    // for them.
    Close();
    body.clear();
    sink = nullptr;
    if (Error)
        Error(errorNumber);
}
