#include "net_work_utils.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

namespace {
NetWorkUtils::ConnectionKinds &connectionKindsSource()
{
    static NetWorkUtils::ConnectionKinds source;
    return source;
}
std::function<QString()> &wifiIpSource()
{
    static std::function<QString()> source;
    return source;
}
} // namespace

QString NetWorkUtils::wifiIp()
{
    if (wifiIpSource())
        return wifiIpSource()();
    for (const QNetworkInterface &nic : QNetworkInterface::allInterfaces()) {
        const QNetworkInterface::InterfaceFlags flags = nic.flags();
        if (nic.type() != QNetworkInterface::Wifi || !flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry &entry : nic.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.ip().isLoopback())
                return entry.ip().toString();
    }
    return {};
}

void NetWorkUtils::setWifiIp(std::function<QString()> address)
{
    wifiIpSource() = std::move(address);
}

void NetWorkUtils::setConnectionKinds(ConnectionKinds kinds)
{
    connectionKindsSource() = std::move(kinds);
}

std::optional<QList<NetWorkUtils::ConnectionKind>> NetWorkUtils::platformConnectionKinds()
{
    // Without NetworkManager on the bus the default backend does not load;
    // one that knows at least whether the machine is online still answers.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return std::nullopt;
    QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return std::nullopt;
    std::optional<QNetworkInformation::Reachability> reachability;
    if (info->supports(QNetworkInformation::Feature::Reachability))
        reachability = info->reachability();
    std::optional<QNetworkInformation::TransportMedium> medium;
    if (info->supports(QNetworkInformation::Feature::TransportMedium))
        medium = info->transportMedium();
    return kindsOf(reachability, medium);
}

std::optional<QList<NetWorkUtils::ConnectionKind>>
NetWorkUtils::kindsOf(std::optional<QNetworkInformation::Reachability> reachability,
                      std::optional<QNetworkInformation::TransportMedium> medium)
{
    using Reachability = QNetworkInformation::Reachability;
    if (reachability == Reachability::Disconnected)
        return QList<ConnectionKind>{ConnectionKind::none};
    switch (medium.value_or(QNetworkInformation::TransportMedium::Unknown)) {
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
    // A link the monitor sees working but cannot name (a backend without
    // media, a VPN or bridge in front of the cable) is a terminal's cable:
    // shown as offline, the cashier would be told a working till is cut off.
    if (reachability == Reachability::Online || reachability == Reachability::Site ||
        reachability == Reachability::Local)
        return QList<ConnectionKind>{ConnectionKind::ethernet};
    return std::nullopt;
}

std::optional<QList<NetWorkUtils::ConnectionKind>> NetWorkUtils::connectionKinds()
{
    const ConnectionKinds &source = connectionKindsSource();
    return source ? source() : platformConnectionKinds();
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
    co_return isConnectedVia(connectionKinds());
}
