#pragma once

#include <QString>

#include <optional>

// What the configuration screen's save reads, as typed.
struct ConfigurationEntries {
    QString serverAddress;
    QString merchant;
    QString lockScreenTime;
    QString lockPrintTime;
    QString closingCashInAmount;
    bool asServerNode = false;
    QString machinePort;
    // A detected address is not typed and not checked.
    bool ipDetected = false;
    QString machineIP;
    bool connectToServerNode = false;
    QString serverNodeAddress;
    // No pin is stored for that node: its pairing code must be typed.
    bool pairingNeeded = false;
    QString nodePairingCode;
};

// The first refused entry: the field the screen focuses and the text key it shows.
struct ConfigurationFailure {
    QString field;
    QString key;
    bool operator==(const ConfigurationFailure &) const = default;
};

namespace ConfigurationFields {
inline constexpr const char *serverAddress = "serverAddress";
inline constexpr const char *merchant = "merchant";
inline constexpr const char *lockScreenTime = "lockScreenTime";
inline constexpr const char *lockPrintTime = "lockPrintTime";
inline constexpr const char *closingCashInAmount = "closingCashInAmount";
inline constexpr const char *machinePort = "machinePort";
inline constexpr const char *machineIP = "machineIP";
inline constexpr const char *serverNode = "serverNode";
inline constexpr const char *nodePairingCode = "nodePairingCode";
} // namespace ConfigurationFields

// The first failure in screen order, nothing when every entry may be saved.
// Empty number fields take their defaults and pass.
std::optional<ConfigurationFailure> validateConfiguration(const ConfigurationEntries &entries);
// The node role's part alone, as the registration checks it.
std::optional<ConfigurationFailure> validateNodeRole(const ConfigurationEntries &entries);

// The CCTV dialog's fields as typed; the channel counted from 1, empty
// standing for the shown 1.
struct CctvEntries {
    QString clientPath;
    QString ip;
    QString channel;
    QString user;
    // Empty keeps a stored password.
    QString password;
    bool operator==(const CctvEntries &) const = default;
};

// The first refused CCTV field: "path", "ip", "user" or "password".
std::optional<ConfigurationFailure> validateCctv(const CctvEntries &entries, bool passwordStored);

namespace ConfigurationValues {
inline constexpr qint64 defaultPort = 19527;
// An https address, or http to this machine only.
bool isServerAddress(const QString &text);
// Minutes or seconds: empty is the default 5; nothing when not a number >= 0.
std::optional<double> lockTime(const QString &text);
// Empty is the default 19527; nothing when not a whole number 1-65535.
std::optional<qint64> port(const QString &text);
} // namespace ConfigurationValues
