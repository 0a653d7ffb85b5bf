#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// Where the machine's disks are listed. The query may be slow and blocks:
// it runs off the event loop.
class DiskInventory {
public:
    virtual ~DiskInventory() = default;
    // The serial number of the first disk, "" when there is none.
    virtual QString firstDiskSerial() const = 0;
};

// The block devices of sysfs, by name; partitions, loop and RAM devices have
// no device of their own there and are passed over.
class SysfsDiskInventory final : public DiskInventory {
public:
    explicit SysfsDiskInventory(QString sysRoot = QStringLiteral("/sys"));
    QString firstDiskSerial() const override;

private:
    QString m_sysRoot;
};

// The terminal's machine identity: the first disk's serial and a device id
// derived from the operating system's machine id.
class WindowsUniqueId {
public:
    // Runs the inventory through QtConcurrent; "" when it fails.
    static QCoro::Task<QString> getDiskId();
    // MD5 (32 lower-case hex digits) of the disk serial followed by the
    // device id; the serial is queried when not given.
    static QCoro::Task<QString> getUUid(std::optional<QString> diskSerial = std::nullopt);
    // HMAC-SHA256 keyed with the machine id over the application's own id:
    // the first 16 bytes as lower-case hex. The machine id itself never
    // leaves the machine. "" when it cannot be read.
    static QString windowsDeviceId();

    static void setDiskInventory(std::shared_ptr<DiskInventory> inventory);
    static void setMachineIdPathForTests(const QString &path);
};
