#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

// One RFCOMM stream to a printer's serial-port service.
class BluetoothLink {
public:
    static constexpr int connectTimeoutMs = 10'000;

    virtual ~BluetoothLink() = default;
    // False when the address is not a Bluetooth address or the printer does not take the link.
    [[nodiscard]] virtual QCoro::Task<bool> open(QString address) = 0;
    virtual bool isOpen() const = 0;
    // All bytes written, or false on the first error.
    [[nodiscard]] virtual QCoro::Task<bool> write(QByteArray bytes) = 0;
    virtual void close() = 0;
};

// A link over the system's Bluetooth stack (Qt Bluetooth, BlueZ on Linux).
std::unique_ptr<BluetoothLink> makeRfcommLink();
