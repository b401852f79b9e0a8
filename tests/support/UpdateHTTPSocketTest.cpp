#include "LocalHttpServer.h"
#include "support/UpdateHTTPSocket.h"
#include "support/UpdaterEngine.h"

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

} // namespace

TEST_F(UpdateSocket, DeliversBodiesAndTurnsFailuresIntoErrors)
{
    server.routes["/ok"] = {200, "feed text"};
    server.routes["/gone"] = {404, "not here"};
    server.routes["/broken"] = {500, ""};
    server.routes["/big"] = {200, QByteArray(5000, 'b')};
    server.routes["/endless"] = {200, {}, true};
    server.routes["/hop"] = {302, {}, false, -1, server.url("/ok").toLatin1()};
    const struct {
        const char* name;
        QString address;
        qint64 cap;
        std::optional<QByteArray> page;
        std::optional<int> error;
    } cases[] = {
        {"ok", server.url("/ok"), 100, QByteArray("feed text"), {}},
        {"redirect followed", server.url("/hop"), 100, QByteArray("feed text"), {}},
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
