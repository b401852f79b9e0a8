#pragma once
// The updater's HTTP client: one GET at a time through a
// QNetworkAccessManager, with the proxy the updater found for it, delivering
// the body (whole, or written to a device as it arrives), progress and
// failures as events on the event loop.
//
// Only http and https addresses are fetched; a redirect is followed only to
// the host the request was made for (unless the owner allows other hosts),
// and never from https to http; a status
// outside 200-299 is a failure; a body longer than the caller's cap is
// aborted as soon as it is seen to be too long; a transfer that receives
// nothing for transferTimeoutMs is given up. Qt holds at most
// kReadBufferBytes of a body that has not been handed on. Each failure
// carries its own number, so that the owner can tell the user its cause.

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

class UpdateHTTPSocket : public QObject {
public:
    // Failure numbers of our own, beside Qt's network errors and HTTP statuses.
    enum : int {
        kUnsupportedAddress = -1,  // not an http or https address
        kBodyTooLong = -2,         // more bytes than the caller allowed
        kWriteFailed = -3,         // the device did not take the bytes
        kRedirectRefused = -4,     // a redirect to another host
        kRedirectToPlainHttp = -5, // a redirect from https to http
        kStalled = -6,             // nothing arrived for transferTimeoutMs
        kCertificateNotTrusted = -7, // the server's certificate did not verify
    };
    static constexpr qint64 kReadBufferBytes = 1024 * 1024;
    static constexpr int kTransferTimeoutMs = 60000;

    explicit UpdateHTTPSocket(QObject* parent = nullptr);
    ~UpdateHTTPSocket() override;

    // The HTTP proxy the request goes through; an empty address connects
    // directly. Read when a request starts.
    QString HTTPProxyAddress;
    int HTTPProxyPort = 0;
    // Whether a redirect may lead to another host (still never from https
    // to http). Off for what is not signed, as the feed.
    bool redirectsToOtherHosts = false;
    // How long a transfer may receive nothing before it is given up
    // (kStalled). Read when a request starts.
    int transferTimeoutMs = kTransferTimeoutMs;

    // Starts a GET of the address, replacing a request under way. A body
    // longer than maxBytes is aborted (kBodyTooLong). An address that is not
    // http or https raises Error(kUnsupportedAddress) on the event loop.
    void Get(const QUrl& address, qint64 maxBytes);
    // The same, writing the body to the open device as it arrives instead of
    // keeping it; BodyWritten follows a complete body. Bytes of a failure
    // status are not written. The device must outlive the request.
    void GetInto(const QUrl& address, qint64 maxBytes, QIODevice* sink);
    // Ends the request under way; no event of it follows.
    void Close();
    bool IsBusy() const { return !reply.isNull(); }
    // Bytes of the body received so far (of the last request), and when
    // the last of them came (the start of the request before any did).
    qint64 ReceivedBytes() const { return received; }
    QDateTime LastArrival() const { return lastArrival; }
    // What the last failure is about, for a message: the refused address of
    // a redirect, the certificate's complaints, Qt's text of a network
    // error; empty when there is nothing to add.
    QString ErrorDetail() const { return detail; }

    // Events; an empty one is not raised.
    std::function<void(const QByteArray& body)> PageReceived;
    // The number of bytes written to the device of GetInto.
    std::function<void(qint64 bytes)> BodyWritten;
    // The HTTP status when the server answered with a failure status, else a
    // Qt network error number or one of the numbers above.
    std::function<void(int errorNumber)> Error;
    // Bytes so far and the announced total (-1 when the server gave none),
    // raised each time bytes of the body come.
    std::function<void(qint64 received, qint64 total)> ReceiveProgress;

    // True when a request for `requested` may follow a redirect to `target`.
    static bool RedirectAllowed(const QUrl& requested, const QUrl& target, bool toOtherHosts = false);
    // Why such a redirect is refused: kRedirectToPlainHttp or kRedirectRefused.
    static int RedirectRefusal(const QUrl& requested, const QUrl& target);

private:
    void start(const QUrl& address, qint64 maxBytes, QIODevice* sink);
    void readSome();
    void finish();
    void fail(int errorNumber);
    bool failureStatus() const;

    std::unique_ptr<QNetworkAccessManager> manager;
    QPointer<QNetworkReply> reply;
    QUrl requested;
    QByteArray body;
    QString detail;
    QString certificateProblems;
    QIODevice* sink = nullptr;
    qint64 received = 0;
    qint64 announced = -1;
    QDateTime lastArrival;
    qint64 limit = 0;
};
