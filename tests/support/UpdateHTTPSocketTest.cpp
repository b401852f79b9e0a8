#include "LocalHttpServer.h"
#include "support/UpdateHTTPSocket.h"
#include "support/UpdaterEngine.h"

#include <QBuffer>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

void clearProxyVariables()
{
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "no_proxy", "NO_PROXY"})
        qunsetenv(name);
}

struct Outcome {
    std::optional<QByteArray> page;
    std::optional<int> error;
    bool done() const { return page || error; }
};

// Fetches the address through the socket the way the updater does.
Outcome fetch(UpdateHTTPSocket& socket, const QUrl& address, qint64 cap = 1 << 20)
{
    Outcome outcome;
    socket.PageReceived = [&](const QByteArray& page) { outcome.page = page; };
    socket.Error = [&](int number) { outcome.error = number; };
    socket.Get(address, cap);
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.done(); }, 10000));
    socket.PageReceived = nullptr;
    socket.Error = nullptr;
    return outcome;
}

class UpdateSocket : public ::testing::Test {
protected:
    void SetUp() override { clearProxyVariables(); }
    void TearDown() override { clearProxyVariables(); }
    LocalHttpServer server;
};

TEST_F(UpdateSocket, DeliversBodiesAndTurnsFailuresIntoErrors)
{
    server.routes["/ok"] = {200, "feed text"};
    server.routes["/gone"] = {404, "not here"};
    server.routes["/broken"] = {500, ""};
    server.routes["/big"] = {200, QByteArray(5000, 'b')};
    server.routes["/endless"] = {200, {}, true};
    server.routes["/hop"] = {302, {}, false, -1, server.url("/ok").toLatin1()};
    server.routes["/hop-relative"] = {301, {}, false, -1, "/ok"};
    // The same machine by another name is another host.
    server.routes["/away"] = {302, {}, false, -1, server.url("/ok").replace("127.0.0.1", "localhost").toLatin1()};
    const struct {
        const char* name;
        QString address;
        qint64 cap;
        std::optional<QByteArray> page;
        std::optional<int> error;
    } cases[] = {
        {"ok", server.url("/ok"), 100, QByteArray("feed text"), {}},
        {"redirect followed", server.url("/hop"), 100, QByteArray("feed text"), {}},
        {"relative redirect followed", server.url("/hop-relative"), 100, QByteArray("feed text"), {}},
        {"redirect to another host", server.url("/away"), 100, {}, int(UpdateHTTPSocket::kRedirectRefused)},
        {"404", server.url("/gone"), 100, {}, 404},
        {"500", server.url("/broken"), 100, {}, 500},
        {"longer than the cap", server.url("/big"), 4999, {}, int(UpdateHTTPSocket::kBodyTooLong)},
        {"exactly the cap", server.url("/big"), 5000, QByteArray(5000, 'b'), {}},
        {"endless", server.url("/endless"), 100000, {}, int(UpdateHTTPSocket::kBodyTooLong)},
        {"file address", "file:///etc/passwd", 100000, {}, int(UpdateHTTPSocket::kUnsupportedAddress)},
        {"ftp address", "ftp://127.0.0.1/x", 100000, {}, int(UpdateHTTPSocket::kUnsupportedAddress)},
        {"no address", "", 100000, {}, int(UpdateHTTPSocket::kUnsupportedAddress)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateHTTPSocket socket;
        const Outcome outcome = fetch(socket, QUrl(c.address), c.cap);
        EXPECT_EQ(outcome.page, c.page);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_FALSE(socket.IsBusy());
    }
}

TEST(UpdateSocketRedirects, StayOnTheHostAndNeverLoseHttps)
{
    const struct {
        const char* from;
        const char* to;
        bool allowed;
        bool toOtherHosts = false;
    } cases[] = {
        {"https://updates.velorin.app/appcast.xml", "https://updates.velorin.app/v5/appcast.xml", true},
        {"https://updates.velorin.app/appcast.xml", "https://UPDATES.velorin.app:8443/appcast.xml", true},
        {"http://updates.velorin.app/appcast.xml", "https://updates.velorin.app/appcast.xml", true},
        {"https://updates.velorin.app/appcast.xml", "http://updates.velorin.app/appcast.xml", false},
        {"https://updates.velorin.app/appcast.xml", "https://evil.example/appcast.xml", false},
        {"https://updates.velorin.app/appcast.xml", "https://updates.velorin.app.evil.example/appcast.xml", false},
        {"https://updates.velorin.app/appcast.xml", "file:///etc/passwd", false},
        {"https://updates.velorin.app/appcast.xml", "ftp://updates.velorin.app/appcast.xml", false},
        // A package may come from a mirror, still never over less safe a road.
        {"https://updates.velorin.app/p.deb", "https://mirror.example/p.deb", true, true},
        {"https://updates.velorin.app/p.deb", "http://mirror.example/p.deb", false, true},
        {"https://updates.velorin.app/p.deb", "file:///tmp/p.deb", false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateHTTPSocket::RedirectAllowed(QUrl(c.from), QUrl(c.to), c.toOtherHosts), c.allowed)
            << c.from << " -> " << c.to;
    // A refusal names its reason.
    EXPECT_EQ(UpdateHTTPSocket::RedirectRefusal(QUrl("https://updates.velorin.app/a"), QUrl("http://updates.velorin.app/a")),
              int(UpdateHTTPSocket::kRedirectToPlainHttp));
    EXPECT_EQ(UpdateHTTPSocket::RedirectRefusal(QUrl("https://updates.velorin.app/a"), QUrl("https://evil.example/a")),
              int(UpdateHTTPSocket::kRedirectRefused));
}

TEST_F(UpdateSocket, AStalledTransferIsGivenUpAndSaysWhereItStopped)
{
    server.routes["/stalls"] = {200, QByteArray(5000, 's'), false, 1200};
    UpdateHTTPSocket socket;
    socket.transferTimeoutMs = 1000;
    QList<qint64> progress;
    socket.ReceiveProgress = [&](qint64 received, qint64 total) {
        progress << received;
        EXPECT_EQ(total, 5000);
    };
    const Outcome outcome = fetch(socket, QUrl(server.url("/stalls")));
    const QDateTime failed = QDateTime::currentDateTime();
    EXPECT_EQ(outcome.error, int(UpdateHTTPSocket::kStalled));
    EXPECT_EQ(socket.ReceivedBytes(), 1200);
    ASSERT_FALSE(progress.isEmpty()) << "the bytes that came were told";
    EXPECT_EQ(progress.last(), 1200);
    EXPECT_GE(socket.LastArrival().msecsTo(failed), 900) << "the last bytes came a time-out before the end";
}

TEST_F(UpdateSocket, WritesTheBodyToTheDeviceAsItArrives)
{
    server.routes["/package"] = {200, QByteArray(3 * 1024 * 1024, 'k')};
    server.routes["/gone"] = {404, QByteArray(100, 'g')};
    server.routes["/moved"] = {302, "moved to /package", false, -1, "/package"};
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    UpdateHTTPSocket socket;
    std::optional<qint64> written;
    std::optional<int> error;
    socket.BodyWritten = [&](qint64 bytes) { written = bytes; };
    socket.Error = [&](int number) { error = number; };
    for (const char* path : {"/package", "/moved"}) {
        SCOPED_TRACE(path);
        device.buffer().clear();
        device.seek(0);
        written.reset();
        socket.GetInto(QUrl(server.url(path)), 3 * 1024 * 1024, &device);
        ASSERT_TRUE(QTest::qWaitFor([&] { return written || error; }, 10000));
        EXPECT_EQ(written, 3 * 1024 * 1024);
        EXPECT_EQ(device.data(), QByteArray(3 * 1024 * 1024, 'k')) << "only the final response's bytes";
    }

    device.buffer().clear();
    device.seek(0);
    written.reset();
    socket.GetInto(QUrl(server.url("/gone")), 1000, &device);
    ASSERT_TRUE(QTest::qWaitFor([&] { return written || error; }, 10000));
    EXPECT_EQ(error, 404);
    EXPECT_TRUE(device.data().isEmpty()) << "a failure's body is not written";

    // A device that takes nothing ends the request.
    error.reset();
    QBuffer full;
    socket.GetInto(QUrl(server.url("/package")), 3 * 1024 * 1024, &full);  // not open: every write fails
    ASSERT_TRUE(QTest::qWaitFor([&] { return written || error; }, 10000));
    EXPECT_EQ(error, int(UpdateHTTPSocket::kWriteFailed));
    EXPECT_FALSE(socket.IsBusy());
}

TEST_F(UpdateSocket, CloseEndsTheRequestWithoutEvents)
{
    server.routes["/slow"] = {200, QByteArray(1000, 's'), false, 10};
    UpdateHTTPSocket socket;
    bool anything = false;
    socket.PageReceived = [&](const QByteArray&) { anything = true; };
    socket.Error = [&](int) { anything = true; };
    socket.Get(QUrl(server.url("/slow")), 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestLines.size() == 1; }, 5000));
    socket.Close();
    QTest::qWait(100);
    EXPECT_FALSE(anything);
    EXPECT_FALSE(socket.IsBusy());
}

