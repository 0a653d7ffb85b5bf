#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

// Each object's interfaces and their properties, as BlueZ's object manager lists them.
using BluezObjects = QMap<QString, QMap<QString, QVariantMap>>;

// What the terminal needs of BlueZ's objects.
struct BluezState {
    bool hasAdapter = false;
    // {"name", "address"} of each paired device, in object-path order.
    QList<QVariantMap> paired;
};

namespace BluetoothHelper {

BluezState readBluezObjects(const BluezObjects &objects);

// BlueZ's objects over D-Bus: the system bus, or the bus at busAddress.
// Nothing when the bus or BlueZ cannot be asked.
[[nodiscard]] QCoro::Task<std::optional<BluezState>> queryBluez(QString busAddress = {});

// The paired devices; nothing without BlueZ or without an adapter.
[[nodiscard]] QCoro::Task<std::optional<QList<QVariantMap>>> getPaired(QString busAddress = {});
[[nodiscard]] QCoro::Task<bool> hasAdapter(QString busAddress = {});

} // namespace BluetoothHelper
