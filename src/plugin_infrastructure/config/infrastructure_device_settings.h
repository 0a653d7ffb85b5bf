#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What this terminal is.
struct InfrastructureDeviceSettings {
    std::optional<QString> machineID;
    // The machine's short flag, used by bill numbering.
    std::optional<QString> machineSimpleFlag;
    // This terminal serves the shop's other terminals.
    bool asServerNode = false;
    // The port the node listens on, as registered for it.
    quint16 serverNodePort = 19527;
    // This terminal reads and writes through the shop's server node.
    bool connectToServerNode = false;
    // Sales-channel codes bound to this terminal (product and sync filters).
    std::optional<QStringList> bindChannels;
    // Sales-channel codes of the terminal's own sales.
    std::optional<QStringList> salesChannels;
    // Which of a product's four description names (1 to 4) is shown.
    int descriptionIndex = 1;
    // Sent as the "Accept-Language" header.
    QString acceptLanguage = QStringLiteral("en");
};
