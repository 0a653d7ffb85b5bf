#pragma once

#include <QList>
#include <QNetworkInformation>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// Whether the machine has a network link at all; says nothing about whether
// a server answers.
class NetWorkUtils {
public:
    enum class ConnectionKind { none, wifi, mobile, ethernet, bluetooth, vpn, other };
    // Nothing when the platform cannot tell.
    using ConnectionKinds = std::function<std::optional<QList<ConnectionKind>>()>;

    // True when a Wi-Fi, mobile or Ethernet link is up, and when the
    // platform cannot tell.
    static QCoro::Task<bool> isConnected();
    static bool isConnectedVia(const std::optional<QList<ConnectionKind>> &kinds);

    // Tests report kinds here; an empty function restores the platform's.
    static void setConnectionKinds(ConnectionKinds kinds);
    static std::optional<QList<ConnectionKind>> platformConnectionKinds();
    // The kinds tests report, else the platform's.
    static std::optional<QList<ConnectionKind>> connectionKinds();
    // The IPv4 address of this machine's Wi-Fi interface, empty without one.
    static QString wifiIp();
    // Tests report an address here; an empty function restores the platform's.
    static void setWifiIp(std::function<QString()> address);

    // What a monitor's answer means; features it lacks are passed as nothing.
    static std::optional<QList<ConnectionKind>>
    kindsOf(std::optional<QNetworkInformation::Reachability> reachability,
            std::optional<QNetworkInformation::TransportMedium> medium);
};

// Serial ports need no permission on this platform.
class SerialPermissionService {
public:
    static QCoro::Task<bool> requestSerialPermissions() { co_return true; }
};
