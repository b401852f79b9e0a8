// The updater's proxy: the HTTP proxy the user configured for the system
// (libproxy or the http_proxy/https_proxy/no_proxy variables, as Qt reads them).

#include "support/UpdateHTTPSocket.h"
#include "support/UpdaterEngine.h"

#include <QNetworkProxy>
#include <QNetworkProxyFactory>

void UpdaterEngine::SetSocketProxy(UpdateHTTPSocket& socket, const QUrl& address) noexcept
{
    try {
        const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(address));
        for (const QNetworkProxy& proxy : proxies) {
            if (proxy.type() == QNetworkProxy::NoProxy)
                return;  // the system connects this address directly
            if (proxy.type() != QNetworkProxy::HttpProxy)
                continue;
            if (!proxy.hostName().isEmpty())
                socket.HTTPProxyAddress = proxy.hostName();
            if (proxy.port() > 0)
                socket.HTTPProxyPort = proxy.port();
            return;
        }
    } catch (const std::exception& error) {
        qCInfo(lcUpdater) << "UpdaterEngine: no proxy:" << error.what();
    } catch (...) {
        qCInfo(lcUpdater, "UpdaterEngine: no proxy");
    }
}
