#include "net_work_utils.h"

#include <QNetworkInformation>

namespace {
NetWorkUtils::ConnectionKinds &connectionKindsSource()
{
    static NetWorkUtils::ConnectionKinds source;
    return source;
}
} // namespace

void NetWorkUtils::setConnectionKinds(ConnectionKinds kinds)
{
    connectionKindsSource() = std::move(kinds);
}

std::optional<QList<NetWorkUtils::ConnectionKind>> NetWorkUtils::platformConnectionKinds()
{
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return std::nullopt;
    QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return std::nullopt;
    if (info->supports(QNetworkInformation::Feature::Reachability) &&
        info->reachability() == QNetworkInformation::Reachability::Disconnected)
        return QList<ConnectionKind>{ConnectionKind::none};
    if (!info->supports(QNetworkInformation::Feature::TransportMedium))
        return std::nullopt;
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet:
        return QList<ConnectionKind>{ConnectionKind::ethernet};
    case QNetworkInformation::TransportMedium::WiFi:
        return QList<ConnectionKind>{ConnectionKind::wifi};
    case QNetworkInformation::TransportMedium::Cellular:
        return QList<ConnectionKind>{ConnectionKind::mobile};
    case QNetworkInformation::TransportMedium::Bluetooth:
        return QList<ConnectionKind>{ConnectionKind::bluetooth};
    case QNetworkInformation::TransportMedium::Unknown:
        break;
    }
    // A VPN or bridge as the primary link hides the medium beneath it:
    // calling that offline would stop a terminal whose cable is in.
    return std::nullopt;
}

bool NetWorkUtils::isConnectedVia(const std::optional<QList<ConnectionKind>> &kinds)
{
    if (!kinds)
        return true;
    return std::any_of(kinds->begin(), kinds->end(), [](ConnectionKind kind) {
        return kind == ConnectionKind::wifi || kind == ConnectionKind::mobile ||
               kind == ConnectionKind::ethernet;
    });
}

QCoro::Task<bool> NetWorkUtils::isConnected()
{
    const ConnectionKinds &source = connectionKindsSource();
    co_return isConnectedVia(source ? source() : platformConnectionKinds());
}
