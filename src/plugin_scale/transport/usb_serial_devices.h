#pragma once

#include <QList>
#include <QString>

#include <optional>

// USB serial devices: on Linux, ttys served by a kernel driver, which
// libserialport lists with their bus, address, product and serial number.
class UsbSerialDevices {
public:
    struct Device {
        // bus × 1000 + address.
        qint64 deviceId = 0;
        QString productName;
        QString serialNumber;
        QString portName;
    };
    virtual ~UsbSerialDevices() = default;
    virtual QList<Device> listDevices() = 0;
};

class LibSerialPortUsbDevices final : public UsbSerialDevices {
public:
    QList<Device> listDevices() override;
};

// Every serial port libserialport lists: name and description; absent when
// listing fails.
struct SerialPortEntry {
    QString name;
    QString description;
};
std::optional<QList<SerialPortEntry>> listSerialPorts();
