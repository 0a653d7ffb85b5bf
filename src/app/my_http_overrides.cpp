#include "my_http_overrides.h"

#include "provider/network_access.h"

#include <QSslConfiguration>

void MyHttpOverrides::install()
{
    // Whatever a library set before, peers are verified.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    QSslConfiguration::setDefaultConfiguration(tls);
    NetworkAccess::shared();
}

std::shared_ptr<NetworkAccess> MyHttpOverrides::createHttpClient()
{
    return NetworkAccess::shared();
}