TEST_F(UpdateSocket, TakesTheSystemHttpProxy)
{
    LocalHttpServer proxy;
    proxy.routes["/feed"] = {200, "through the proxy"};
    server.routes["/feed"] = {200, "direct"};
    const QUrl address(server.url("/feed"));

    qputenv("http_proxy", proxy.url("").toLatin1());
    UpdateHTTPSocket socket;
    UpdaterEngine::SetSocketProxy(socket, address);
    EXPECT_EQ(socket.HTTPProxyAddress, "127.0.0.1");
    EXPECT_EQ(socket.HTTPProxyPort, proxy.serverPort());
    EXPECT_EQ(fetch(socket, address).page, QByteArray("through the proxy"));
    ASSERT_EQ(proxy.requestLines.size(), 1);
    EXPECT_EQ(proxy.requestLines[0], "GET " + address.toString() + " HTTP/1.1");
    EXPECT_TRUE(server.requestLines.isEmpty());
}

TEST_F(UpdateSocket, WithoutAUsableProxyTheRequestGoesDirect)
{
    server.routes["/feed"] = {200, "direct"};
    const QUrl address(server.url("/feed"));
    for (const char* value : {"", "::not a proxy::", "http://"}) {
        SCOPED_TRACE(value);
        if (*value)
            qputenv("http_proxy", value);
        else
            qunsetenv("http_proxy");
        UpdateHTTPSocket socket;
        UpdaterEngine::SetSocketProxy(socket, address);
        EXPECT_TRUE(socket.HTTPProxyAddress.isEmpty());
        EXPECT_EQ(fetch(socket, address).page, QByteArray("direct"));
    }
}

} // namespace
